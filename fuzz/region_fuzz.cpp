// Fuzz target: shaping a window from a bitmap file. The input is a BMP file
// read through the layer's image loader into BitmapToRegion, which converts
// it to 32 bits through a DIB section, scans it for runs of colours other
// than magenta and builds a region from growable global memory. A file the
// decoder refuses gives no region; any other gives a region inside the
// picture. (The file goes through /dev/shm, a memory file system.)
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/dev/shm/garden_region_fuzz_" + std::to_string(getpid()) + ".bmp";
  static const bool ready = [] {
    UseHeadlessPlatform(640, 480);
    return true;
  }();
  (void)ready;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  DecodedDib dib;
  const bool decodes = DecodeBMP(std::span<const std::uint8_t>(data, size), dib);
  // Large pictures run the same code as small ones, only longer: they are
  // left to the decoder's own target so that this one stays fast.
  if (decodes && static_cast<std::int64_t>(dib.width) * dib.height > 16384) return 0;
  // The last byte, when there is one, varies the tolerance as buttons could.
  const std::uint8_t tolerance = size > 0 ? data[size - 1] % 8 : 0;
  HRGN region = BitmapToRegion(path.c_str(), RGB(255, 0, 255), tolerance);
  if (!decodes) {
    if (region != nullptr) std::abort();
  } else if (region != nullptr) {
    RECT box{};
    if (GetRgnBox(region, &box) == 0) std::abort();
    const bool empty = box.left == box.right || box.top == box.bottom;
    if (!empty && (box.left < 0 || box.top < 0 || box.right > dib.width || box.bottom > dib.height)) std::abort();
    DeleteObject(region);
  }
  std::remove(path.c_str());
  return 0;
}
