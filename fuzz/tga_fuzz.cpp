// Fuzz target: the TGA decoder. Every input either decodes to a whole image
// of a depth the reader accepts, or is refused with one of the reader's
// faults and no image left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "textures/tga_texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TGATexture texture;
  const auto fault = DecodeTGA({data, size}, texture);
  if (!fault) {
    const std::size_t expected = static_cast<std::size_t>(texture.Width) * texture.Height * (texture.Bpp / 8);
    if (texture.ImageData.size() != expected || (texture.Bpp != 24 && texture.Bpp != 32)) std::abort();
  } else if (fault->Text == nullptr || fault->Caption == nullptr || !texture.ImageData.empty()) {
    std::abort();
  }
  return 0;
}
