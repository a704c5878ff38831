// Uploading decoded pictures as textures, with the unpack state, filters
// and wrapping the BMP slots set (textures/bmp_texture.cpp).
#include "textures/image_texture.h"

#include <cstddef>
#include <vector>

#include "textures/bmp_texture.h"

namespace {

// True for the four minifying filters that sample a mipmap chain. GL_NEAREST and GL_LINEAR need
// only the base level, so no chain is built for them.
bool IsMipmapFilter(GLint filter) {
  return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_NEAREST_MIPMAP_LINEAR ||
         filter == GL_LINEAR_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_LINEAR;
}

// The image's rows from the bottom up, the order GL takes them in.
std::vector<std::uint8_t> BottomRowFirst(const RgbaImage& image) {
  // RGBA rows hold 4 bytes per pixel, so a 3-pixel-wide image gives 12 bytes per row.
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> rows;
  rows.reserve(image.rgba.size());
  // Walks the picture rows from the last to the first. For a height of 3 the output holds rows 2,
  // 1, 0.
  for (int y = image.height - 1; y >= 0; --y) {
    const std::uint8_t* row = image.At(0, y);
    rows.insert(rows.end(), row, row + rowBytes);
  }
  return rows;
}

}  // namespace

GLuint UploadImageTexture(const RgbaImage& image) {
  // Rejects the image before any GL call is made. A 2 x 3 image must hold exactly 2 * 3 * 4 = 24
  // bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return 0;
  }
  const std::vector<std::uint8_t> pixels = BottomRowFirst(image);

  GLuint name = 0;
  glEnable(GL_TEXTURE_2D);
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Sets every unpack parameter another caller may have changed, so GL reads the buffer tightly
  // packed from its start. RGBA rows are always a multiple of 4 bytes, so an alignment of 4 adds
  // no padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_Min_Filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_Mag_Filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (IsMipmapFilter(GL_Min_Filter)) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  return name;
}
