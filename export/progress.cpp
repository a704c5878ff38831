/*
 * Shows the latest progress report on one terminal line, redrawn from a background thread. Report
 * only stores the text under the mutex; Tick wakes every 100 ms and, once `delay` has passed since
 * construction, rewrites the line with the elapsed seconds. Clear and the destructor erase the
 * line only if something was shown.
 */
#include "export/progress.h"

#include <unistd.h>

TerminalProgress::TerminalProgress(std::string tool, std::FILE* out, bool show, std::chrono::milliseconds delay)
    : tool_(std::move(tool)), out_(out), show_(show && out), delay_(delay), start_(std::chrono::steady_clock::now()) {
  // No thread is started when show_ is false, which includes a null `out`.
  if (show_) ticker_ = std::thread([this] { Tick(); });
}

TerminalProgress::~TerminalProgress() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so Tick sees it on waking; the join comes before Clear, so no redraw can
    // follow the erase.
    stop_ = true;
  }
  wake_.notify_all();
  if (ticker_.joinable()) ticker_.join();
  Clear();
}

void TerminalProgress::Report(std::string_view stage, std::size_t done, std::size_t total) {
  if (!show_) return;
  std::string text = tool_ + ": " + std::string(stage);
  // Total 0 drops the count: "tool: encoding" against "tool: meshing 3/11".
  if (total > 0) text += " " + std::to_string(done) + "/" + std::to_string(total);
  std::lock_guard lock(mutex_);
  stage_ = std::move(text);
}

void TerminalProgress::Clear() {
  std::lock_guard lock(mutex_);
  stage_.clear();
  if (!shown_) return;
  // Back to the line's start and erase it.
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
  shown_ = false;
}

void TerminalProgress::Tick() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // The lock is released while waiting; the destructor's notify_all cuts the wait short.
    wake_.wait_for(lock, std::chrono::milliseconds(100));
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    // Nothing is drawn before `delay` or with no stage, so a quick run stays silent.
    if (stop_ || stage_.empty() || elapsed < delay_) continue;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, ", %.1f s", std::chrono::duration<double>(elapsed).count());
    std::fputs(("\r\033[K" + stage_ + seconds).c_str(), out_);
    std::fflush(out_);
    shown_ = true;
  }
}

ProgressReport TerminalProgress::Callback() {
  return [this](std::string_view stage, std::size_t done, std::size_t total) { Report(stage, done, total); };
}

bool TerminalProgress::StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }
