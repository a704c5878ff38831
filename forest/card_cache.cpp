/*
 * Keeps baked card atlases on disk in files named by a 64-bit FNV-1a hash of everything that
 * decides their pixels. TextureHashes runs first and gives each texture's pixel hash by GL name.
 * CardKey then feeds the bake's constants, the sphere, and each part's material, texture hash and
 * vertex arrays into one Hash. StoreCard writes a 12-byte head (magic, width, height) and the
 * zlib-packed pixels to a temporary file, then renames it into place; LoadCard reads it back and
 * refuses any file whose head or unpacked length differs. An empty folder from CardCacheFolder
 * makes both do nothing.
 */
#include "forest/card_cache.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/frame.h"
#include "forest/impostor.h"

namespace {

// Changes whenever the way an atlas is baked changes in a way the other
// parts of the key do not show.
constexpr std::uint64_t kBakeVersion = 1;
// The file's first four bytes; LoadCard refuses a file that does not start with them.
constexpr char kMagic[4] = {'G', 'C', 'R', 'D'};

// FNV-1a, 64 bits.
class Hash {
 public:
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      // Each byte is xored in, then the whole is multiplied by the 64-bit FNV prime.
      h_ *= 0x100000001b3ull;
    }
  }
  template <typename T>
  void Value(const T& v) {
    // Hashes the value's bytes as they lie in memory, in this machine's byte order, so a key made
    // on one machine need not match another's.
    Bytes(&v, sizeof v);
  }
  template <typename T>
  void Array(const std::vector<T>& v) {
    // The length goes in before the elements, so arrays {a} and {b, c} hash differently from {a,
    // b} and {c}.
    Value(static_cast<std::uint64_t>(v.size()));
    Bytes(v.data(), v.size() * sizeof(T));
  }
  std::uint64_t Get() const { return h_; }

 private:
  // The 64-bit FNV offset basis.
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

std::filesystem::path CardPath(const std::string& folder, std::uint64_t key) {
  char name[32];
  // Sixteen zero-padded hex digits: key 0x1f gives "000000000000001f.card".
  std::snprintf(name, sizeof name, "%016llx.card", static_cast<unsigned long long>(key));
  return std::filesystem::path(folder) / name;
}

}  // namespace

std::string CardCacheFolder() {
  const char* off = std::getenv("GARDEN_CARD_CACHE");
  // Only the exact value "off" turns the cache off; any other value falls through.
  if (off && std::strcmp(off, "off") == 0) return {};
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // Only an absolute path counts; an empty or relative XDG_CACHE_HOME falls back to HOME.
  if (xdg && *xdg == '/') return (std::filesystem::path(xdg) / "garden" / "cards").string();
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return (std::filesystem::path(home) / ".cache" / "garden" / "cards").string();
  return {};
}

std::map<GLuint, std::uint64_t> TextureHashes(const std::vector<SceneTexture>& textures) {
  std::map<GLuint, std::uint64_t> hashes;
  for (const SceneTexture& t : textures) {
    Hash h;
    h.Value(t.image.width);
    h.Value(t.image.height);
    h.Array(t.image.rgba);
    // Keyed by the texture's GL name, so a later texture with the same name replaces the earlier
    // hash.
    hashes[t.name] = h.Get();
  }
  return hashes;
}

std::uint64_t CardKey(const std::vector<MeshPart>& parts, const std::map<GLuint, std::uint64_t>& textureHashes,
                      const std::array<float, 3>& centre, float radius) {
  Hash h;
  // The bake's settings go in first, so a change to any of them gives every shape a new key.
  h.Value(kBakeVersion);
  h.Value(kImpostorTile);
  h.Value(kImpostorColumns);
  h.Value(kImpostorRows);
  h.Value(kImpostorAzimuths);
  h.Value(kImpostorElevation);
  h.Value(kGardenLight);
  h.Value(centre);
  h.Value(radius);
  for (const MeshPart& part : parts) {
    const auto texture = textureHashes.find(part.material.texture);
    // A texture name absent from the map hashes as 0.
    h.Value(texture == textureHashes.end() ? std::uint64_t{0} : texture->second);
    h.Value(static_cast<std::uint8_t>(part.material.alphaTest));
    h.Value(part.material.alphaCutoff);
    h.Value(static_cast<std::uint8_t>(part.material.twoSide));
    h.Array(part.positions);
    h.Array(part.normals);
    h.Array(part.texcoords);
    // Parts are hashed in order, so the same parts in another order give another key.
    h.Array(part.indices);
  }
  return h.Get();
}

bool LoadCard(const std::string& folder, std::uint64_t key, std::vector<std::uint8_t>& rgba) {
  if (folder.empty()) return false;
  std::ifstream in(CardPath(folder, key), std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Four bytes of magic, then a 32-bit width and a 32-bit height: 12 bytes before the packed
  // pixels.
  constexpr std::size_t kHead = sizeof kMagic + 8;
  if (file.size() < kHead || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return false;
  std::uint32_t width = 0, height = 0;
  std::memcpy(&width, file.data() + 4, 4);
  std::memcpy(&height, file.data() + 8, 4);
  // A card of another atlas size is refused and baked again, never resized.
  if (width != static_cast<std::uint32_t>(kImpostorAtlasWidth) ||
      height != static_cast<std::uint32_t>(kImpostorAtlasHeight)) {
    return false;
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  uLongf size = static_cast<uLongf>(pixels.size());
  // The stream must unpack to exactly width times height times 4 bytes; a shorter one fails too.
  if (uncompress(pixels.data(), &size, file.data() + kHead, static_cast<uLong>(file.size() - kHead)) != Z_OK ||
      size != pixels.size()) {
    return false;
  }
  // On every failure above, `rgba` is left as it was.
  rgba = std::move(pixels);
  return true;
}

void StoreCard(const std::string& folder, std::uint64_t key, const std::vector<std::uint8_t>& rgba) {
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that cannot be made skips storing without any error.
  if (ec) return;
  std::vector<std::uint8_t> file(sizeof kMagic + 8);
  std::memcpy(file.data(), kMagic, sizeof kMagic);
  const std::uint32_t width = kImpostorAtlasWidth, height = kImpostorAtlasHeight;
  std::memcpy(file.data() + 4, &width, 4);
  std::memcpy(file.data() + 8, &height, 4);
  // compressBound is the worst case for this input; the buffer is grown to it, then trimmed to
  // what compress2 actually wrote.
  uLongf packed = compressBound(static_cast<uLong>(rgba.size()));
  const std::size_t head = file.size();
  file.resize(head + packed);
  if (compress2(file.data() + head, &packed, rgba.data(), static_cast<uLong>(rgba.size()), 6) != Z_OK) return;
  file.resize(head + packed);
  // Written beside its place and renamed into it: a reader never sees half
  // a file, and two programs storing one card store the same bytes.
  const std::filesystem::path path = CardPath(folder, key);
  std::filesystem::path temporary = path;
  // The process id in the name keeps two programs from writing the same temporary file.
  temporary += ".tmp" + std::to_string(static_cast<long>(getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
      out.close();
      // A failed write leaves no temporary file behind.
      std::filesystem::remove(temporary, ec);
      return;
    }
  }
  // The rename replaces any card already stored under this key; if it fails, the temporary file is
  // removed.
  std::filesystem::rename(temporary, path, ec);
  if (ec) std::filesystem::remove(temporary, ec);
}
