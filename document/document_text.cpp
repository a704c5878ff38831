// Documents' text read from their files.
#include "document/document_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "document/garden_file.h"

// Reads errno at the time of the call, so it must come straight after the failing fopen or fread,
// with no call in between that could change errno.
std::string CannotRead() { return std::string("cannot read: ") + std::strerror(errno); }

namespace {

std::string TooLarge() {
  return "larger than the " + std::to_string(kMaxGardenFileBytes >> 20) + " MiB a garden file may hold";
}

}  // namespace

std::string ReadUpTo(std::FILE* file, std::size_t count, std::string& out) {
  constexpr std::size_t kBlock = 1 << 16;
  out.clear();
  while (out.size() < count) {
    const std::size_t at = out.size();
    // Grows by at most one block per round, so a file never costs more than its size plus one
    // block. For example, a count of 100000 asks for 65536 bytes and then 34464.
    out.resize(at + std::min(kBlock, count - at));
    const std::size_t got = std::fread(out.data() + at, 1, out.size() - at, file);
    out.resize(at + got);
    if (std::ferror(file)) return CannotRead();
    // A zero count without ferror means the end of the file, so a short file ends the loop with no
    // error.
    if (got == 0) break;
  }
  return {};
}

std::string ReadWholeDocument(std::FILE* file, std::string& out) {
  // Asking for one byte past the limit tells a file exactly at the limit from a larger one, with
  // no need to seek or stat.
  if (std::string e = ReadUpTo(file, kMaxGardenFileBytes + 1, out); !e.empty()) return e;
  if (out.size() > kMaxGardenFileBytes) return TooLarge();
  return {};
}


std::string ReadDocumentText(const std::string& path, std::string& out) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return "cannot read: Is a directory";
  const DocumentFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return CannotRead();
  return ReadWholeDocument(file.get(), out);
}
