// An export that runs beside the window: a child process forked from the
// studio writes the scene (studio/output.h) while the window keeps
// answering. Growing a garden for export uses the GL capture and the
// generators' global state, which the window's thread is using; the child
// has its own copy of both. The child never touches the window, the GL
// context or the display, and ends with _exit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "studio/settings.h"

class BackgroundExport {
 public:
  BackgroundExport() = default;
  // Cancels an export still running.
  ~BackgroundExport();
  BackgroundExport(const BackgroundExport&) = delete;
  BackgroundExport& operator=(const BackgroundExport&) = delete;

  // Starts writing `path` as ExportScene would. Returns an empty string, or
  // why it could not start (one running already, no process to be had).
  std::string Start(const StudioSettings& settings, const std::string& textureDir, const std::string& path,
                    bool allLevels);
  bool Running() const { return child_ > 0; }
  const std::string& Path() const { return path_; }
  // Seconds since the running export started.
  double Seconds() const;
  // Once the export has ended: an empty string when the files were written,
  // else the one-line error. nullopt while it runs, or when none was started.
  std::optional<std::string> Poll();
  // Waits for the running export to end and returns its outcome.
  std::string Wait();
  // Stops the running export; the files it was writing are removed, and
  // whatever was at `path` before stays.
  void Cancel();

 private:
  std::string Finish(int status);

  pid_t child_ = -1;
  int pipe_ = -1;  // the child's error message, if any
  std::string path_;
  std::chrono::steady_clock::time_point started_;
};
