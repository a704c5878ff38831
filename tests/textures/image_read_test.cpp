// Reading species pictures: every PNG colour type, bit depth and interlacing
// into the RGBA pixels the file means, BMP and TGA of both row orders top
// row first, refusal of hostile or broken files before their image is
// allocated, file errors named by path, and the GL upload of a decoded
// picture through the capture.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "platform/largest_new.h"
#include "support/png_file.h"
#include "texture_fixture.h"
#include "textures/image_read.h"
#include "textures/image_texture.h"

namespace {

// A 1 × 1 image every refusal must leave as it was.
RgbaImage Sentinel() {
  RgbaImage image(1, 1);
  // Four different byte values fill the single pixel, so any write to it, or any resize or clear
  // of the image, stops it comparing equal to a fresh Sentinel().
  image.rgba = {1, 2, 3, 4};
  return image;
}

void ExpectSameImage(const RgbaImage& got, const RgbaImage& want) {
  // Sizes are asserted before the loop so the pixel walk never reads past a smaller image; ASSERT
  // returns from this helper only, and the first mismatched pixel ends the comparison with both
  // values printed.
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      const std::uint8_t* g = got.At(x, y);
      const std::uint8_t* w = want.At(x, y);
      // At(x, y) points at four bytes in R, G, B, A order; int{} makes each byte print as a number
      // rather than a character.
      ASSERT_TRUE(std::equal(g, g + 4, w)) << "pixel (" << x << ", " << y << "): got " << int{g[0]} << ' '
                                           << int{g[1]} << ' ' << int{g[2]} << ' ' << int{g[3]} << ", want "
                                           << int{w[0]} << ' ' << int{w[1]} << ' ' << int{w[2]} << ' ' << int{w[3]};
    }
}

RgbaImage Opaque(RgbaImage image) {
  // Every fourth byte from index 3 is alpha; forcing it to 255 gives what a format without alpha
  // should read back, e.g. bytes 1 2 3 4 become 1 2 3 255.
  for (std::size_t k = 3; k < image.rgba.size(); k += 4) image.rgba[k] = 255;
  return image;
}

// ---- PNG colour types ------------------------------------------------------

struct PngCase {
  // The name becomes the test's suffix through the instantiation's name generator, so it must be a
  // valid gtest name of letters, digits and underscores.
  const char* name;
  int width, height;
  PngLayout layout;
};

// Samples that differ from pixel to pixel and channel to channel, every
// one below 2^depth; 16-bit samples are 8-bit values times 257, so that
// narrowing them has one right answer.
std::vector<std::uint16_t> Samples(const PngCase& c) {
  const int channels = PngChannels(c.layout.colorType);
  const int depth = c.layout.bitDepth;
  // top bounds each sample: a palette image draws only indices below its entry count, depths 8 and
  // 16 draw from 0 to 255, and depths 1, 2 and 4 from 0 to 2^depth - 1.
  const unsigned top = c.layout.colorType == PNG_COLOR_TYPE_PALETTE
                           ? static_cast<unsigned>(c.layout.palette.size())
                           : (depth >= 8 ? 256u : 1u << depth);
  std::vector<std::uint16_t> s;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      for (int ch = 0; ch < channels; ++ch) {
        // Example for grey_2 (top 4): at x = 1, y = 2, ch = 0 the sum is 37 + 202 + 0 + 14 = 253,
        // and 253 % 4 = 1; at depth 16 with top 256 the same pixel gives 253, stored as 253 × 257
        // = 65021.
        const auto v = static_cast<std::uint16_t>((x * 37 + y * 101 + ch * 59 + x * y * 7) % top);
        s.push_back(depth == 16 ? static_cast<std::uint16_t>(v * 257) : v);
      }
  return s;
}

// What the samples mean as 8-bit RGBA, by the PNG format's rules: small
// grey samples scaled to the full range, palette entries and their tRNS
// alpha, a tRNS colour clear wherever the samples equal it.
RgbaImage Meaning(const PngCase& c, const std::vector<std::uint16_t>& s) {
  const PngLayout& l = c.layout;
  const int channels = PngChannels(l.colorType);
  // to8 undoes Samples: a 16-bit sample v × 257 has v as its high byte (65021 >> 8 = 253), and a
  // smaller depth stretches to 0..255, so depth 2 sample 1 becomes 255 / 3 = 85, depth 4 sample 7
  // becomes 1785 / 15 = 119, and depth 8 is unchanged.
  auto to8 = [&](std::uint16_t v) {
    if (l.bitDepth == 16) return static_cast<std::uint8_t>(v >> 8);
    return static_cast<std::uint8_t>(v * 255 / ((1 << l.bitDepth) - 1));
  };
  RgbaImage image(c.width, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const std::uint16_t* v = &s[(static_cast<std::size_t>(y) * c.width + x) * channels];
      std::uint8_t* p = image.At(x, y);
      switch (l.colorType) {
        case PNG_COLOR_TYPE_GRAY:
          p[0] = p[1] = p[2] = to8(v[0]);
          // The grey key is compared with the raw sample before widening, so with key 145 only
          // pixels whose sample is exactly 145 turn clear.
          p[3] = l.transparent && l.transparent->gray == v[0] ? 0 : 255;
          break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
          p[0] = p[1] = p[2] = to8(v[0]);
          p[3] = to8(v[1]);
          break;
        case PNG_COLOR_TYPE_PALETTE: {
          // Samples keeps every index below the palette size, so this lookup stays in range.
          const png_color& e = l.palette[v[0]];
          p[0] = e.red;
          p[1] = e.green;
          p[2] = e.blue;
          // A tRNS list may be shorter than the palette; indices past its end are opaque. With
          // palette_8_with_tRNS's {90, 0}, index 0 gets alpha 90, index 1 alpha 0 and indices 2 to
          // 6 alpha 255.
          p[3] = v[0] < l.paletteAlpha.size() ? l.paletteAlpha[v[0]] : 255;
          break;
        }
        // RGB and RGB-alpha land here: the colour key applies only when all three raw samples
        // match it, and then it overrides any alpha sample.
        default:
          for (int k = 0; k < 3; ++k) p[k] = to8(v[k]);
          p[3] = channels == 4 ? to8(v[3]) : 255;
          if (l.transparent && l.transparent->red == v[0] && l.transparent->green == v[1] &&
              l.transparent->blue == v[2]) {
            p[3] = 0;
          }
      }
    }
  return image;
}

