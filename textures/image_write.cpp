// Image writers: BMP, TGA and PNG encoders over RGBA images.
#include "textures/image_write.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

// Appends the low 16 bits of v, least significant byte first, which is the order BMP and TGA store
// their fields in.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Appends v as four bytes, least significant first, so 54 becomes 0x36, 0, 0, 0.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Every encoder calls this first, so their row walks never index past rgba. A 2 x 2 image must
// hold 16 bytes.
void CheckShape(const RgbaImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    throw std::invalid_argument("image size does not match its pixels");
  }
}

// Row `i` of the file, counted from the file's first row, as a picture row.
int PictureRow(const RgbaImage& image, int i, bool topFirst) { return topFirst ? i : image.height - 1 - i; }

// Appends one pixel as B, G, R (, A).
void PutBGR(std::vector<std::uint8_t>& b, const std::uint8_t* p, int bytes) {
  // The image holds R, G, B, A, while BMP and TGA store B, G, R. The first three bytes are
  // therefore written in reverse, and alpha is written only for 4-byte output.
  b.push_back(p[2]);
  b.push_back(p[1]);
  b.push_back(p[0]);
  if (bytes == 4) b.push_back(p[3]);
}

}  // namespace

std::vector<std::uint8_t> EncodeBMP(const RgbaImage& image, const BmpOptions& options) {
  CheckShape(image);
  if (options.bitCount != 24 && options.bitCount != 32) throw std::invalid_argument("BMP depth must be 24 or 32");
  const int bytes = options.bitCount / 8;
  // Each BMP row is padded to a multiple of 4 bytes. A 3-pixel 24-bit row has 9 bytes and is
  // stored as (9 + 3) / 4 * 4 = 12.
  const std::uint32_t stride = (static_cast<std::uint32_t>(image.width) * bytes + 3) / 4 * 4;
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(image.height);
  std::vector<std::uint8_t> b;
  // The 54 bytes are the 14-byte file header and the 40-byte info header written below, so the
  // pixel data starts at offset 54.
  b.reserve(54 + imageSize);
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + imageSize);  // file size
  Put32(b, 0);               // reserved
  Put32(b, 54);              // pixel data offset
  Put32(b, 40);              // info header
  Put32(b, static_cast<std::uint32_t>(image.width));
  // A negative height marks top-down rows. The cast stores its two's complement, so a height of 2
  // is written as 0xFFFFFFFE.
  Put32(b, static_cast<std::uint32_t>(options.topDown ? -image.height : image.height));
  Put16(b, 1);  // planes
  Put16(b, static_cast<std::uint32_t>(options.bitCount));
  Put32(b, 0);  // BI_RGB
  Put32(b, imageSize);
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  // With topDown false, the first file row is the bottom picture row, which matches the positive
  // height written above.
  for (int i = 0; i < image.height; ++i) {
    const int y = PictureRow(image, i, options.topDown);
    const std::size_t start = b.size();
    for (int x = 0; x < image.width; ++x) PutBGR(b, image.At(x, y), bytes);
    // Pads the row just written with zeros up to the stride. The row's pixel bytes never exceed
    // the stride, so this only grows the buffer.
    b.resize(start + stride, 0);
  }
  return b;
}

