/*
 * Locates the JSON chunk of a binary glTF from the file's first bytes and its size alone, reading
 * nothing itself: it checks the magic, the version and the header's total length against the file
 * size, then the first chunk's type and length, and gives back where the JSON text starts and how
 * long it is.
 */
#include "document/glb.h"

namespace {

constexpr std::uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kVersion = 2;

// Least significant byte first; callers make sure the span holds at + 4 bytes, checking 12 bytes
// before offsets 0 to 8 and kGlbHeadBytes before 12 and 16.
std::uint32_t LittleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

std::string FindGlbJsonChunk(std::span<const std::uint8_t> head, std::uint64_t fileSize, GlbJsonChunk& out) {
  if (head.size() < 12) return "not a binary glTF (" + std::to_string(head.size()) + " bytes, shorter than its header)";
  if (LittleEndian32(head, 0) != kMagic) return "not a binary glTF (no \"glTF\" magic)";
  if (const std::uint32_t version = LittleEndian32(head, 4); version != kVersion) {
    return "binary glTF version " + std::to_string(version) + " (this program reads 2)";
  }
  const std::uint32_t length = LittleEndian32(head, 8);
  if (length > fileSize) {
    return "truncated: the header says " + std::to_string(length) + " bytes, the file holds " +
           std::to_string(fileSize);
  }
  if (head.size() < kGlbHeadBytes || length < kGlbHeadBytes) return "holds no JSON chunk";
  const std::uint32_t chunkLength = LittleEndian32(head, 12);
  if (LittleEndian32(head, 16) != kJsonChunk) return "the first chunk is not JSON";
  // length is at least kGlbHeadBytes here, so the subtraction cannot wrap; with a length of 100
  // the chunk may hold up to 80 bytes, and since length is within fileSize, so is the chunk.
  if (chunkLength > length - kGlbHeadBytes) {
    return "the JSON chunk's " + std::to_string(chunkLength) + " bytes run past the file's " + std::to_string(length);
  }
  out = {.offset = kGlbHeadBytes, .length = chunkLength};
  return {};
}
