// Writes the seed corpus of the PNG fuzz target into a folder: small PNG
// files of every colour type, bit depth and interlacing, files broken the
// ways files break (cut short, a CRC or the compressed data damaged, a
// header that lies about the size), a few with colour-space chunks, and a
// few BMP and TGA files for the reader's other formats.
//
//   cmake --build --preset release --target png_seeds
//   build/fuzz/png_seeds fuzz/corpus/png
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "textures/image_write.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Samples that vary over the picture, each below what the depth holds (or
// the palette's size).
std::vector<std::uint16_t> Samples(const PngLayout& layout, int w, int h) {
  // The channel count comes from the colour type, so a 4×3 RGB image needs 36 samples and an RGBA
  // one 48.
  const int channels = PngChannels(layout.colorType);
  // For a palette image each sample is an index and stays below the palette's entry count;
  // otherwise it stays below 2^depth, e.g. 16 at depth 4.
  const unsigned top = layout.colorType == PNG_COLOR_TYPE_PALETTE ? static_cast<unsigned>(layout.palette.size())
                                                                  : (1u << layout.bitDepth);
  std::vector<std::uint16_t> s;
  // The unsigned product wraps modulo 2^32 and dropping its low 7 bits scatters neighbouring
  // indices: i = 1 gives 20737779, which is 3 at depth 4, while i = 0 always gives 0.
  for (int i = 0; i < w * h * channels; ++i) s.push_back(static_cast<std::uint16_t>((i * 2654435761u >> 7) % top));
  return s;
}

Bytes Png(int colorType, int depth, int w, int h, bool interlaced = false, int paletteSize = 0,
          std::vector<std::uint8_t> paletteAlpha = {}) {
  PngLayout l;
  l.colorType = colorType;
  l.bitDepth = depth;
  l.interlaced = interlaced;
  // Each palette entry is derived from its index, and the casts wrap values past 255: entry 20 has
  // green 255 − 340 = −85, stored as 171.
  for (int i = 0; i < paletteSize; ++i) {
    l.palette.push_back(
        {static_cast<png_byte>(i * 53), static_cast<png_byte>(255 - i * 17), static_cast<png_byte>(i * 7)});
  }
  l.paletteAlpha = std::move(paletteAlpha);
  // Samples reads the finished layout, so it must run after the palette is filled; palette indices
  // are bounded by its final size.
  return WritePngSamples(l, w, h, Samples(l, w, h));
}

// A 4×3 image whose transparent key is the given colour, so the writer emits a tRNS chunk for a
// non-palette type.
Bytes WithKey(int colorType, png_color_16 key) {
  PngLayout l;
  l.colorType = colorType;
  l.transparent = key;
  return WritePngSamples(l, 4, 3, Samples(l, 4, 3));
}

// Inserts a chunk before the first IDAT.
Bytes WithChunk(Bytes file, const char* type, const Bytes& data) {
  // The new chunk goes in front of the first IDAT, so it is read after the header and before the
  // image data.
  const std::size_t at = PngChunkAt(file, "IDAT");
  // The length is four big-endian bytes and only the lowest is set, so the data must stay under
  // 256 bytes.
  Bytes chunk = {0, 0, 0, static_cast<std::uint8_t>(data.size())};
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // Four zero bytes make room for the CRC, which FixPngChunkCrc then computes over this chunk on
  // its own at offset 0.
  chunk.resize(chunk.size() + 4);
  FixPngChunkCrc(chunk, 0);
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
  return file;
}

Bytes WithoutChunk(Bytes file, const char* type) {
  const std::size_t at = PngChunkAt(file, type);
  // A whole chunk is 12 bytes plus its data: length, type, data, CRC. An empty IEND removes
  // exactly 12 bytes.
  file.erase(file.begin() + static_cast<std::ptrdiff_t>(at),
             file.begin() + static_cast<std::ptrdiff_t>(at + 12 + PngChunkLength(file, at)));
  return file;
}

Bytes Cut(Bytes file, std::size_t size) {
  file.resize(size);
  return file;
}

// Flips a bit of byte `offset` of a chunk's data; `fixCrc` keeps the chunk
// valid so that only its content is wrong.
Bytes Damaged(Bytes file, const char* type, std::size_t offset, bool fixCrc) {
  const std::size_t at = PngChunkAt(file, type);
  // The data starts 8 bytes into the chunk, past the length and the type; XOR with 0x10 flips bit
  // 4.
  file[at + 8 + offset] ^= 0x10;
  // Without the fix the CRC no longer matches, and the file is refused at the CRC check before the
  // content is looked at.
  if (fixCrc) FixPngChunkCrc(file, at);
  return file;
}

// Breaks the CRC of a chunk, its data left whole.
Bytes WithBrokenCrc(Bytes file, const char* type) {
  const std::size_t at = PngChunkAt(file, type);
  // The CRC is the four bytes right after the data; flipping its lowest bit leaves the data intact
  // and only the checksum wrong.
  file[at + 8 + PngChunkLength(file, at)] ^= 0x01;
  return file;
}

Bytes WithHeaderByte(Bytes file, std::size_t offset, std::uint8_t value) {
  const std::size_t at = PngChunkAt(file, "IHDR");
  // The CRC is recomputed so the header passes its check and only the value is wrong; offset 8 of
  // IHDR's data is the bit depth, so depth_3 states a depth PNG does not define.
  file[at + 8 + offset] = value;
  FixPngChunkCrc(file, at);
  return file;
}

