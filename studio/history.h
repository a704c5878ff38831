// Undo and redo for the studio: the settings before each step, up to a
// limit. A step is everything that changed between two quiet moments (no
// widget held, no drag in the view), so a slider dragged across its track
// is one step however many frames it took.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "studio/settings.h"

class EditHistory {
 public:
  static constexpr std::size_t kSteps = 200;

  // Forgets every step; `now` is the new quiet state (a new or opened garden).
  void Reset(const StudioSettings& now);
  // Called at a quiet moment: when `now` differs from the last quiet state,
  // that state becomes an undo step and the redo steps are dropped.
  void Settle(const StudioSettings& now);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The settings to go back (forward) to from `now`, which is settled
  // first; nullopt when there is none.
  std::optional<StudioSettings> Undo(const StudioSettings& now);
  std::optional<StudioSettings> Redo(const StudioSettings& now);

 private:
  StudioSettings quiet_;
  std::deque<StudioSettings> undo_, redo_;
};
