// Test support: PNG files of any colour type, bit depth and interlacing,
// written with libpng from the samples the file is to hold, so that tests
// and the fuzz seeds can make every kind of PNG a reader meets, and the
// chunk surgery (a broken CRC, a lying header) that makes bad ones.
#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct PngLayout {
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;                          // 1, 2, 4, 8 or 16 as the colour type allows
  bool interlaced = false;                   // Adam7
  std::vector<png_color> palette;            // palette images
  std::vector<std::uint8_t> paletteAlpha;    // their tRNS: alpha of the first entries
  std::optional<png_color_16> transparent;   // tRNS of grey and RGB images: the colour that is clear
};

// Samples per pixel of a colour type.
inline int PngChannels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// A PNG file of `width` × `height` pixels whose samples, top row first and
// each pixel's channels in the file's order, are `samples` (values below
// 2^bitDepth; palette indices for palette images).
inline std::vector<std::uint8_t> WritePngSamples(const PngLayout& layout, int width, int height,
                                                 const std::vector<std::uint16_t>& samples) {
  const int channels = PngChannels(layout.colorType);
  if (samples.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels) {
    throw std::invalid_argument("sample count does not match the size");
  }
  // Rows packed as the file stores them: small samples from the high bits
  // of each byte, 16-bit samples big-endian.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * layout.bitDepth + 7) / 8;
  std::vector<std::uint8_t> packed(rowBytes * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = packed.data() + static_cast<std::size_t>(y) * rowBytes;
    for (int i = 0; i < width * channels; ++i) {
      const std::uint16_t v = samples[static_cast<std::size_t>(y) * width * channels + i];
      if (layout.bitDepth == 16) {
        row[2 * i] = static_cast<std::uint8_t>(v >> 8);
        row[2 * i + 1] = static_cast<std::uint8_t>(v);
      } else {
        const int bit = i * layout.bitDepth;
        row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (v << (8 - layout.bitDepth - bit % 8)));
      }
    }
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = packed.data() + y * rowBytes;

  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("libpng: no write struct");
  png_infop info = png_create_info_struct(png);
  struct Guard {
    png_structp* png;
    png_infop* info;
    ~Guard() { png_destroy_write_struct(png, info); }
  } guard{&png, &info};
  if (info == nullptr) throw std::runtime_error("libpng: no info struct");
  // libpng reports errors by longjmp; nothing below creates a C++ object
  // the jump would skip.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng: writing failed");
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* sink = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        sink->insert(sink->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), layout.bitDepth,
               layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty()) {
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  }
  if (!layout.paletteAlpha.empty()) {
    png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()), nullptr);
  } else if (layout.transparent) {
    png_color_16 colour = *layout.transparent;
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return out;
}

// Length of the data of the chunk whose length field is at `at`.
inline std::size_t PngChunkLength(const std::vector<std::uint8_t>& file, std::size_t at) {
  return (std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) | (std::size_t{file[at + 2]} << 8) |
         file[at + 3];
}

// Offset of the first chunk of `type` ("IHDR", "IDAT", ...): its length
// field; npos when there is none.
inline std::size_t PngChunkAt(const std::vector<std::uint8_t>& file, const char* type) {
  std::size_t at = 8;
  while (at + 8 <= file.size()) {
    const std::size_t length = PngChunkLength(file, at);
    if (std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    file.begin() + static_cast<std::ptrdiff_t>(at + 8)) == type) {
      return at;
    }
    at += 12 + length;
  }
  return std::string::npos;
}

// Rewrites the CRC of the chunk whose length field is at `at` to match its
// type and data, after a test changed them.
inline void FixPngChunkCrc(std::vector<std::uint8_t>& file, std::size_t at) {
  const std::size_t length = PngChunkLength(file, at);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = at + 4; i < at + 8 + length; ++i) {
    crc ^= file[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int k = 0; k < 4; ++k) file[at + 8 + length + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
}

// A PNG whose header claims `width` × `height` pixels, with its CRC put
// right so that only the size is wrong.
inline std::vector<std::uint8_t> WithPngSize(std::vector<std::uint8_t> file, std::uint32_t width,
                                             std::uint32_t height) {
  const std::size_t at = PngChunkAt(file, "IHDR");
  for (int k = 0; k < 4; ++k) {
    file[at + 8 + k] = static_cast<std::uint8_t>(width >> (24 - 8 * k));
    file[at + 12 + k] = static_cast<std::uint8_t>(height >> (24 - 8 * k));
  }
  FixPngChunkCrc(file, at);
  return file;
}
