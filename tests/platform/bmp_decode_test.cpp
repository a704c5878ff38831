// BMP decoding: every depth and compression the loader accepts, the layout
// of the decoded rows, and refusal of truncated, malformed and hostile files.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bmp_decode.h"

#include "largest_new.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of v little-endian at offset at, dropping higher bits; b must already
// hold two bytes there, since nothing grows it.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Writes v as four little-endian bytes, e.g. 0x0A0B0C0D becomes 0D 0C 0B 0A; the four bytes must
// already exist.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Describes a BMP file; Build() lays it out as a writer would.
struct BmpBuilder {
  // A value of 12 selects the core layout, with 16-bit width and height and 3-byte palette
  // entries; any other value gets 32-bit fields, and values above 40 also carry the masks inside
  // the header.
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::uint32_t clrUsed = 0;
  // Written inside the header when headerSize is over 40, as many as fit, or as three trailing
  // dwords after a 40-byte header when compression is 3, zero-filled if fewer are given.
  std::vector<std::uint32_t> masks;        // R, G, B (, A) for BI_BITFIELDS
  std::vector<std::array<std::uint8_t, 3>> palette;  // B, G, R
  Bytes pixels;
  // When empty, the offset is the position right after the palette, where Build puts the pixels.
  std::optional<std::uint32_t> offBits;    // overrides the computed offset

  // Lays out the file header, info header, optional masks, palette and pixels in that order. The
  // offset and size fields of the file header are patched only after the later parts are appended,
  // because both depend on them.
  Bytes Build() const {
    // Starts all zero, so fields the builder never sets, such as the resolution, stay zero.
    Bytes f(14 + headerSize, 0);
    f[0] = 'B';
    f[1] = 'M';
    const std::size_t h = 14;
    Put32(f, h, headerSize);
    // Core fields keep only 16 bits, so a negative height is stored as its two's complement low
    // half.
    if (headerSize == 12) {
      Put16(f, h + 4, static_cast<std::uint32_t>(width));
      Put16(f, h + 6, static_cast<std::uint32_t>(height));
      Put16(f, h + 8, planes);
      Put16(f, h + 10, bitCount);
    } else {
      Put32(f, h + 4, static_cast<std::uint32_t>(width));
      Put32(f, h + 8, static_cast<std::uint32_t>(height));
      Put16(f, h + 12, planes);
      Put16(f, h + 14, bitCount);
      Put32(f, h + 16, compression);
      Put32(f, h + 20, sizeImage);
      Put32(f, h + 32, clrUsed);
      if (headerSize > 40) {
        // The bound stops at the header's end: a 108-byte header takes all four masks, ending at
        // byte 56 of the header.
        for (std::size_t i = 0; i < masks.size() && 40 + 4 * i + 4 <= headerSize; ++i) Put32(f, h + 40 + 4 * i, masks[i]);
      }
    }
    // Only three masks follow a 40-byte header, even when masks holds an alpha mask.
    if (headerSize == 40 && compression == 3) {
      for (std::size_t i = 0; i < 3; ++i) {
        f.resize(f.size() + 4);
        Put32(f, f.size() - 4, i < masks.size() ? masks[i] : 0);
      }
    }
    for (const auto& c : palette) {
      f.insert(f.end(), c.begin(), c.end());
      // Core palette entries are 3 bytes; other headers use 4, with a zero fourth byte.
      if (headerSize != 12) f.push_back(0);
    }
    // Computed before the pixels go in, so with no palette and a 40-byte header it is 14 + 40 =
    // 54.
    Put32(f, 10, offBits.value_or(static_cast<std::uint32_t>(f.size())));
    f.insert(f.end(), pixels.begin(), pixels.end());
    Put32(f, 2, static_cast<std::uint32_t>(f.size()));
    return f;
  }
};

// Entries whose blue, green and red bytes differ (i = 1 gives 17, 18, 19), so swapped channels
// show; the uint8 cast wraps, repeating values every 16 entries.
std::vector<std::array<std::uint8_t, 3>> Grey(int n) {
  std::vector<std::array<std::uint8_t, 3>> p;
  for (int i = 0; i < n; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 16 + 1);
    p.push_back({v, static_cast<std::uint8_t>(v + 1), static_cast<std::uint8_t>(v + 2)});
  }
  return p;
}

