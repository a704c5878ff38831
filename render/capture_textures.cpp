// Pixel transfer and texture objects: reading client pixels with the unpack
// settings in force, validating and storing images, binding.
#include "render/capture_state.h"

#include <bit>
#include <cstring>

namespace capture {

int FormatComponents(GLenum format) {
  switch (format) {
    case GL_ALPHA: case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: case GL_BGR: return 3;
    case GL_RGBA: case GL_BGRA: return 4;
    default: return 0;
  }
}

int TypeSize(GLenum type) {
  switch (type) {
    case GL_BYTE: case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT: case GL_UNSIGNED_SHORT: return 2;
    case GL_INT: case GL_UNSIGNED_INT: case GL_FLOAT: return 4;
    default: return 0;
  }
}

GLint PixelStore(GLenum pname) {
  const auto it = g.pixelStore.find(pname);
  return it == g.pixelStore.end() ? 0 : it->second;
}

// Bytes from one row's start to the next in client memory, GL's rule: rows
// are padded to the alignment unless a component is at least that large.
std::size_t RowStride(std::size_t pixelsPerRow, int components, int typeSize, int alignment) {
  const std::size_t bytes = pixelsPerRow * static_cast<std::size_t>(components * typeSize);
  const auto a = static_cast<std::size_t>(alignment);
  if (typeSize >= alignment || a == 0) return bytes;
  return (bytes + a - 1) / a * a;
}

// Reads width x height pixels from client memory with the unpack settings in
// force and returns them with rows packed tightly.
std::vector<std::uint8_t> Unpack(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
  const int comps = FormatComponents(format), size = TypeSize(type);
  const std::size_t group = static_cast<std::size_t>(comps * size);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * group;
  std::vector<std::uint8_t> out(rowBytes * static_cast<std::size_t>(height));
  if (!pixels) return out;
  const GLint rowLength = PixelStore(GL_UNPACK_ROW_LENGTH) > 0 ? PixelStore(GL_UNPACK_ROW_LENGTH) : width;
  const std::size_t stride =
      RowStride(static_cast<std::size_t>(rowLength), comps, size, PixelStore(GL_UNPACK_ALIGNMENT));
  const auto* src = static_cast<const std::uint8_t*>(pixels) +
                    static_cast<std::size_t>(PixelStore(GL_UNPACK_SKIP_ROWS)) * stride +
                    static_cast<std::size_t>(PixelStore(GL_UNPACK_SKIP_PIXELS)) * group;
  for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row)
    std::memcpy(out.data() + row * rowBytes, src + row * stride, rowBytes);
  return out;
}

bool ValidImage(GLenum target, GLint level, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type) {
  if (target != GL_TEXTURE_2D || FormatComponents(format) == 0 || TypeSize(type) == 0) {
    SetError(GL_INVALID_ENUM);
    return false;
  }
  if (level < 0 || level >= 32 || width < 0 || height < 0 || width > kMaxTextureSize + 2 ||
      height > kMaxTextureSize + 2 || (border != 0 && border != 1)) {
    SetError(GL_INVALID_VALUE);
    return false;
  }
  return true;
}

CapturedTexture& BoundTexture() { return g.textures[g.st.boundTexture]; }

int LevelCount(std::uint32_t mask) { return std::popcount(mask); }

// Stores an image already unpacked (rows tight); a null image keeps zeros.
void TexImage(GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
              const std::vector<std::uint8_t>* image) {
  CapturedTexture& t = BoundTexture();
  if (level == 0) {
    t.width = width;
    t.height = height;
    t.internalFormat = internalFormat;
    t.format = format;
    t.type = type;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              static_cast<std::size_t>(FormatComponents(format) * TypeSize(type));
    if (image) t.pixels = *image;
    else t.pixels.assign(bytes, 0);
    t.hasImage = true;
  }
  t.definedLevels |= 1u << level;
  t.levels = LevelCount(t.definedLevels);
}

void BindTexture(GLenum target, GLuint name) {
  if (target != GL_TEXTURE_2D) return SetError(GL_INVALID_ENUM);
  g.textures.try_emplace(name);
  g.st.boundTexture = name;
  g.nextTexture = std::max(g.nextTexture, name + 1);
}

}  // namespace capture
