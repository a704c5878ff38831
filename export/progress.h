// Progress of long work, for the tools' users: the work calls a report at
// each step ("growing the plants", "meshing level 1, plant" 3 of 11,
// "encoding garden.glb"), and TerminalProgress shows the latest with the
// time taken on one line of the terminal, kept up to date while a step
// runs, once the work has taken a second: a quick run stays silent and a
// 20-second export says what it is doing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// One step of the work: what is being done, and how far (done of total;
// total 0 when it cannot be counted).
using ProgressReport = std::function<void(std::string_view stage, std::size_t done, std::size_t total)>;

class TerminalProgress {
 public:
  // Writes to `out` only when `show` (the tools: standard error is a
  // terminal and --quiet was not given), from `delay` after it was made,
  // ten times a second: "tool: stage 3/11, 2.4 s", rewritten in place.
  TerminalProgress(std::string tool, std::FILE* out, bool show,
                   std::chrono::milliseconds delay = std::chrono::seconds(1));
  // Clears the line, so the tool's own output starts on a clean one.
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void Report(std::string_view stage, std::size_t done, std::size_t total);
  // Clears the line now and shows nothing until the next report (before an
  // error message or the tool's own output).
  void Clear();
  // Report as a callback for the work (the object must outlive the work).
  ProgressReport Callback();

  // Whether the tools should show progress on standard error.
  static bool StderrIsTerminal();

 private:
  void Tick();

  std::string tool_;
  std::FILE* out_;
  bool show_;
  std::chrono::milliseconds delay_;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string stage_;  // the latest report, as shown; empty: nothing to show
  bool shown_ = false, stop_ = false;
  std::thread ticker_;
};
