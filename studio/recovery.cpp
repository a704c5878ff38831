// Recovery copies: where they live, writing this studio's, finding others'.
#include "studio/recovery.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "document/document_text.h"
#include "document/garden_file.h"
#include "document/json_reader.h"
#include "export/staged_files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFormat = "garden-recovery";
constexpr int kVersion = 1;
constexpr const char* kPrefix = "studio-";
constexpr const char* kExtension = ".recovery";

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Whether a studio runs as `pid`: a live process of this program's name
// (not a zombie waiting to be reaped, nor another program that got the
// number since).
bool Alive(int pid) {
  // kill with signal 0 only probes the process. EPERM means it exists but belongs to someone else,
  // so it still counts as present.
  if (pid <= 0 || (kill(pid, 0) != 0 && errno != EPERM)) return false;
  std::string stat;
  // ReadDocumentText returns an empty string on success. A failed read therefore leaves the kill
  // probe as the answer.
  if (!ReadDocumentText("/proc/" + std::to_string(pid) + "/stat", stat).empty()) return true;  // no /proc: trust kill
  const std::size_t open = stat.find('('), close = stat.rfind(')');
  // The stat line reads "pid (name) state ...". The state letter sits two characters past the last
  // ')', and rfind is used because a program name may itself hold parentheses.
  if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size()) return true;
  std::string self;
  ReadDocumentText("/proc/self/stat", self);
  const std::size_t selfOpen = self.find('('), selfClose = self.rfind(')');
  // Comparing the "(name" parts of both stat lines catches a reused process id now held by another
  // program. If our own stat cannot be parsed, any name is accepted.
  const bool sameProgram = selfOpen == std::string::npos ||
                           stat.substr(open, close - open) == self.substr(selfOpen, selfClose - selfOpen);
  return sameProgram && stat[close + 2] != 'Z';
}

// The process id a copy's name says, or 0.
int PidOf(const fs::path& file) {
  const std::string name = file.filename().string();
  if (name.rfind(kPrefix, 0) != 0 || file.extension() != kExtension) return 0;
  const std::string digits = name.substr(std::string(kPrefix).size(), name.size() - std::string(kPrefix).size() -
                                                                          std::string(kExtension).size());
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  // Nine digits or fewer always fit an int. A longer number yields 0, the same as a name that is
  // not a copy's. For example, "studio-4312.recovery" gives 4312.
  return digits.size() < 10 ? std::atoi(digits.c_str()) : 0;
}

// Reads a copy; empty on success, otherwise why it cannot be used.
std::string ReadCopy(const fs::path& file, RecoveryCopy& out) {
  std::string text;
  if (std::string e = ReadDocumentText(file.string(), text); !e.empty()) return e;
  nlohmann::json value;
  if (std::string e = ReadJson(text, value); !e.empty()) return e;
  // Files from other formats, or JSON that is not an object, are refused before anything else is
  // read.
  if (!value.is_object() || value.value("format", "") != kFormat) return "not a recovery copy";
  if (!value.contains("version") || !value["version"].is_number_integer()) return "version: missing";
  // Older or equal versions are read. Only a version above kVersion is refused, with both numbers
  // in the reason.
  if (value["version"].get<long long>() > kVersion) {
    return "version " + std::to_string(value["version"].get<long long>()) + " is newer than this program reads (" +
           std::to_string(kVersion) + ")";
  }
  RecoveryCopy copy;
  copy.file = file.string();
  if (value.contains("document") && value["document"].is_string()) copy.document = value["document"];
  if (value.contains("saved") && value["saved"].is_string()) copy.savedAt = value["saved"];
  // The folder written with the copy is handed to GardenFromJsonValue. Relative includes and
  // images are then resolved as they were in the studio that wrote it.
  const std::string folder = value.contains("folder") && value["folder"].is_string() ? value["folder"] : "";
  if (!value.contains("garden")) return "garden: missing";
  if (std::string e = GardenFromJsonValue(value["garden"], copy.garden, folder); !e.empty()) return "garden: " + e;
  // out is assigned only after every check passes, so a refused copy leaves the caller's value
  // untouched.
  out = std::move(copy);
  return {};
}

}  // namespace

std::string RecoveryFolder() {
  // XDG_STATE_HOME is used only when it is an absolute path. Otherwise the HOME fallback applies,
  // and with neither set the empty folder turns recovery off.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
    return (fs::path(state) / "garden").string();
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return (fs::path(home) / ".local" / "state" / "garden").string();
}

FoundCopies FindRecoveryCopies(const std::string& folder, int ownPid) {
  FoundCopies found;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return found;
  std::vector<std::pair<fs::file_time_type, RecoveryCopy>> copies;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const int pid = PidOf(it->path());
    // Skipped files are not copies (pid 0), this studio's own file, and copies of studios still
    // running. What remains belongs to studios that ended without a clean exit.
    if (pid == 0 || pid == ownPid || Alive(pid)) continue;
    RecoveryCopy copy;
    if (std::string e = ReadCopy(it->path(), copy); !e.empty()) {
      const fs::path aside = it->path().string() + ".set-aside";
      std::error_code renamed;
      fs::rename(it->path(), aside, renamed);
      found.reports.push_back("a recovery copy could not be read (" + e + "); set aside as " + aside.string());
      continue;
    }
    // The file's modification time is kept alongside each copy only so the list can be ordered
    // newest first below.
    copies.emplace_back(fs::last_write_time(it->path(), ec), std::move(copy));
  }
  std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& [when, copy] : copies) found.copies.push_back(std::move(copy));
  return found;
}

void DiscardRecoveryCopy(const std::string& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

RecoveryKeeper::RecoveryKeeper(std::string folder, int pid) : folder_(std::move(folder)), pid_(pid) {
  // An empty folder leaves file_ empty, which makes Tick return without writing anything.
  if (!folder_.empty()) file_ = (fs::path(folder_) / (kPrefix + std::to_string(pid_) + kExtension)).string();
}

RecoveryKeeper::~RecoveryKeeper() {
  if (written_) DiscardRecoveryCopy(file_);
}

void RecoveryKeeper::Changed(const Garden& garden, const std::string& document, bool unsaved, Clock::time_point now) {
  if (!unsaved) {
    // The file on disk holds it: no copy needed.
    due_.reset();
    if (written_) DiscardRecoveryCopy(file_);
    written_ = false;
    return;
  }
  garden_ = garden;
  document_ = document;
  // Each change pushes the deadline on by kDelay, so a copy is written only after three seconds
  // with no change. Changes at t=0 s and t=2 s give one write at t=5 s.
  due_ = now + kDelay;
}

std::string RecoveryKeeper::Tick(Clock::time_point now) {
  if (!due_ || now < *due_ || file_.empty()) return {};
  // The deadline is cleared before writing. A failed write is reported once and not retried until
  // the next Changed.
  due_.reset();
  std::error_code ec;
  fs::create_directories(folder_, ec);
  nlohmann::ordered_json copy;
  copy["format"] = kFormat;
  copy["version"] = kVersion;
  copy["pid"] = pid_;
  copy["saved"] = Now();
  copy["document"] = document_;
  copy["folder"] = garden_.folder;
  copy["garden"] = GardenToJsonValue(garden_);
  StagedFiles staged;
  std::string error = staged.Add(file_, copy.dump(2) + "\n");
  if (error.empty()) error = staged.Commit();
  // written_ records that a file exists, so Changed and the destructor remove it only then.
  if (error.empty()) written_ = true;
  return error;
}
