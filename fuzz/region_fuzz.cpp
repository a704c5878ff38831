// Fuzz target: shaping a window from a bitmap file. The input is a BMP file
// read through the layer's image loader into BitmapToRegion, which converts
// it to 32 bits through a DIB section, scans it for runs of colours other
// than magenta and builds a region from growable global memory; the region
// must lie inside the picture. Files the decoder refuses, and large
// pictures, are left to the decoder's target. (The file goes through
// /dev/shm, a memory file system.)
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/bmp_decode.h"
#include "platform/headless.h"
#include "platform/winapi.h"
#include "window/imagebutton.h"

namespace {

constexpr std::int64_t kMaxPixels = 4096;

// Width times height as the file's header states them (0 when the header
// is too short to say): 16-bit fields in a 12-byte core header, 32-bit ones
// in the others.
std::int64_t AnnouncedPixels(const std::uint8_t* d, std::size_t size) {
  if (size < 26) return 0;
  const std::uint32_t header = d[14] | (d[15] << 8) | (d[16] << 16) | (static_cast<std::uint32_t>(d[17]) << 24);
  if (header == 12) return static_cast<std::int64_t>(d[18] | (d[19] << 8)) * (d[20] | (d[21] << 8));
  auto i32 = [d](std::size_t at) {
    return static_cast<std::int32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(d[at + 3]) << 24));
  };
  const std::int64_t w = i32(18), h = i32(22);
  return (w < 0 ? -w : w) * (h < 0 ? -h : h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/dev/shm/garden_region_fuzz_" + std::to_string(getpid()) + ".bmp";
  static const bool ready = [] {
    UseHeadlessPlatform(640, 480);
    return true;
  }();
  (void)ready;
  // Large pictures run the same code as small ones, only longer: they are
  // left to the decoder's own target so that this one stays fast. The size
  // is read from the header as announced, before anything is decoded.
  if (AnnouncedPixels(data, size) > kMaxPixels) return 0;
  // Files the decoder refuses never reach the shaping code (the loader
  // refuses them with the same decoder): they are the decoder target's.
  DecodedDib dib;
  if (!DecodeBMP(std::span<const std::uint8_t>(data, size), dib)) return 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  // The last byte varies the tolerance as buttons could.
  const std::uint8_t tolerance = data[size - 1] % 8;
  HRGN region = BitmapToRegion(path.c_str(), RGB(255, 0, 255), tolerance);
  if (region != nullptr) {
    RECT box{};
    if (GetRgnBox(region, &box) == 0) std::abort();
    const bool empty = box.left == box.right || box.top == box.bottom;
    if (!empty && (box.left < 0 || box.top < 0 || box.right > dib.width || box.bottom > dib.height)) std::abort();
    DeleteObject(region);
  }
  std::remove(path.c_str());
  return 0;
}
