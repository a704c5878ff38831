/*
 * Holds undo and redo stacks of settings around quiet_, the last settled state. Undo and Redo
 * settle first, then move quiet_ onto one stack and take the other stack's top.
 */
#include "studio/history.h"

void EditHistory::Reset(const StudioSettings& now) {
  quiet_ = now;
  undo_.clear();
  redo_.clear();
}

void EditHistory::Settle(const StudioSettings& now) {
  if (now == quiet_) return;
  undo_.push_back(quiet_);
  // Past 200 steps the oldest is dropped.
  if (undo_.size() > kSteps) undo_.pop_front();
  // A new step makes the redo branch unreachable.
  redo_.clear();
  quiet_ = now;
}

std::optional<StudioSettings> EditHistory::Undo(const StudioSettings& now) {
  Settle(now);
  if (undo_.empty()) return std::nullopt;
  redo_.push_back(quiet_);
  quiet_ = undo_.back();
  undo_.pop_back();
  return quiet_;
}

std::optional<StudioSettings> EditHistory::Redo(const StudioSettings& now) {
  Settle(now);
  if (redo_.empty()) return std::nullopt;
  undo_.push_back(quiet_);
  quiet_ = redo_.back();
  redo_.pop_back();
  return quiet_;
}