// One valid file and the stride, row order and channel masks the decoder must report for it.
struct LayoutCase {
  std::string name;
  BmpBuilder bmp;
  std::uint32_t stride;
  bool topDown;
  std::uint32_t red, green, blue, alpha;
};

class BmpLayout : public ::testing::TestWithParam<LayoutCase> {};

// Uncompressed files of every depth come back with the file's rows, in file
// order, at the stride of the padded row, with the channel layout named.
TEST_P(BmpLayout, RowsStayInFileOrderWithPaddedStride) {
  const LayoutCase& c = GetParam();
  const Bytes file = c.bmp.Build();
  DecodedDib dib;
  ASSERT_TRUE(DecodeBMP(file, dib));
  EXPECT_EQ(dib.width, c.bmp.width);
  // The reported height is positive: a top-down file stored with height -2 decodes to height 2
  // with topDown set.
  EXPECT_EQ(dib.height, c.topDown ? -c.bmp.height : c.bmp.height);
  EXPECT_EQ(dib.topDown, c.topDown);
  EXPECT_EQ(dib.bitCount, c.bmp.bitCount);
  EXPECT_EQ(dib.stride, c.stride);
  // The bytes must match the file's exactly, so the decoder neither flips rows nor strips padding.
  EXPECT_EQ(dib.bits, c.bmp.pixels);
  EXPECT_EQ(dib.redMask, c.red);
  EXPECT_EQ(dib.greenMask, c.green);
  EXPECT_EQ(dib.blueMask, c.blue);
  EXPECT_EQ(dib.alphaMask, c.alpha);
  if (c.bmp.bitCount <= 8) {
    // The palette is always widened to 2^bitCount entries, however few the file holds.
    ASSERT_EQ(dib.colors.size(), 1u << c.bmp.bitCount);
    for (std::size_t i = 0; i < c.bmp.palette.size(); ++i) {
      EXPECT_EQ(dib.colors[i].blue, c.bmp.palette[i][0]);
      EXPECT_EQ(dib.colors[i].green, c.bmp.palette[i][1]);
      EXPECT_EQ(dib.colors[i].red, c.bmp.palette[i][2]);
    }
  } else {
    EXPECT_TRUE(dib.colors.empty());
  }
}

