// The binary glTF container (.glb): a 12-byte header ("glTF", version 2,
// total length) and chunks of (length, type, data), the first of them the
// JSON document. This finds where that JSON lies from the file's first
// bytes, so that a large file's binary chunk is never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The header and the first chunk's header.
inline constexpr std::size_t kGlbHeadBytes = 20;

struct GlbJsonChunk {
  std::uint64_t offset = 0;  // of the JSON text in the file
  std::uint32_t length = 0;
};

// From the file's first bytes (up to kGlbHeadBytes) and its size in bytes:
// empty and `out` set when the header is sound and the JSON chunk lies
// within both the length the header gives and the file; otherwise why not.
std::string FindGlbJsonChunk(std::span<const std::uint8_t> head, std::uint64_t fileSize, GlbJsonChunk& out);
