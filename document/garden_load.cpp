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

#include "document/document_text.h"
#include "document/garden_file.h"
#include "document/glb.h"
#include "document/json_reader.h"
#include "garden/validate.h"

namespace {

// The JSON chunk of a binary glTF.
std::string ReadGlbJson(std::FILE* file, std::string& out) {
  // Reads only the header first, then measures the file by seeking to its end so FindGlbJsonChunk
  // can hold the header's length against the real size; it then seeks to the chunk and reads just
  // its bytes, so any binary chunk after it is never read.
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
  // Checked before reading, so a header claiming a huge chunk cannot make it read that much; the
  // limit is shown in MiB, 64 << 20 bytes shifted back by 20 being 64.
  if (chunk.length > kMaxGardenFileBytes) {
    return "its JSON chunk is larger than the " + std::to_string(kMaxGardenFileBytes >> 20) + " MiB a garden file may hold";
  }
  if (std::fseek(file, static_cast<long>(chunk.offset), SEEK_SET) != 0) return CannotRead();
  if (std::string e = ReadUpTo(file, chunk.length, out); !e.empty()) return e;
  // A read that stops short of the chunk's length is refused rather than parsed as partial JSON.
  if (out.size() < chunk.length) return "truncated while reading its JSON chunk";
  return {};
}

// The garden at asset.extras.garden of a glTF document.
std::string GardenOfGltf(std::string_view gltf, Garden& out, const std::string& folder) {
  nlohmann::json document;
  if (std::string e = ReadJson(gltf, document); !e.empty()) return e;
  const nlohmann::json* garden = &document;
  // Each step must be an object holding the key, so a missing extras and a non-object asset give
  // the same message; the pointer walks the document without copying it.
  for (const char* key : {"asset", "extras", "garden"}) {
    if (!garden->is_object() || !garden->contains(key)) return "holds no garden (asset.extras.garden)";
    garden = &(*garden)[key];
  }
  if (std::string e = GardenFromJsonValue(*garden, out, folder); !e.empty()) return "asset.extras.garden: " + e;
  return {};
}

std::string Extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

std::string Load(const std::string& path, Garden& out) {
  const DocumentFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return CannotRead();
  std::string text;
  const std::string ext = Extension(path);
  // Absolute, so that the paths it holds lead to their files whatever
  // folder a program is in when it grows the garden.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // When absolute fails the path is used as given; for a bare name such as x.garden its parent is
  // then empty, which ParseGarden takes as the current folder.
  const std::string folder = (ec ? std::filesystem::path(path) : absolute).parent_path().lexically_normal().string();
  // A .glb is read by its JSON chunk only, a .gltf as whole text, and any other extension, .garden
  // or none, is parsed as garden text.
  if (ext == ".glb") {
    if (std::string e = ReadGlbJson(file.get(), text); !e.empty()) return e;
    return GardenOfGltf(text, out, folder);
  }
  if (std::string e = ReadWholeDocument(file.get(), text); !e.empty()) return e;
  if (ext == ".gltf") return GardenOfGltf(text, out, folder);
  return ParseGarden(text, out, folder);
}

}  // namespace

// Fills a local garden and moves it into `out` only after parsing and CheckGardenImages both pass,
// so `out` is left as it was on any error.
std::string LoadGardenFile(const std::string& path, Garden& out) {
  Garden garden;
  if (std::string e = Load(path, garden); !e.empty()) return path + ": " + e;
  if (std::string e = CheckGardenImages(garden); !e.empty()) return path + ": " + e;
  out = std::move(garden);
  return {};
}
