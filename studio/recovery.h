// Recovery copies of the studio's document, so that a crash or a killed
// studio loses at most the last few seconds of work. A few seconds after
// each change the garden is written whole to a file of this studio's own in
// $XDG_STATE_HOME/garden (~/.local/state/garden without it), named by its
// process id; a clean exit removes it. A studio that starts finds the
// copies of studios no longer running and offers them; a copy that cannot
// be read, or is newer than this program, is set aside (renamed, never
// deleted) with one line saying why.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "garden/garden.h"

// The folder recovery copies are kept in, or "" when there is no home.
std::string RecoveryFolder();

// A copy found at start.
struct RecoveryCopy {
  std::string file;      // the copy's own path
  std::string document;  // the .garden it belonged to; empty: an unsaved garden
  std::string savedAt;   // local time it was written, "2026-12-14 03:12"
  Garden garden;
};

struct FoundCopies {
  std::vector<RecoveryCopy> copies;  // newest first
  std::vector<std::string> reports;  // one line for each copy set aside
};

// The copies in `folder` of studios no longer running (any process id but
// `ownPid` that is not alive). Damaged and newer copies are renamed to
// "<name>.set-aside" and reported.
FoundCopies FindRecoveryCopies(const std::string& folder, int ownPid);

// Removes a copy (recovered, or declined).
void DiscardRecoveryCopy(const std::string& file);

// This studio's copy: Changed marks the garden as needing a copy, Tick
// writes it once the document has been quiet for `delay`, and the
// destructor (a clean exit) removes it.
class RecoveryKeeper {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kDelay{3};

  RecoveryKeeper(std::string folder, int pid);
  ~RecoveryKeeper();
  RecoveryKeeper(const RecoveryKeeper&) = delete;
  RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

  // The document now: `garden` as it is, `document` its file ("" if none),
  // `unsaved` whether it differs from that file. A saved document needs no
  // copy (the one written is removed).
  void Changed(const Garden& garden, const std::string& document, bool unsaved, Clock::time_point now);
  // Writes the copy when one is due. Returns an empty string or why it
  // could not be written (said once; the studio goes on).
  std::string Tick(Clock::time_point now);

  const std::string& File() const { return file_; }

 private:
  std::string folder_, file_;
  int pid_;
  std::optional<Clock::time_point> due_;
  Garden garden_;
  std::string document_;
  bool written_ = false;
};
