/*
 * Runs ExportScene in a forked child process and reports the outcome to the parent through a pipe.
 * Start forks the child and records its pid, the pipe's read end, the path and the start time.
 * Poll, which does not block, or Wait, which does, reaps the child and hands its exit status to
 * Finish. Finish reads the child's error text and resets child_ and pipe_, so Running turns false;
 * on a failure it also deletes the child's temporary files. Cancel kills the child and then waits
 * for it, and the destructor cancels.
 */
#include "studio/background_export.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "studio/output.h"

namespace {

// Everything the child wrote on its pipe, once it has ended.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  // Loops until end of file (0) or an error other than EINTR. The parent closed its write end
  // right after the fork and the child has been reaped, so read ends with 0 instead of blocking.
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return text;
    }
  }
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A short write goes on from `done`; a failed or zero write gives up, so the parent may get a
    // shortened message.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Removes the temporary files a killed child left beside `path` (the staged
// files name theirs "<file>.tmp<pid>").
void RemoveTemporaries(const std::string& path, pid_t child) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  // For child 4321 the suffix is ".tmp4321": "scene.glb.tmp4321" matches, "scene.glb.tmp43210"
  // does not, and a file named just ".tmp4321" is kept because the name must be longer than the
  // suffix.
  const std::string suffix = ".tmp" + std::to_string(static_cast<long>(child));
  std::error_code ec;
  // An unreadable folder ends the walk quietly; a file that cannot be removed is skipped.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

}  // namespace

BackgroundExport::~BackgroundExport() { Cancel(); }

std::string BackgroundExport::Start(const StudioSettings& settings, const std::string& textureDir,
                                    const std::string& path, bool allLevels) {
  // Only one child at a time; path_ still names the running export.
  if (Running()) return "an export is running already (" + path_ + ")";
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::string("cannot start the export: ") + std::strerror(errno);
  const pid_t child = fork();
  if (child < 0) {
    // errno is saved because close may overwrite it.
    const int e = errno;
    close(fds[0]);
    close(fds[1]);
    return std::string("cannot start the export: ") + std::strerror(e);
  }
  if (child == 0) {
    // The child: write, say how it went, and end without running the
    // parent's exit handlers (they would close the parent's display).
    close(fds[0]);
    const std::string error = ExportScene(settings, textureDir, path, allLevels);
    WriteAll(fds[1], error);
    // The exit code is 0 only when the error text is empty; Finish trusts the code, not the text.
    _exit(error.empty() ? 0 : 1);
  }
  // Without this close the parent would hold the write end open, and ReadAll would never see end
  // of file.
  close(fds[1]);
  child_ = child;
  pipe_ = fds[0];
  path_ = path;
  started_ = std::chrono::steady_clock::now();
  return {};
}

double BackgroundExport::Seconds() const {
  if (!Running()) return 0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

std::string BackgroundExport::Finish(int status) {
  std::string error = ReadAll(pipe_);
  close(pipe_);
  pipe_ = -1;
  const pid_t child = child_;
  child_ = -1;
  // On success the pipe's text is dropped and no temporary files are searched for.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  // Uses the saved pid, because child_ is already reset.
  RemoveTemporaries(path_, child);
  if (!error.empty()) return error;
  if (WIFSIGNALED(status)) return "the export of '" + path_ + "' ended by signal " + std::to_string(WTERMSIG(status));
  return "the export of '" + path_ + "' failed";
}

std::optional<std::string> BackgroundExport::Poll() {
  if (!Running()) return std::nullopt;
  int status = 0;
  const pid_t done = waitpid(child_, &status, WNOHANG);
  if (done == 0) return std::nullopt;
  if (done < 0) status = 1 << 8;  // lost track of it: a failure
  return Finish(status);
}

std::string BackgroundExport::Wait() {
  if (!Running()) return {};
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  return Finish(status);
}

void BackgroundExport::Cancel() {
  if (!Running()) return;
  // SIGKILL cannot be caught, so the child leaves its temporary files behind; Wait then passes a
  // signalled status to Finish, which removes them.
  kill(child_, SIGKILL);
  Wait();
}
