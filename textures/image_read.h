// Reading the pictures users give their species (bark, leaves): PNG (any
// colour type and bit depth libpng reads), BMP and TGA, told apart by their
// bytes, into RGBA pixels with the top row first. Every file is untrusted:
// its sizes are checked against the bounds below before any image memory is
// taken, and a file that cannot be read is refused with a one-line reason
// instead of a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "textures/image_write.h"

// The largest image read: 8192 pixels on a side and 16,777,216 pixels in all
// (a 4096 × 4096 picture, 64 MiB as RGBA), more than any bark or leaf
// texture needs and within what GL drivers take.
inline constexpr int kMaxImageSide = 8192;
inline constexpr std::int64_t kMaxImagePixels = 16'777'216;
// The largest file read: no image within the bounds above needs more.
inline constexpr std::size_t kMaxImageFileBytes = std::size_t{256} << 20;

// Decodes a whole PNG, BMP or TGA file held in memory. The format is told by
// the bytes: the PNG signature, "BM" for BMP, and for TGA a true-colour
// header (image type 2 or 10). Returns "" and fills `out` (RGBA, top row
// first) on success; otherwise a one-line reason such as
// "PNG: 40000 × 3 pixels is larger than 8192 on a side", and `out` is left
// as it was.
std::string DecodeImage(std::span<const std::uint8_t> bytes, RgbaImage& out);

// Reads and decodes the file at `path`. A file larger than kMaxImageFileBytes
// is refused before it is read. Errors start with the path:
// "leaves/birch.png: cannot read: No such file or directory",
// "leaves/birch.png: PNG: ...". `out` is left as it was on failure.
std::string ReadImageFile(const std::string& path, RgbaImage& out);