// i * 7 + 3 with an odd step yields 256 distinct bytes before repeating, so a row placed at the
// wrong offset is caught.
Bytes Seq(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

// The caller gives the pixel byte count, which must equal stride times rows for a valid file;
// depths up to 8 get a full palette.
BmpBuilder Make(std::uint32_t header, std::int32_t w, std::int32_t h, std::uint16_t bits, std::size_t bytes) {
  BmpBuilder s;
  s.headerSize = header;
  s.width = w;
  s.height = h;
  s.bitCount = bits;
  s.pixels = Seq(bytes);
  if (bits <= 8) s.palette = Grey(1 << bits);
  return s;
}

std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> v;
  // Strides round the row up to 4 bytes: 9 one-bit pixels take 2 bytes, giving 4; 5 nibbles take
  // 3, giving 4; 5 bytes give 8; 3 RGB pixels take 9, giving 12.
  v.push_back({"mono_9x2", Make(40, 9, 2, 1, 8), 4, false, 0, 0, 0, 0});
  v.push_back({"nibbles_5x3", Make(40, 5, 3, 4, 12), 4, false, 0, 0, 0, 0});
  v.push_back({"bytes_5x2", Make(40, 5, 2, 8, 16), 8, false, 0, 0, 0, 0});
  // Uncompressed 16-bit reports the 5-5-5 masks and 32-bit the 8-8-8 masks with no alpha; other
  // depths report zero masks.
  v.push_back({"rgb555_3x2", Make(40, 3, 2, 16, 16), 8, false, 0x7C00, 0x03E0, 0x001F, 0});
  v.push_back({"bgr_3x2", Make(40, 3, 2, 24, 24), 12, false, 0, 0, 0, 0});
  v.push_back({"bgra_2x2", Make(40, 2, 2, 32, 16), 8, false, 0xFF0000, 0xFF00, 0xFF, 0});
  v.push_back({"core_bgr_2x2", Make(12, 2, 2, 24, 16), 8, false, 0, 0, 0, 0});
  v.push_back({"core_bytes_4x1", Make(12, 4, 1, 8, 4), 4, false, 0, 0, 0, 0});
  v.push_back({"v5_bgr_4x4", Make(124, 4, 4, 24, 48), 12, false, 0, 0, 0, 0});
  // A negative height marks the file top-down; the 24 bytes are still two 12-byte rows.
  v.push_back({"topdown_bgr_3x2", Make(40, 3, -2, 24, 24), 12, true, 0, 0, 0, 0});

  // BI_BITFIELDS after a 40-byte header: the masks sit as three dwords before the pixels, and 2
  // pixels of 2 bytes fill a 4-byte stride.
  LayoutCase rgb565{"rgb565_bitfields_2x2", Make(40, 2, 2, 16, 8), 4, false, 0xF800, 0x07E0, 0x001F, 0};
  rgb565.bmp.compression = 3;
  rgb565.bmp.masks = {0xF800, 0x07E0, 0x001F};
  v.push_back(rgb565);

  // The 108-byte header carries all four masks, alpha included, and the decoder reports them as
  // written.
  LayoutCase v4{"v4_rgba_bitfields_2x1", Make(108, 2, 1, 32, 8), 8, false, 0xFF, 0xFF00, 0xFF0000, 0xFF000000};
  v4.bmp.compression = 3;
  v4.bmp.masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
  v.push_back(v4);

  // With clrUsed 3 the file holds only three entries, so the decoder must find the pixels right
  // after them.
  LayoutCase shortPalette{"palette_of_3_entries", Make(40, 4, 1, 8, 4), 4, false, 0, 0, 0, 0};
  shortPalette.bmp.palette = Grey(3);
  shortPalette.bmp.clrUsed = 3;
  v.push_back(shortPalette);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpLayout, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return info.param.name; });

// Entries past clrUsed come back zero: index 3 and index 255 are black.
TEST(BmpDecode, ShortPaletteIsPaddedWithBlack) {
  BmpBuilder s = Make(40, 4, 1, 8, 4);
  s.palette = Grey(3);
  s.clrUsed = 3;
  DecodedDib dib;
  ASSERT_TRUE(DecodeBMP(s.Build(), dib));
  ASSERT_EQ(dib.colors.size(), 256u);
  EXPECT_EQ(dib.colors[2].red, s.palette[2][2]);
  EXPECT_EQ(dib.colors[3].red, 0);
  EXPECT_EQ(dib.colors[255].blue, 0);
}

// Stride is 12, so the full file would hold 24 bytes; here it ends 3 bytes early and the decoder
// fills bits 21 to 23 with zero.
TEST(BmpDecode, LastRowMayLackItsPadding) {
  BmpBuilder s = Make(40, 3, 2, 24, 12 + 9);  // second row: 9 pixel bytes, no padding
  DecodedDib dib;
  ASSERT_TRUE(DecodeBMP(s.Build(), dib));
  ASSERT_EQ(dib.bits.size(), 24u);
  EXPECT_TRUE(std::equal(s.pixels.begin(), s.pixels.end(), dib.bits.begin()));
  EXPECT_EQ(dib.bits[21], 0);
  EXPECT_EQ(dib.bits[23], 0);
}

// Run-length files expand into plain index rows of their depth.
struct RleCase {
  // One compressed stream, the depth and size it is read at, and the padded rows it must expand
  // to.
  std::string name;
  std::uint16_t bitCount;
  std::int32_t width, height;
  Bytes stream;
  Bytes expected;  // rows of the expanded image, with their padding
};

class BmpRle : public ::testing::TestWithParam<RleCase> {};

TEST_P(BmpRle, Expands) {
  const RleCase& c = GetParam();
  BmpBuilder s;
  s.width = c.width;
  s.height = c.height;
  s.bitCount = c.bitCount;
  // Compression 1 is RLE8 and 2 is RLE4, chosen by the depth.
  s.compression = c.bitCount == 8 ? 1 : 2;
  s.palette = Grey(1 << c.bitCount);
  s.pixels = c.stream;
  // The stated size matches the stream, which the decoder checks against the file.
  s.sizeImage = static_cast<std::uint32_t>(c.stream.size());
  DecodedDib dib;
  ASSERT_TRUE(DecodeBMP(s.Build(), dib));
  EXPECT_EQ(dib.bitCount, c.bitCount);
  EXPECT_FALSE(dib.topDown);
  EXPECT_EQ(dib.bits, c.expected);
}

