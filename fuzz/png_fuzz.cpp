// Fuzz target: reading species pictures (DecodeImage), seeded with PNG files
// of every colour type and a few BMP and TGA files. Every input either
// decodes to a whole image within the bounds, or is refused with a one-line
// reason and the output image left as it was.
//
// libpng refuses a chunk whose CRC does not match before it looks inside,
// so almost every mutation of a PNG would end there. Each PNG input is
// therefore also read with every chunk's CRC made right, which lets the
// mutations reach the header checks, the compressed data and the rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "textures/image_read.h"

namespace {

void Check(std::span<const std::uint8_t> bytes) {
  RgbaImage out(1, 1);
  out.rgba = {1, 2, 3, 4};
  const std::string reason = DecodeImage(bytes, out);
  if (reason.empty()) {
    if (out.width < 1 || out.height < 1 || out.width > kMaxImageSide || out.height > kMaxImageSide ||
        static_cast<std::int64_t>(out.width) * out.height > kMaxImagePixels ||
        out.rgba.size() != static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4) {
      std::abort();
    }
  } else if (reason.find('\n') != std::string::npos || out.width != 1 || out.height != 1 ||
             out.rgba != std::vector<std::uint8_t>{1, 2, 3, 4}) {
    std::abort();
  }
}

// The file with the CRC of every whole chunk recomputed; false when it is
// not a PNG or none needed changing.
bool WithRightCrcs(std::vector<std::uint8_t>& file) {
  constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || !std::equal(std::begin(signature), std::end(signature), file.begin())) return false;
  const std::vector<std::uint8_t> before = file;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t length = PngChunkLength(file, at);
    if (length > file.size() - at - 12) break;
    FixPngChunkCrc(file, at);
    at += 12 + length;
  }
  return file != before;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check({data, size});
  std::vector<std::uint8_t> fixed(data, data + size);
  if (WithRightCrcs(fixed)) Check(fixed);
  return 0;
}