// Entry i is red i*40+5, green 250-i*30, blue i*97, each cut to a byte modulo 256; entry 10 of the
// 11-entry palette is therefore 149, 206, 202.
std::vector<png_color> Palette(int n) {
  std::vector<png_color> p;
  for (int i = 0; i < n; ++i) {
    p.push_back(
        {static_cast<png_byte>(i * 40 + 5), static_cast<png_byte>(250 - i * 30), static_cast<png_byte>(i * 97)});
  }
  return p;
}

// Interlacing defaults to off; palette, tRNS list and colour key stay empty for WithPalette and
// WithKey to add.
PngLayout Layout(int colorType, int depth, bool interlaced = false) {
  PngLayout l;
  l.colorType = colorType;
  l.bitDepth = depth;
  l.interlaced = interlaced;
  return l;
}

// Takes the layout by value and returns the changed copy, so calls nest inside a case's
// initialiser; alpha gives tRNS values for the first palette entries only.
PngLayout WithPalette(PngLayout l, int entries, std::vector<std::uint8_t> alpha = {}) {
  l.palette = Palette(entries);
  l.paletteAlpha = std::move(alpha);
  return l;
}

// key is libpng's png_color_16, in the order index, red, green, blue, gray, so {0, 0, 0, 0, 145}
// keys grey 145 and {0, 145, 204, 7, 0} keys RGB 145, 204, 7.
PngLayout WithKey(PngLayout l, png_color_16 key) {
  l.transparent = key;
  return l;
}

// Cases come entirely from the parameter; the fixture adds no state.
class PngColourTypes : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngColourTypes, DecodeToTheRgbaTheSamplesMean) {
  const PngCase& c = GetParam();
  const std::vector<std::uint16_t> samples = Samples(c);
  const Bytes file = WritePngSamples(c.layout, c.width, c.height, samples);
  RgbaImage out;
  // DecodeImage reports success with an empty reason string; any text is the refusal, which the
  // assertion prints.
  ASSERT_EQ(DecodeImage(file, out), "");
  // The expected image is derived from the same samples that were written, so each case checks the
  // decoder against the format's rules rather than against stored pixels.
  ExpectSameImage(out, Meaning(c, samples));
}