// Tracing the first case: width 6 gives stride 8; the run adds 5 5 5, the absolute run 1 2 3 plus
// its pad byte, and end of line zero-fills to 8; the next row gets 9 9, then zeros. In the clip
// case the run of 200 is cut at width 2, and the run for a second row is dropped because the image
// has one row. In RLE4, 5 alternating nibbles pack as 0x12 0x12 0x10.
INSTANTIATE_TEST_SUITE_P(
    Streams, BmpRle,
    ::testing::Values(
        RleCase{"rle8_runs_and_absolute", 8, 6, 2,
                // run 3×5, absolute 3 (padded), end of line, run 2×9, end of bitmap
                {3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 2, 9, 0, 1},
                {5, 5, 5, 1, 2, 3, 0, 0, 9, 9, 0, 0, 0, 0, 0, 0}},
        RleCase{"rle8_delta_skips", 8, 4, 3,
                // one pixel, delta (+2, +1), one pixel, end of bitmap
                {1, 7, 0, 2, 2, 1, 1, 8, 0, 1},
                {7, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0}},
        RleCase{"rle8_clips_runs_past_the_row_and_the_image", 8, 2, 1,
                {200, 4, 0, 0, 255, 6, 0, 1},
                {4, 4, 0, 0}},
        RleCase{"rle4_runs_alternate_nibbles", 4, 5, 1,
                {5, 0x12, 0, 1},
                {0x12, 0x12, 0x10, 0}},
        RleCase{"rle4_absolute_padded", 4, 8, 1,
                // absolute 3 nibbles (2 bytes, already even), run of 2 from 0xAB, end of bitmap
                {0, 3, 0x34, 0x50, 2, 0xAB, 0, 1},
                {0x34, 0x5A, 0xB0, 0}}),
    [](const auto& info) { return info.param.name; });

// Files that must be refused, and the valid file each one breaks.
struct BadCase {
  // A file the decoder must refuse, named after what it breaks.
  std::string name;
  Bytes file;
};

class BmpRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(BmpRefused, ReturnsFalse) {
  DecodedDib dib;
  EXPECT_FALSE(DecodeBMP(GetParam().file, dib));
}

// The builder is taken by value, so the valid template shared by several cases stays unchanged.
Bytes Mutated(BmpBuilder s, void (*change)(BmpBuilder&)) {
  change(s);
  return s.Build();
}

// Patches a finished file, for fields Build derives itself.
Bytes Patched(Bytes f, std::size_t at, std::uint32_t v) {
  Put32(f, at, v);
  return f;
}

