// LoadGardenFile: the garden of a .garden file, or the one a glTF file
// carries at asset.extras.garden.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "document/garden_file.h"
#include "document/glb.h"
#include "document/json_reader.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string CannotRead() { return std::string("cannot read: ") + std::strerror(errno); }

std::string TooLarge() {
  return "larger than the " + std::to_string(kMaxGardenFileBytes >> 20) + " MiB a garden file may hold";
}

// Reads up to `count` bytes (fewer at the end of the file) into `out`, in
// blocks, so that a small file costs no more than its size.
std::string ReadUpTo(std::FILE* file, std::size_t count, std::string& out) {
  constexpr std::size_t kBlock = 1 << 16;
  out.clear();
  while (out.size() < count) {
    const std::size_t at = out.size();
    out.resize(at + std::min(kBlock, count - at));
    const std::size_t got = std::fread(out.data() + at, 1, out.size() - at, file);
    out.resize(at + got);
    if (std::ferror(file)) return CannotRead();
    if (got == 0) break;
  }
  return {};
}

// The whole file, refused when larger than kMaxGardenFileBytes.
std::string ReadWhole(std::FILE* file, std::string& out) {
  if (std::string e = ReadUpTo(file, kMaxGardenFileBytes + 1, out); !e.empty()) return e;
  if (out.size() > kMaxGardenFileBytes) return TooLarge();
  return {};
}

// The JSON chunk of a binary glTF.
std::string ReadGlbJson(std::FILE* file, std::string& out) {
  std::string head;
  if (std::string e = ReadUpTo(file, kGlbHeadBytes, head); !e.empty()) return e;
  if (std::fseek(file, 0, SEEK_END) != 0) return CannotRead();
  const long size = std::ftell(file);
  if (size < 0) return CannotRead();
  GlbJsonChunk chunk;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
  if (std::string e = FindGlbJsonChunk({bytes, head.size()}, static_cast<std::uint64_t>(size), chunk); !e.empty()) {
    return e;
  }
  if (chunk.length > kMaxGardenFileBytes) return "its JSON chunk is " + TooLarge();
  if (std::fseek(file, static_cast<long>(chunk.offset), SEEK_SET) != 0) return CannotRead();
  if (std::string e = ReadUpTo(file, chunk.length, out); !e.empty()) return e;
  if (out.size() < chunk.length) return "truncated while reading its JSON chunk";
  return {};
}

// The garden at asset.extras.garden of a glTF document.
std::string GardenOfGltf(std::string_view gltf, Garden& out) {
  nlohmann::json document;
  if (std::string e = ReadJson(gltf, document); !e.empty()) return e;
  const nlohmann::json* garden = &document;
  for (const char* key : {"asset", "extras", "garden"}) {
    if (!garden->is_object() || !garden->contains(key)) return "holds no garden (asset.extras.garden)";
    garden = &(*garden)[key];
  }
  if (std::string e = GardenFromJsonValue(*garden, out); !e.empty()) return "asset.extras.garden: " + e;
  return {};
}

std::string Extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

std::string Load(const std::string& path, Garden& out) {
  const File file(std::fopen(path.c_str(), "rb"));
  if (!file) return CannotRead();
  std::string text;
  const std::string ext = Extension(path);
  if (ext == ".glb") {
    if (std::string e = ReadGlbJson(file.get(), text); !e.empty()) return e;
    return GardenOfGltf(text, out);
  }
  if (std::string e = ReadWhole(file.get(), text); !e.empty()) return e;
  if (ext == ".gltf") return GardenOfGltf(text, out);
  return ParseGarden(text, out);
}

}  // namespace

std::string LoadGardenFile(const std::string& path, Garden& out) {
  if (std::string e = Load(path, out); !e.empty()) return path + ": " + e;
  return {};
}