std::vector<std::uint8_t> EncodeTGA(const RgbaImage& image, const TgaOptions& options) {
  CheckShape(image);
  if (options.bitCount != 24 && options.bitCount != 32) throw std::invalid_argument("TGA depth must be 24 or 32");
  // Width and height go into 16-bit fields below, so larger sides are refused rather than
  // truncated.
  if (image.width > 0xFFFF || image.height > 0xFFFF) throw std::invalid_argument("TGA sides are 16-bit");
  const int bytes = options.bitCount / 8;
  // Byte 2 is the image type: 2 for uncompressed and 10 for run-length encoded. The other eleven
  // bytes leave the ID length, the colour map and the origin offsets at zero.
  std::vector<std::uint8_t> b = {0, 0, static_cast<std::uint8_t>(options.rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(b, static_cast<std::uint32_t>(image.width));
  Put16(b, static_cast<std::uint32_t>(image.height));
  b.push_back(static_cast<std::uint8_t>(options.bitCount));
  // The descriptor's low bits give the alpha bits per pixel (8 for 32-bit, 0 for 24-bit), and bit
  // 5 (0x20) puts the origin at the top left.
  b.push_back(static_cast<std::uint8_t>((options.bitCount == 32 ? 8 : 0) | (options.topLeft ? 0x20 : 0)));

  // Pixels in file order, as B, G, R (, A) groups.
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(image.width) * image.height * bytes);
  for (int i = 0; i < image.height; ++i) {
    const int y = PictureRow(image, i, options.topLeft);
    for (int x = 0; x < image.width; ++x) PutBGR(pixels, image.At(x, y), bytes);
  }
  if (!options.rle) {
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }

  // Run-length packets of at most 128 pixels; runs of two or more identical
  // pixels become run packets, everything else raw packets. Packets cross
  // row ends, which readers of type 10 accept.
  const std::size_t count = pixels.size() / bytes;
  // Compares the pixel at index a with the pixel at index c, over bytes bytes each.
  auto same = [&](std::size_t a, std::size_t c) {
    return std::equal(pixels.begin() + a * bytes, pixels.begin() + (a + 1) * bytes, pixels.begin() + c * bytes);
  };
  std::size_t k = 0;
  // Example for the pixels A, B, C, C: at k = 0 the run is only 1, so a raw packet takes A and B
  // and stops before C because C repeats. Then k = 2 finds a run of 2 and writes header 129 and
  // one C.
  while (k < count) {
    std::size_t run = 1;
    while (k + run < count && run < 128 && same(k, k + run)) ++run;
    if (run >= 2) {
      // Run packets set the high bit and keep the count minus one in the low 7 bits: 127 + run
      // gives 129 for 2 pixels and 255 for 128.
      b.push_back(static_cast<std::uint8_t>(127 + run));
      b.insert(b.end(), pixels.begin() + k * bytes, pixels.begin() + (k + 1) * bytes);
      k += run;
      continue;
    }
    std::size_t raw = 1;
    while (k + raw < count && raw < 128 && !(k + raw + 1 < count && same(k + raw, k + raw + 1))) ++raw;
    // Raw packets keep the high bit clear and hold the count minus one, so 1 to 128 pixels give
    // headers 0 to 127. The scan above stops before any pixel that begins a repeated pair, so that
    // pair can start a run packet.
    b.push_back(static_cast<std::uint8_t>(raw - 1));
    b.insert(b.end(), pixels.begin() + k * bytes, pixels.begin() + (k + raw) * bytes);
    k += raw;
  }
  return b;
}

std::vector<std::uint8_t> EncodePNG(const RgbaImage& image, PngSpeed speed) {
  CheckShape(image);
  const bool fast = speed == PngSpeed::Fast;
  // Starts false for Compact, so only Fast scans the alpha bytes and may drop the alpha channel.
  bool opaque = fast;
  // Checks the alpha bytes at offsets 3, 7, 11 and so on, and stops at the first one below 255.
  for (std::size_t i = 3; opaque && i < image.rgba.size(); i += 4) opaque = image.rgba[i] == 255;
  std::vector<std::uint8_t> rgb;
  if (opaque) {
    rgb.reserve(image.rgba.size() / 4 * 3);
    // Copies the R, G and B bytes of each pixel and leaves alpha out.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) rgb.insert(rgb.end(), &image.rgba[i], &image.rgba[i] + 3);
  }
  const std::uint8_t* pixels = opaque ? rgb.data() : image.rgba.data();
  // Bytes per row: a 10-pixel row is 30 bytes as RGB and 40 bytes as RGBA.
  const std::size_t stride = static_cast<std::size_t>(image.width) * (opaque ? 3 : 4);

  std::vector<std::uint8_t> out;
  if (fast) out.reserve(image.rgba.size() / 2);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("libpng: no write struct");
  png_infop info = png_create_info_struct(png);
  // Destroys both libpng structs on every exit from this point on, whether by return or by one of
  // the throws below.
  struct Guard {
    png_structp* png;
    png_infop* info;
    ~Guard() { png_destroy_write_struct(png, info); }
  } guard{&png, &info};
  if (info == nullptr) throw std::runtime_error("libpng: no info struct");
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  // Row pointers into the pixel buffer, top row first. libpng only reads through them.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(pixels + y * stride);
  // libpng reports errors by longjmp; the jump lands here before any C++
  // object with a destructor is created below it.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng: encoding failed");
  // libpng passes each block of encoded output to this callback, which appends it to out through
  // the io pointer.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* sink = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        sink->insert(sink->end(), data, data + n);
      },
      nullptr);
  if (fast) {
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  // Writes the whole image from the row pointers set above, with no transformations.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return out;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // trunc discards whatever the file held before.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Reports the stream state after the write, so a failed or short write returns false.
  return static_cast<bool>(f);
}