std::vector<BadCase> BadCases() {
  // A 2x2 24-bit file with stride 8: 14 + 40 + 16 = 70 bytes.
  const BmpBuilder ok = Make(40, 2, 2, 24, 16);
  const Bytes good = ok.Build();
  std::vector<BadCase> v;
  Bytes ba = good;
  ba[1] = 'A';
  v.push_back({"not_BM", ba});
  v.push_back({"empty", {}});
  // Sizes 12, 40, 108 and 124 decode above; 64 is refused.
  v.push_back({"header_size_64", Patched(good, 14, 64)});
  // Thirty bytes end inside the 40-byte header, which needs 54.
  v.push_back({"header_beyond_file", Bytes(good.begin(), good.begin() + 30)});
  // Dropping 3 bytes cuts into the last row's 6 pixel bytes, not only its 2 padding bytes.
  v.push_back({"pixels_short", Bytes(good.begin(), good.end() - 3)});
  v.push_back({"two_planes", Mutated(ok, [](BmpBuilder& s) { s.planes = 2; })});
  v.push_back({"depth_2", Mutated(ok, [](BmpBuilder& s) { s.bitCount = 2; })});
  v.push_back({"depth_0", Mutated(ok, [](BmpBuilder& s) { s.bitCount = 0; })});
  v.push_back({"width_0", Mutated(ok, [](BmpBuilder& s) { s.width = 0; })});
  v.push_back({"width_negative", Mutated(ok, [](BmpBuilder& s) { s.width = -2; })});
  v.push_back({"height_0", Mutated(ok, [](BmpBuilder& s) { s.height = 0; })});
  v.push_back({"height_min_int", Mutated(ok, [](BmpBuilder& s) { s.height = INT32_MIN; })});
  // 65536 squared is 2^32 pixels.
  v.push_back({"too_many_pixels", Mutated(ok, [](BmpBuilder& s) { s.width = s.height = 65536; })});
  // At 3 bytes a pixel, one row of INT32_MAX pixels needs about 6.4 GB, beyond 32 bits.
  v.push_back({"huge_width_one_row", Mutated(ok, [](BmpBuilder& s) { s.width = INT32_MAX; })});
  v.push_back({"jpeg_compression", Mutated(ok, [](BmpBuilder& s) { s.compression = 4; })});
  v.push_back({"rle8_on_24_bits", Mutated(ok, [](BmpBuilder& s) { s.compression = 1; })});
  v.push_back({"bitfields_on_24_bits", Mutated(ok, [](BmpBuilder& s) {
                 s.compression = 3;
                 s.masks = {0xFF0000, 0xFF00, 0xFF};
               })});
  // A 16-bit BI_BITFIELDS template whose masks each case replaces.
  const BmpBuilder fields = [] {
    BmpBuilder s = Make(40, 2, 2, 16, 8);
    s.compression = 3;
    return s;
  }();
  // 0xF800 and 0x0FE0 share bit 11; 0xA800 has gaps between its bits; 0x1F0000 reaches past 16
  // bits; three zero masks describe no channel.
  v.push_back({"overlapping_masks", Mutated(fields, [](BmpBuilder& s) { s.masks = {0xF800, 0x0FE0, 0x001F}; })});
  v.push_back({"scattered_mask", Mutated(fields, [](BmpBuilder& s) { s.masks = {0xA800, 0x07E0, 0x001F}; })});
  v.push_back({"mask_wider_than_pixel", Mutated(fields, [](BmpBuilder& s) { s.masks = {0x1F0000, 0x07E0, 0x001F}; })});
  v.push_back({"all_masks_empty", Mutated(fields, [](BmpBuilder& s) { s.masks = {0, 0, 0}; })});
  // Offset 20 points inside the info header, before byte 54.
  v.push_back({"offset_into_header", Mutated(ok, [](BmpBuilder& s) { s.offBits = 20; })});
  v.push_back({"offset_past_end", Mutated(ok, [](BmpBuilder& s) { s.offBits = 10000; })});

  // A valid 4x2 RLE8 stream: a run of 4, end of line, a run of 4, end of bitmap.
  const BmpBuilder rle = [] {
    BmpBuilder s = Make(40, 4, 2, 8, 0);
    s.compression = 1;
    s.pixels = {4, 1, 0, 0, 4, 2, 0, 1};
    return s;
  }();
  v.push_back({"rle_top_down", Mutated(rle, [](BmpBuilder& s) { s.height = -2; })});
  // The absolute run announces 4 bytes but 2 follow; the delta needs 2 bytes but has 1; the next
  // stream lacks the 0 1 end mark; and a stated size of 100 exceeds the 8 stream bytes.
  v.push_back({"rle_cut_inside_absolute_run", Mutated(rle, [](BmpBuilder& s) { s.pixels = {0, 4, 1, 2}; })});
  v.push_back({"rle_cut_inside_delta", Mutated(rle, [](BmpBuilder& s) { s.pixels = {0, 2, 1}; })});
  v.push_back({"rle_without_end_mark", Mutated(rle, [](BmpBuilder& s) { s.pixels = {4, 1}; })});
  v.push_back({"rle_size_beyond_file", Mutated(rle, [](BmpBuilder& s) { s.sizeImage = 100; })});
  v.push_back({"rle4_on_8_bits", Mutated(rle, [](BmpBuilder& s) { s.compression = 2; })});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Malformed, BmpRefused, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return info.param.name; });

