#include "export/staged_files.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The temporaries being written, for the signal handler: an interrupted
// program (Ctrl+C, kill, a closed terminal) removes them before it ends, so
// the old files stay as they were and nothing half-written is left. The
// handler may only read the table and unlink, so each path is a plain
// heap copy that lives while its slot points at it.
constexpr std::size_t kSlots = 256;
std::array<std::atomic<char*>, kSlots> g_temporaries{};

void RemoveTemporariesAndEnd(int signal) {
  for (std::atomic<char*>& slot : g_temporaries) {
    if (char* path = slot.load()) unlink(path);
  }
  // The handler was reset on entry: raised again, the signal ends the
  // program as it would have.
  raise(signal);
}

void HandleInterruptions() {
  static const bool installed = [] {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction old {};
      sigaction(signal, nullptr, &old);
      if (old.sa_handler != SIG_DFL) continue;  // ignored (nohup) or handled by the program: leave it
      struct sigaction action {};
      action.sa_handler = RemoveTemporariesAndEnd;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

// Registers `path`; returns its slot, or kSlots when the table is full (the
// file is then only removed by the normal paths).
std::size_t Register(const std::string& path) {
  HandleInterruptions();
  char* copy = strdup(path.c_str());
  if (!copy) return kSlots;
  for (std::size_t i = 0; i < kSlots; ++i) {
    char* expected = nullptr;
    if (g_temporaries[i].compare_exchange_strong(expected, copy)) return i;
  }
  std::free(copy);
  return kSlots;
}

void Unregister(std::size_t slot) {
  if (slot < kSlots) std::free(g_temporaries[slot].exchange(nullptr));
}

}  // namespace

StagedFiles::~StagedFiles() {
  for (const Entry& e : entries_) {
    std::remove(e.temporary.c_str());
    Unregister(e.slot);
  }
}

std::string StagedFiles::Add(const std::string& path, const std::string& text) {
  return Add(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string StagedFiles::Add(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return Add(path, [&bytes](const ByteSink& out) { out(bytes); });
}

std::string StagedFiles::Add(const std::string& path, const Producer& produce) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return "cannot write '" + path + "': it is a folder";
  const std::string temporary = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
  // Registered before it exists, so that no moment leaves it unknown.
  const std::size_t slot = Register(temporary);
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(temporary.c_str(), "wb"));
  if (!f) {
    const int e = errno;
    Unregister(slot);
    return "cannot write '" + path + "': " + std::strerror(e);
  }
  entries_.push_back({path, temporary, slot});
  // The first failure is kept; the pieces after it are not written.
  int failed = 0;
  produce([&f, &failed](std::span<const std::uint8_t> piece) {
    if (failed || piece.empty()) return;
    if (std::fwrite(piece.data(), 1, piece.size(), f.get()) != piece.size()) failed = errno ? errno : EIO;
  });
  if (failed) return "cannot write '" + path + "': " + std::strerror(failed);
  if (std::fclose(f.release()) != 0) return "cannot write '" + path + "': " + std::strerror(errno);
  return {};
}

std::string StagedFiles::Commit() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (std::rename(entries_[i].temporary.c_str(), entries_[i].path.c_str()) != 0) {
      const std::string error = "cannot write '" + entries_[i].path + "': " + std::strerror(errno);
      // Files already renamed stay: they are complete. The rest go.
      entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i));
      return error;
    }
    Unregister(entries_[i].slot);
  }
  entries_.clear();
  return {};
}