RgbaImage Picture(int w, int h) {
  RgbaImage image(w, h);
  // Bytes are i·37 + 11 truncated to 8 bits (11, 48, 85, 122, …), so neighbouring channels and
  // pixels differ.
  for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 on a wrong argument count and with 1 on a write failure.
  if (argc != 2) {
    std::fprintf(stderr, "usage: png_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  // A 4×3 8-bit RGBA file; most of the damaged and resized seeds start from a copy of it.
  const Bytes rgba = Png(PNG_COLOR_TYPE_RGB_ALPHA, 8, 4, 3);
  const struct {
    const char* name;
    Bytes bytes;
  } seeds[] = {
      {"grey_1.png", Png(PNG_COLOR_TYPE_GRAY, 1, 9, 2)},
      {"grey_2.png", Png(PNG_COLOR_TYPE_GRAY, 2, 5, 3)},
      {"grey_4.png", Png(PNG_COLOR_TYPE_GRAY, 4, 5, 3)},
      {"grey_8.png", Png(PNG_COLOR_TYPE_GRAY, 8, 4, 3)},
      {"grey_16.png", Png(PNG_COLOR_TYPE_GRAY, 16, 4, 3)},
      {"grey_8_key.png", WithKey(PNG_COLOR_TYPE_GRAY, {0, 0, 0, 0, 17})},
      {"grey_alpha_8.png", Png(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 4, 3)},
      {"grey_alpha_16.png", Png(PNG_COLOR_TYPE_GRAY_ALPHA, 16, 3, 2)},
      {"palette_1.png", Png(PNG_COLOR_TYPE_PALETTE, 1, 9, 2, false, 2)},
      {"palette_2_trns.png", Png(PNG_COLOR_TYPE_PALETTE, 2, 5, 3, false, 4, {0, 99})},
      {"palette_4_trns.png", Png(PNG_COLOR_TYPE_PALETTE, 4, 5, 3, false, 12, {10, 20, 30})},
      {"palette_8.png", Png(PNG_COLOR_TYPE_PALETTE, 8, 4, 3, false, 20)},
      {"rgb_8.png", Png(PNG_COLOR_TYPE_RGB, 8, 4, 3)},
      {"rgb_16.png", Png(PNG_COLOR_TYPE_RGB, 16, 3, 2)},
      {"rgb_8_key.png", WithKey(PNG_COLOR_TYPE_RGB, {0, 1, 2, 3, 0})},
      {"rgba_8.png", rgba},
      {"rgba_16.png", Png(PNG_COLOR_TYPE_RGB_ALPHA, 16, 3, 2)},
      {"interlaced_rgba_8.png", Png(PNG_COLOR_TYPE_RGB_ALPHA, 8, 9, 7, true)},
      {"interlaced_grey_1.png", Png(PNG_COLOR_TYPE_GRAY, 1, 9, 7, true)},
      {"interlaced_palette_4.png", Png(PNG_COLOR_TYPE_PALETTE, 4, 9, 7, true, 9, {50})},
      {"interlaced_grey_alpha_16.png", Png(PNG_COLOR_TYPE_GRAY_ALPHA, 16, 5, 5, true)},
      {"encoded_compact.png", EncodePNG(Picture(5, 4))},
      {"encoded_fast_rgb.png", EncodePNG(RgbaImage(6, 2), PngSpeed::Fast)},
      {"gamma_1.png", WithChunk(rgba, "gAMA", {0x00, 0x01, 0x86, 0xA0})},
      {"gamma_srgb.png", WithChunk(Png(PNG_COLOR_TYPE_RGB, 16, 3, 2), "sRGB", {0})},
      {"text_chunk.png", WithChunk(rgba, "tEXt", {'a', 0, 'b'})},
      {"palette_missing.png", WithoutChunk(Png(PNG_COLOR_TYPE_PALETTE, 8, 4, 3, false, 20), "PLTE")},
      {"cut_in_header.png", Cut(rgba, 20)},
      {"cut_in_data.png", Cut(rgba, PngChunkAt(rgba, "IDAT") + 14)},
      {"no_end.png", WithoutChunk(rgba, "IEND")},
      {"crc_header.png", WithBrokenCrc(rgba, "IHDR")},
      {"crc_data.png", WithBrokenCrc(rgba, "IDAT")},
      {"header_damaged.png", Damaged(rgba, "IHDR", 3, false)},
      {"zlib_damaged.png", Damaged(rgba, "IDAT", 4, true)},
      {"depth_3.png", WithHeaderByte(rgba, 8, 3)},
      {"zero_width.png", WithPngSize(rgba, 0, 3)},
      {"zero_height.png", WithPngSize(rgba, 4, 0)},
      {"huge_square.png", WithPngSize(rgba, 100000, 100000)},
      {"huge_wide.png", WithPngSize(rgba, 40000, 3)},
      {"too_many_pixels.png", WithPngSize(rgba, 4097, 4096)},
      {"more_than_its_data.png", WithPngSize(rgba, 8192, 2048)},
      {"bmp_24.bmp", EncodeBMP(Picture(3, 2), {24, false})},
      {"bmp_32_top_down.bmp", EncodeBMP(Picture(2, 2), {32, true})},
      {"tga_24_rle.tga", EncodeTGA(Picture(5, 2), {24, true, false})},
      {"tga_32_top_left.tga", EncodeTGA(Picture(2, 3), {32, false, true})},
  };
  // Each seed goes to folder/name, overwriting a file of that name.
  for (const auto& seed : seeds) {
    // The first failed write stops the run, and the seeds written before it stay in the folder.
    if (!WriteBytes(folder + "/" + seed.name, seed.bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), seed.name);
      return 1;
    }
  }
  // The array's length, 45, is printed.
  std::printf("%zu seeds\n", std::size(seeds));
  return 0;
}