// A run-length file costs no more image memory than its bytes can describe:
// streams that end early are refused before the image is allocated, and an
// image larger than the stated bound is refused outright. Streams that end
// early or skip pixels, as encoders write them, still decode within it.
struct RleBoundCase {
  // An announced size, its stream and whether decoding must succeed.
  std::string name;
  std::int32_t width, height;
  Bytes stream;
  bool decodes;
};

// Rows of `width` pixels of one colour as whole-row encoders write them:
// runs of 255 and the rest, then an end of line.
Bytes SolidRows(std::int32_t width, int rows) {
  Bytes s;
  for (int r = 0; r < rows; ++r) {
    // Width 8160 needs exactly 32 runs of 255, so each row is 64 bytes plus 2 for the end of line;
    // width 2048 takes 8 runs of 255 and one of 8.
    for (std::int32_t left = width; left > 0; left -= 255) s.insert(s.end(), {static_cast<std::uint8_t>(std::min(left, 255)), 7});
    s.insert(s.end(), {0, 0});
  }
  return s;
}

// Joins a and b; a is taken by value.
Bytes Then(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BmpDecode, RunLengthImageMemoryIsBoundedByTheFile) {
  // 8192 squared is 64 Mi pixels announced by at most two bytes, and 7 rows of an 8-row image lack
  // an end mark. Yet 256x256 ended at once and 2048x2048 written in whole rows decode, and so does
  // a delta jumping 255 rows into a 200x300 image.
  const RleBoundCase cases[] = {
      {"announces_8192_squared_and_ends_at_once", 8192, 8192, {0, 1}, false},
      {"announces_8192_squared_with_no_data", 8192, 8192, {}, false},
      {"rows_cut_before_the_end", 8160, 8, SolidRows(8160, 7), false},
      {"small_image_ended_at_once", 256, 256, {0, 1}, true},
      {"small_image_skipped_by_a_delta", 200, 300, {0, 2, 255, 255, 1, 9, 0, 1}, true},
      {"whole_rows_of_a_large_image", 2048, 2048, Then(SolidRows(2048, 2048), {0, 1}), true},
      {"large_image_ended_early", 2048, 2048, Then(SolidRows(2048, 100), {0, 1}), false},
  };
  for (const RleBoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    BmpBuilder s;
    s.width = c.width;
    s.height = c.height;
    s.bitCount = 8;
    s.compression = 1;
    s.palette = Grey(16);
    s.pixels = c.stream;
    const Bytes file = s.Build();
    // Each width is a multiple of 4, so at 8 bits the stride equals the width and the image takes
    // width * height bytes.
    const std::size_t image = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    ResetLargestNew();
    DecodedDib dib;
    EXPECT_EQ(DecodeBMP(file, dib), c.decodes);
    if (c.decodes) {
      EXPECT_EQ(dib.bits.size(), image);
    } else {
      // A refused image must never reach an allocation even half its size.
      EXPECT_LT(LargestNew(), image / 2) << "the refused image was allocated";
    }
  }
}

// Every prefix of valid files is either refused or decoded within bounds
// (the sanitizer build checks the bounds); only the whole file decodes fully.
TEST(BmpDecode, EveryTruncationIsRefused) {
  // Three layouts: 3 nibbles fill 2 bytes of a 4-byte stride, 2 BGRA pixels fill 8 exactly, and 3
  // core BGR pixels fill 9 of 12.
  BmpBuilder pal = Make(40, 3, 3, 4, 12);
  BmpBuilder v5 = Make(124, 2, 2, 32, 16);
  for (const Bytes& whole : {pal.Build(), v5.Build(), Make(12, 3, 1, 24, 12).Build()}) {
    DecodedDib dib;
    ASSERT_TRUE(DecodeBMP(whole, dib));
    // The last row's padding may be missing; anything shorter is refused.
    const std::size_t lastPad = dib.stride - (static_cast<std::size_t>(dib.width) * dib.bitCount + 7) / 8;
    // Covers every prefix short of at least one pixel byte; prefixes that lose only padding are
    // not tried, and dib is reused across calls.
    for (std::size_t n = 0; n + lastPad < whole.size(); ++n) {
      const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_FALSE(DecodeBMP(part, dib)) << "prefix of " << n << " bytes";
    }
  }
}

}  // namespace