// 9 × 7 puts pixels in every pass of the interlacing, some passes with a
// row or column fewer than others; odd widths leave packed rows part-used.
INSTANTIATE_TEST_SUITE_P(
    Files, PngColourTypes,
    ::testing::Values(
        PngCase{"grey_1", 9, 3, Layout(PNG_COLOR_TYPE_GRAY, 1)},
        PngCase{"grey_2", 5, 3, Layout(PNG_COLOR_TYPE_GRAY, 2)},
        PngCase{"grey_4", 5, 3, Layout(PNG_COLOR_TYPE_GRAY, 4)},
        PngCase{"grey_8", 5, 3, Layout(PNG_COLOR_TYPE_GRAY, 8)},
        PngCase{"grey_16", 5, 3, Layout(PNG_COLOR_TYPE_GRAY, 16)},
        PngCase{"grey_8_clear_colour", 5, 3, WithKey(Layout(PNG_COLOR_TYPE_GRAY, 8), {0, 0, 0, 0, 145})},
        PngCase{"grey_alpha_8", 5, 3, Layout(PNG_COLOR_TYPE_GRAY_ALPHA, 8)},
        PngCase{"grey_alpha_16", 5, 3, Layout(PNG_COLOR_TYPE_GRAY_ALPHA, 16)},
        PngCase{"palette_1", 9, 2, WithPalette(Layout(PNG_COLOR_TYPE_PALETTE, 1), 2)},
        PngCase{"palette_4_with_tRNS", 5, 3, WithPalette(Layout(PNG_COLOR_TYPE_PALETTE, 4), 11, {0, 128, 255, 17})},
        PngCase{"palette_8_with_tRNS", 5, 3, WithPalette(Layout(PNG_COLOR_TYPE_PALETTE, 8), 7, {90, 0})},
        PngCase{"rgb_8", 5, 3, Layout(PNG_COLOR_TYPE_RGB, 8)},
        PngCase{"rgb_8_clear_colour", 5, 3, WithKey(Layout(PNG_COLOR_TYPE_RGB, 8), {0, 145, 204, 7, 0})},
        PngCase{"rgb_16", 5, 3, Layout(PNG_COLOR_TYPE_RGB, 16)},
        PngCase{"rgba_8", 5, 3, Layout(PNG_COLOR_TYPE_RGB_ALPHA, 8)},
        PngCase{"rgba_16", 5, 3, Layout(PNG_COLOR_TYPE_RGB_ALPHA, 16)},
        PngCase{"interlaced_rgba_8", 9, 7, Layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, true)},
        PngCase{"interlaced_palette_2", 9, 7, WithPalette(Layout(PNG_COLOR_TYPE_PALETTE, 2, true), 4, {64})},
        PngCase{"one_pixel_interlaced", 1, 1, Layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, true)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Every format the program writes, both row orders ---------------------

struct WrittenCase {
  const char* name;
  // Turns a test picture into file bytes, so one test body covers every writer and option listed
  // below.
  std::function<Bytes(const RgbaImage&)> encode;
  // When false the format drops alpha, and the expected picture is the test picture made opaque.
  bool keepsAlpha;
};

class WrittenFormats : public ::testing::TestWithParam<WrittenCase> {};

// A file written from a picture reads back as that picture, top row first,
// whichever order the file keeps its rows in.
TEST_P(WrittenFormats, ReadBackAsThePictureTopRowFirst) {
  const WrittenCase& c = GetParam();
  // Widths 5 and 1 give 24-bit rows of 15 and 3 bytes, which BMP pads to 16 and 4, and heights of
  // 2 and 3 make a row-order mistake show as swapped rows.
  for (const auto& [w, h] : {std::pair{5, 3}, std::pair{1, 2}, std::pair{64, 2}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const RgbaImage picture = TestPicture(w, h);
    RgbaImage out;
    ASSERT_EQ(DecodeImage(c.encode(picture), out), "");
    ExpectSameImage(out, c.keepsAlpha ? picture : Opaque(picture));
  }
}

// TGA pixels stored right to left (descriptor bit 4): the writer's file of
// the mirrored picture, marked so.
Bytes TgaRightToLeft(const RgbaImage& picture, bool topLeft) {
  // Each pixel moves to column width-1-x, so reading the file right to left restores the original
  // order; with width 5, x = 0 lands at x = 4.
  RgbaImage mirrored(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) std::copy_n(picture.At(x, y), 4, mirrored.At(picture.width - 1 - x, y));
  Bytes file = EncodeTGA(mirrored, {32, false, topLeft});
  // Byte 17 is the TGA image descriptor; bit 0x10 marks pixels stored right to left, added to the
  // top-left flag the writer already set or left clear.
  file[17] |= 0x10;
  return file;
}

// The case names pair EncodeTGA's options with bits, run-length encoding and top-left origin, and
// EncodeBMP's with bits and top-down rows; the fast PNG is fed an opaque copy and is expected back
// opaque.
INSTANTIATE_TEST_SUITE_P(
    Files, WrittenFormats,
    ::testing::Values(
        WrittenCase{"png", [](const RgbaImage& p) { return EncodePNG(p); }, true},
        WrittenCase{"png_fast_rgb", [](const RgbaImage& p) { return EncodePNG(Opaque(p), PngSpeed::Fast); }, false},
        WrittenCase{"bmp_24_bottom_up", [](const RgbaImage& p) { return EncodeBMP(p, {24, false}); }, false},
        WrittenCase{"bmp_24_top_down", [](const RgbaImage& p) { return EncodeBMP(p, {24, true}); }, false},
        WrittenCase{"bmp_32_bottom_up", [](const RgbaImage& p) { return EncodeBMP(p, {32, false}); }, true},
        WrittenCase{"bmp_32_top_down", [](const RgbaImage& p) { return EncodeBMP(p, {32, true}); }, true},
        WrittenCase{"tga_24_bottom_left", [](const RgbaImage& p) { return EncodeTGA(p, {24, false, false}); }, false},
        WrittenCase{"tga_32_top_left", [](const RgbaImage& p) { return EncodeTGA(p, {32, false, true}); }, true},
        WrittenCase{"tga_24_rle_top_left", [](const RgbaImage& p) { return EncodeTGA(p, {24, true, true}); }, false},
        WrittenCase{"tga_32_rle_bottom_left", [](const RgbaImage& p) { return EncodeTGA(p, {32, true, false}); }, true},
        WrittenCase{"tga_right_to_left", [](const RgbaImage& p) { return TgaRightToLeft(p, false); }, true},
        WrittenCase{"tga_right_to_left_top", [](const RgbaImage& p) { return TgaRightToLeft(p, true); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- BMP kinds beyond the writer's ----------------------------------------

void Put32(Bytes& b, std::uint32_t v) {
  // Writes v least significant byte first, as BMP fields are stored: 0x12345678 goes out as 78 56
  // 34 12.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A bottom-up BMP: info header (56 bytes when an alpha mask is among
// `masks`), the masks of a BI_BITFIELDS file, the palette as B, G, R, 0
// entries, then `rows` as given.
Bytes Bmp(int width, int height, int bits, const std::vector<std::uint32_t>& masks, const Bytes& palette,
          const Bytes& rows) {
  // With four masks they become the last 16 bytes of a 56-byte info header (40 + 16), so they add
  // nothing to the offset below; with three or none they follow a 40-byte header and count toward
  // the pixel offset.
  const std::uint32_t header = masks.size() == 4 ? 56 : 40;
  Bytes f = {'B', 'M'};
  // offset is where the rows start: 14 bytes of file header, the info header, masks outside it and
  // the palette; for palette_4_bits that is 14 + 40 + 0 + 12 = 66, and for bitfields_32_with_alpha
  // 14 + 56 = 70.
  const std::uint32_t offset = 14 + header + (header == 40 ? static_cast<std::uint32_t>(masks.size()) * 4 : 0) +
                               static_cast<std::uint32_t>(palette.size());
  Put32(f, offset + static_cast<std::uint32_t>(rows.size()));
  Put32(f, 0);
  Put32(f, offset);
  Put32(f, header);
  Put32(f, static_cast<std::uint32_t>(width));
  // A positive height marks the rows as bottom-up, so `rows` must list the bottom row first.
  Put32(f, static_cast<std::uint32_t>(height));
  // Planes is the two-byte value 1, then bits per pixel takes two bytes as well.
  f.push_back(1);
  f.push_back(0);
  f.push_back(static_cast<std::uint8_t>(bits));
  f.push_back(0);
  // Compression 3 is BI_BITFIELDS, 0 is uncompressed BI_RGB.
  Put32(f, masks.empty() ? 0 : 3);
  Put32(f, static_cast<std::uint32_t>(rows.size()));
  // Horizontal and vertical resolution, in pixels per metre.
  Put32(f, 2835);
  Put32(f, 2835);
  // Colours used counts palette entries of four bytes each; the important-colours field after it
  // stays 0.
  Put32(f, static_cast<std::uint32_t>(palette.size() / 4));
  Put32(f, 0);
  for (std::uint32_t m : masks) Put32(f, m);
  f.insert(f.end(), palette.begin(), palette.end());
  f.insert(f.end(), rows.begin(), rows.end());
  return f;
}

struct BmpKindCase {
  const char* name;
  Bytes file;
  int width, height;
  // Each case spells out the flip, since the BMP rows it builds are stored bottom row first.
  Bytes rgba;  // top row first
};

class BmpKinds : public ::testing::TestWithParam<BmpKindCase> {};

TEST_P(BmpKinds, DecodeToRgba) {
  const BmpKindCase& c = GetParam();
  RgbaImage out;
  ASSERT_EQ(DecodeImage(c.file, out), "");
  RgbaImage want(c.width, c.height);
  want.rgba = c.rgba;
  ExpectSameImage(out, want);
}

// In palette_4_bits the first stored row is the bottom one: 0x21 0x00 gives indices 2, 1, 0 high
// nibble first, padded from 2 to 4 bytes, and index 0 (B 10, G 20, R 30) reads as 30 20 10. In
// high_colour_555, 0x021F holds blue 31 and green 16, expected as 255 and 132. In
// bitfields_32_with_alpha the bytes 77 11 22 33 form 0x21160B4D, whose masks give red 11, green
// 22, blue 33 and alpha 77.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpKinds,
    ::testing::Values(
        // Indices 0 1 2 over 2 1 0, packed two to a byte, rows padded.
        BmpKindCase{"palette_4_bits",
                    Bmp(3, 2, 4, {}, {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0},
                        {0x21, 0x00, 0, 0, 0x01, 0x20, 0, 0}),
                    3, 2,
                    {30, 20, 10, 255, 60, 50, 40, 255, 90, 80, 70, 255,    // top: 0 1 2
                     90, 80, 70, 255, 60, 50, 40, 255, 30, 20, 10, 255}},  // bottom: 2 1 0
        // 5-5-5: full red, then green 16 of 31 with full blue.
        BmpKindCase{"high_colour_555", Bmp(2, 1, 16, {}, {}, {0x00, 0x7C, 0x1F, 0x02}), 2, 1,
                    {255, 0, 0, 255, 0, 132, 255, 255}},
        // Masks in an unusual order, alpha among them.
        BmpKindCase{"bitfields_32_with_alpha",
                    Bmp(1, 1, 32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, {}, {77, 11, 22, 33}), 1, 1,
                    {11, 22, 33, 77}},
        // A fourth byte that is zero throughout was left reserved.
        BmpKindCase{"plain_32_reserved_byte",
                    Bmp(2, 1, 32, {}, {}, {1, 2, 3, 0, 4, 5, 6, 0}), 2, 1, {3, 2, 1, 255, 6, 5, 4, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Refusals ---------------------------------------------------------------

Bytes SmallPng() { return EncodePNG(TestPicture(6, 5)); }

// The 6 × 5 PNG keeps its own small pixel data while its header claims w × h, so each size refusal
// must come from the header alone.
Bytes PngSized(std::uint32_t w, std::uint32_t h) { return WithPngSize(SmallPng(), w, h); }

Bytes WithBrokenCrc(const char* chunk) {
  Bytes f = SmallPng();
  const std::size_t at = PngChunkAt(f, chunk);
  // A chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so at + 8 + length is
  // the CRC's first byte; flipping one bit there leaves the data intact but the checksum wrong.
  f[at + 8 + PngChunkLength(f, at)] ^= 0x40;
  return f;
}

Bytes TgaHeader(std::uint8_t type, int w, int h, int bits) {
  // The 18-byte TGA header: ID length, colour map type, image type (2 uncompressed, 10 run-length
  // true colour), five colour map bytes, four origin bytes, then width and height low byte first,
  // bits per pixel and descriptor; no pixel data follows, so each case is refused on its header.
  return {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
          static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(bits), 0};
}

struct RefusalCase {
  const char* name;
  std::function<Bytes()> file;
  // For example "PNG: ..." accepts any reason that starts "PNG: " and has at least one more
  // character.
  std::string reason;  // the whole reason, or its start when it ends in "..."
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// Each file is refused with its reason on one line, the output image is
// left as it was, and no block near the size the header claims was
// allocated.
TEST_P(Refusals, NameTheFaultAndAllocateNoImage) {
  const RefusalCase& c = GetParam();
  const Bytes file = c.file();
  RgbaImage out = Sentinel();
  // LargestNew tracks the largest single allocation since this reset, so the check below covers
  // only the decode.
  ResetLargestNew();
  const std::string reason = DecodeImage(file, out);
  // The bound is 1 MiB while a 100000 × 100000 RGBA image would need 40,000,000,000 bytes, so each
  // size check must run before any buffer for the image is made.
  EXPECT_LT(LargestNew(), std::size_t{1} << 20);
  if (c.reason.ends_with("...")) {
    EXPECT_TRUE(reason.starts_with(c.reason.substr(0, c.reason.size() - 3))) << reason;
    // Requires text past the prefix, so a bare "PNG: " with no cause fails.
    EXPECT_GT(reason.size(), c.reason.size() - 3) << reason;
  } else {
    EXPECT_EQ(reason, c.reason);
  }
  EXPECT_EQ(reason.find('\n'), std::string::npos);
  ExpectSameImage(out, Sentinel());
}

// Traced limits: 4097 × 4096 = 16,781,312 pixels passes the 8192 side check but exceeds
// 16,777,216; 8192 × 2048 equals that pixel bound exactly and is refused only because the small
// file cannot hold so many pixels; bmp_wide carries 27000 = 9000 × 3 bytes, a full row, so its
// refusal rests on the width alone.
INSTANTIATE_TEST_SUITE_P(
    Files, Refusals,
    ::testing::Values(
        RefusalCase{"empty", [] { return Bytes{}; }, "empty file"},
        RefusalCase{"text", [] { return Bytes{'b', 'a', 'r', 'k', '\n'}; }, "not a PNG, BMP or TGA image"},
        RefusalCase{"png_signature_alone",
                    [] {
                      Bytes f = SmallPng();
                      // Keeps only the 8-byte PNG signature, so the file ends before IHDR.
                      f.resize(8);
                      return f;
                    },
                    "PNG: ..."},
        RefusalCase{"png_100000_squared", [] { return PngSized(100000, 100000); },
                    "PNG: 100000 × 100000 pixels is larger than 8192 on a side"},
        RefusalCase{"png_wide", [] { return PngSized(40000, 3); },
                    "PNG: 40000 × 3 pixels is larger than 8192 on a side"},
        RefusalCase{"png_too_many_pixels", [] { return PngSized(4097, 4096); },
                    "PNG: 4097 × 4096 pixels is more than 16777216 pixels"},
        RefusalCase{"png_more_than_its_bytes_hold", [] { return PngSized(8192, 2048); },
                    "PNG: 8192 × 2048 pixels cannot come from a file of " + std::to_string(SmallPng().size()) +
                        " bytes"},
        RefusalCase{"png_zero_width", [] { return PngSized(0, 5); }, "PNG: ..."},
        RefusalCase{"png_header_crc", [] { return WithBrokenCrc("IHDR"); }, "PNG: IHDR: CRC error"},
        RefusalCase{"png_data_crc", [] { return WithBrokenCrc("IDAT"); }, "PNG: IDAT: CRC error"},
        RefusalCase{"png_cut_in_data",
                    [] {
                      Bytes f = SmallPng();
                      // Keeps IDAT's length and type and 12 bytes after them, cutting the file
                      // inside that chunk.
                      f.resize(PngChunkAt(f, "IDAT") + 20);
                      return f;
                    },
                    "PNG: ..."},
        RefusalCase{"bmp_wide", [] { return Bmp(9000, 1, 24, {}, {}, Bytes(27000, 0)); },
                    "BMP: 9000 × 1 pixels is larger than 8192 on a side"},
        RefusalCase{"bmp_cut",
                    [] {
                      Bytes f = EncodeBMP(TestPicture(8, 8));
                      // The file is cut to 100 bytes, well short of the data its 8 × 8 header
                      // promises.
                      f.resize(100);
                      return f;
                    },
                    "BMP: truncated, malformed or of a kind not read"},
        RefusalCase{"tga_wide_rle", [] { return TgaHeader(10, 9000, 2, 32); },
                    "TGA: 9000 × 2 pixels is larger than 8192 on a side"},
        RefusalCase{"tga_zero_height", [] { return TgaHeader(2, 5, 0, 24); }, "TGA: 5 × 0 pixels is an empty image"},
        RefusalCase{"tga_16_bits", [] { return TgaHeader(2, 2, 2, 16); },
                    "TGA: 16 bits per pixel is not read (24 or 32)"},
        RefusalCase{"tga_short_header", [] { return Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0}; },
                    "TGA: file ends inside its header"},
        RefusalCase{"tga_image_id",
                    [] {
                      Bytes f = EncodeTGA(TestPicture(2, 2));
                      // Byte 0 of a TGA header is the image ID length; 1 claims a one-byte ID
                      // field, a kind the reader refuses.
                      f[0] = 1;
                      return f;
                    },
                    "TGA: only files without an image ID, colour map or origin offset are read"},
        RefusalCase{"tga_pixels_cut",
                    [] {
                      Bytes f = EncodeTGA(TestPicture(4, 4));
                      f.pop_back();
                      return f;
                    },
                    "TGA: could not read image data"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file cut short anywhere in its image data is refused, never read as
// part of a picture; cut after the data (in or before the end chunk) it is
// refused or read whole.
TEST(ImageRead, TruncatedPngIsRefusedOrWhole) {
  // Two files: the writer's own 7 × 5 PNG, and an interlaced 4-bit grey 9 × 7 built from Samples.
  for (const Bytes& whole : {EncodePNG(TestPicture(7, 5)),
                             WritePngSamples(Layout(PNG_COLOR_TYPE_GRAY, 4, true), 9, 7,
                                             Samples({"", 9, 7, Layout(PNG_COLOR_TYPE_GRAY, 4, true)}))}) {
    RgbaImage full;
    ASSERT_EQ(DecodeImage(whole, full), "");
    // Every cut before the IEND chunk must be refused; cuts inside IEND may be refused or read,
    // but only whole.
    const std::size_t end = PngChunkAt(whole, "IEND");
    for (std::size_t n = 0; n < whole.size(); ++n) {
      SCOPED_TRACE("cut to " + std::to_string(n) + " of " + std::to_string(whole.size()) + " bytes");
      RgbaImage cut = Sentinel();
      // std::span(whole).first(n) hands over the first n bytes without a copy, for each n from 0
      // to one byte short of the whole file.
      const std::string reason = DecodeImage(std::span(whole).first(n), cut);
      if (n < end) {
        EXPECT_NE(reason, "");
      }
      if (reason.empty()) {
        // An accepted cut file must decode to exactly the uncut image, never to part of one.
        ExpectSameImage(cut, full);
      } else {
        ExpectSameImage(cut, Sentinel());
      }
    }
  }
}

// Interlaced 16-bit images are read right or, where the libpng in use
// misreads them, refused with the way out; never read wrong.
TEST(ImageRead, InterlacedSixteenBitIsReadRightOrRefused) {
  // Interlaced 16-bit grey at 9 × 7 and RGBA at 8 × 8; the expected pixels come from Meaning as in
  // the parameterised PNG tests.
  for (const PngCase& c : {PngCase{"", 9, 7, Layout(PNG_COLOR_TYPE_GRAY, 16, true)},
                           PngCase{"", 8, 8, Layout(PNG_COLOR_TYPE_RGB_ALPHA, 16, true)}}) {
    const std::vector<std::uint16_t> samples = Samples(c);
    RgbaImage out = Sentinel();
    const std::string reason = DecodeImage(WritePngSamples(c.layout, c.width, c.height, samples), out);
    // Either outcome passes, but a refusal must carry exactly this message and leave the image
    // untouched.
    if (reason.empty()) {
      ExpectSameImage(out, Meaning(c, samples));
    } else {
      EXPECT_EQ(reason,
                "PNG: interlaced 16-bit images are misread by this libpng; save it without interlacing or with "
                "8-bit samples");
      ExpectSameImage(out, Sentinel());
    }
  }
}

TEST(ImageRead, SixteenBitSamplesWithoutGammaAreNarrowedNotRecoded) {
  // Mid grey in 16 bits is mid grey in 8, not taken as linear light.
  const Bytes file = WritePngSamples(Layout(PNG_COLOR_TYPE_GRAY, 16), 2, 1, {0x8000, 0x4000});
  RgbaImage out;
  ASSERT_EQ(DecodeImage(file, out), "");
  // 0x8000's high byte is 0x80 = 128 and 0x4000's is 64; the ±1 tolerance also admits rounding
  // 32768 × 255 / 65535 = 127.5 to either neighbour.
  EXPECT_NEAR(out.rgba[0], 128, 1);
  EXPECT_NEAR(out.rgba[4], 64, 1);
}

TEST(ImageRead, LargestImageWithinTheBoundsIsRead) {
  // 8192 × 2048 grey pixels, one colour: a file of a few KB within what
  // deflate's data can describe.
  const int w = kMaxImageSide, h = static_cast<int>(kMaxImagePixels / kMaxImageSide);
  // With the bounds the refusals name, 8192 on a side and 16,777,216 pixels, h is 2048; every
  // 1-bit sample is 1.
  const Bytes file = WritePngSamples(Layout(PNG_COLOR_TYPE_GRAY, 1), w, h,
                                     std::vector<std::uint16_t>(static_cast<std::size_t>(w) * h, 1));
  RgbaImage out;
  ASSERT_EQ(DecodeImage(file, out), "");
  EXPECT_EQ(out.width, w);
  EXPECT_EQ(out.height, h);
  // 16,777,216 pixels at four bytes each is 67,108,864 bytes.
  EXPECT_EQ(out.rgba.size(), static_cast<std::size_t>(kMaxImagePixels) * 4);
  // A 1-bit grey sample of 1 widens to 255 in R, G and B, and with no tRNS alpha is 255 too, so
  // every byte must be 255.
  EXPECT_EQ(std::count(out.rgba.begin(), out.rgba.end(), 255), static_cast<std::ptrdiff_t>(out.rgba.size()));
}

// ---- Files ----------------------------------------------------------------

class ImageFile : public TextureTest {};

TEST_F(ImageFile, ReadsTheFileAndNamesItInEveryError) {
  const RgbaImage picture = TestPicture(5, 4);
  RgbaImage out;
  // Write stores the bytes in the fixture's folder and its result is used as the path to read.
  ASSERT_EQ(ReadImageFile(Write("bark.png", EncodePNG(picture)), out), "");
  ExpectSameImage(out, picture);

  Bytes bad = EncodePNG(picture);
  // Halving the file cuts it before its end, so the reason comes from the PNG decoder, behind the
  // path.
  bad.resize(bad.size() / 2);
  const std::string cut = Write("birch.png", bad);
  const std::string folder = Path("leaves");
  std::filesystem::create_directory(folder);
  const std::string missing = Path("missing.tga");
  // Each reason is a prefix: the first two end in the system's error text for ENOENT and EISDIR,
  // and the cut file's ends with ": ", which must be followed by the decoder's cause.
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {missing, missing + ": cannot read: No such file or directory"},
      {folder, folder + ": cannot read: Is a directory"},
      {cut, cut + ": PNG: "},
      {Write("notes.txt", {'o', 'a', 'k'}), Path("notes.txt") + ": not a PNG, BMP or TGA image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    RgbaImage kept = Sentinel();
    const std::string reason = ReadImageFile(c.path, kept);
    EXPECT_TRUE(reason.starts_with(c.reason)) << reason;
    // A prefix ending in ": " demands at least one more character, so the decoder's own cause has
    // to follow it.
    EXPECT_GE(reason.size(), c.reason.size() + (c.reason.ends_with(": ") ? 1 : 0)) << reason;
    // Only the pixel bytes are compared, and they must survive every failure.
    EXPECT_EQ(kept.rgba, Sentinel().rgba);
  }
}

TEST_F(ImageFile, FileLargerThanTheBoundIsRefusedUnread) {
  // A sparse file: it takes no disk, and reading it whole would take 256 MiB.
  const std::string path = Path("huge.png");
  {
    // The real PNG goes first, then ftruncate extends the file one byte past the bound, leaving a
    // hole that takes no disk.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const Bytes head = SmallPng();
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxImageFileBytes) + 1), 0);
    ::close(fd);
  }
  RgbaImage out = Sentinel();
  ResetLargestNew();
  // The reason names the file's size and the bound, so the size is checked from the file before
  // its bytes are read.
  EXPECT_EQ(ReadImageFile(path, out),
            path + ": file of " + std::to_string(kMaxImageFileBytes + 1) + " bytes is larger than " +
                std::to_string(kMaxImageFileBytes) + " bytes");
  // Nothing of 1 MiB or more was allocated, so the file's contents were never loaded.
  EXPECT_LT(LargestNew(), std::size_t{1} << 20);
  EXPECT_EQ(out.rgba, Sentinel().rgba);
}

// ---- Upload ---------------------------------------------------------------

struct UploadCase {
  const char* name;
  int width, height;
  GLint minFilter, magFilter;
  // True exactly when minFilter is one of the mipmap filters, so a chain is expected.
  bool mipmaps;
};

class ImageUpload : public TextureTest, public ::testing::WithParamInterface<UploadCase> {};

// The picture goes up at its own size, bottom row first, as GL_RGBA, with
// the filters in force, GL_REPEAT and the unpack state of the other
// loaders; a mipmap filter adds the chain, built from the same rows after
// the base image.
TEST_P(ImageUpload, BottomRowFirstWithTheFiltersInForce) {
  const UploadCase& c = GetParam();
  // GL_Min_Filter and GL_Mag_Filter are the globals the upload reads for its filters.
  GL_Min_Filter = c.minFilter;
  GL_Mag_Filter = c.magFilter;
  // Unpack state is set to other values first; the checks below require alignment 4 and row length
  // and skips 0 after the upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
  const RgbaImage picture = TestPicture(c.width, c.height);

  const GLuint name = UploadImageTexture(picture);
  ASSERT_NE(name, 0u);
  // The new texture is left bound and GL_TEXTURE_2D enabled.
  EXPECT_EQ(CapturedBoundTexture(), name);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  const CapturedTexture* tex = CapturedTextureInfo(name);
  ASSERT_NE(tex, nullptr);
  ASSERT_TRUE(tex->hasImage);
  EXPECT_EQ(tex->width, c.width);
  EXPECT_EQ(tex->height, c.height);
  EXPECT_EQ(tex->internalFormat, static_cast<GLint>(GL_RGBA));
  EXPECT_EQ(tex->format, static_cast<GLenum>(GL_RGBA));
  EXPECT_EQ(tex->type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
  EXPECT_EQ(tex->pixels, Rows(picture, true, false, 4));
  EXPECT_EQ(tex->params.at(GL_TEXTURE_MIN_FILTER), c.minFilter);
  EXPECT_EQ(tex->params.at(GL_TEXTURE_MAG_FILTER), c.magFilter);
  EXPECT_EQ(tex->params.at(GL_TEXTURE_WRAP_S), static_cast<GLint>(GL_REPEAT));
  EXPECT_EQ(tex->params.at(GL_TEXTURE_WRAP_T), static_cast<GLint>(GL_REPEAT));
  const auto store = CapturedState().pixelStore;
  EXPECT_EQ(store.at(GL_UNPACK_ALIGNMENT), 4);
  EXPECT_EQ(store.at(GL_UNPACK_ROW_LENGTH), 0);
  EXPECT_EQ(store.at(GL_UNPACK_SKIP_ROWS), 0);
  EXPECT_EQ(store.at(GL_UNPACK_SKIP_PIXELS), 0);

  EXPECT_EQ(CallCount("glTexImage2D"), 1);
  EXPECT_EQ(tex->mipmaps, c.mipmaps);
  EXPECT_EQ(CallCount("gluBuild2DMipmaps"), c.mipmaps ? 1 : 0);
  if (c.mipmaps) {
    // A full chain halves the larger side down to 1, so the level count is that side's bit width:
    // 8 × 4 gives 4 levels (8, 4, 2, 1), 6 × 3 gives 3, and both 3 × 3 and 2 × 2 give 2.
    EXPECT_EQ(tex->levels, std::bit_width(static_cast<unsigned>(std::max(c.width, c.height))));
    const CapturedCall* mip = LastCall("gluBuild2DMipmaps");
    ASSERT_NE(mip, nullptr);
    // Arguments are counted from 0 in gluBuild2DMipmaps's order (target, internal format, width,
    // height, format, type, data), so 1 to 4 are internal format, width, height and format.
    EXPECT_EQ(mip->arg(1), GL_RGBA);
    EXPECT_EQ(mip->arg(2), c.width);
    EXPECT_EQ(mip->arg(3), c.height);
    EXPECT_EQ(mip->arg(4), GL_RGBA);
    const auto& log = CaptureLog();
    const auto at = [&](const char* call) {
      return std::find_if(log.begin(), log.end(),
                          [&](const CapturedCall& k) { return std::strcmp(k.name, call) == 0; });
    };
    // at finds each call's first entry in the log; the base image must be specified before the
    // chain is built.
    EXPECT_LT(at("glTexImage2D"), at("gluBuild2DMipmaps"));
  } else {
    EXPECT_EQ(tex->levels, 1);
  }
}

// Every mipmap minifying filter appears once, and 1 × 7, 6 × 3 and 3 × 3 have sides that are not
// powers of two.
INSTANTIATE_TEST_SUITE_P(
    Filters, ImageUpload,
    ::testing::Values(UploadCase{"linear_5x3", 5, 3, GL_LINEAR, GL_LINEAR, false},
                      UploadCase{"nearest_1x7", 1, 7, GL_NEAREST, GL_NEAREST, false},
                      UploadCase{"linear_mipmap_linear_8x4", 8, 4, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true},
                      UploadCase{"nearest_mipmap_nearest_6x3", 6, 3, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, true},
                      UploadCase{"linear_mipmap_nearest_3x3", 3, 3, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, true},
                      UploadCase{"nearest_mipmap_linear_2x2", 2, 2, GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, true}),
    [](const auto& info) { return std::string(info.param.name); });

class ImageTexture : public TextureTest {};

TEST_F(ImageTexture, EachUploadIsANewTexture) {
  const RgbaImage a = TestPicture(2, 2), b = TestPicture(3, 1);
  // Two uploads of different sizes: the names must differ, the second is left bound, and the first
  // texture keeps its own pixels.
  const GLuint first = UploadImageTexture(a);
  const GLuint second = UploadImageTexture(b);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(CapturedBoundTexture(), second);
  EXPECT_EQ(CapturedTextureInfo(first)->pixels, Rows(a, true, false, 4));
  EXPECT_EQ(CapturedTextureInfo(second)->width, 3);
}

TEST_F(ImageTexture, ImageWithoutPixelsMakesNoTexture) {
  // lying claims 4 × 4 but holds 63 bytes instead of 64; neither it nor a default-built image may
  // reach GL.
  RgbaImage lying(4, 4);
  lying.rgba.resize(4 * 4 * 4 - 1);
  for (const RgbaImage& image : {RgbaImage{}, lying}) {
    EXPECT_EQ(UploadImageTexture(image), 0u);
  }
  // An empty log means no GL call at all was made for either image.
  EXPECT_TRUE(CaptureLog().empty());
}

}  // namespace
