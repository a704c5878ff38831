// The PNG writer: what it writes reads back through libpng pixel for pixel.
// (The BMP and TGA writers are read back by the loaders' own tests.)
#include <gtest/gtest.h>
#include <png.h>

#include "texture_fixture.h"

namespace {

TEST(ImageWrite, PngReadsBackThroughLibpng) {
  // Both speeds, with and without transparency: the fast writer drops the
  // alpha channel of opaque pictures, which must not change a pixel.
  struct Case {
    PngSpeed speed;
    bool opaque;
    png_uint_32 format;  // what the file stores
  };
  const Case cases[] = {{PngSpeed::Compact, false, PNG_FORMAT_RGBA},
                        {PngSpeed::Compact, true, PNG_FORMAT_RGBA},
                        {PngSpeed::Fast, false, PNG_FORMAT_RGBA},
                        {PngSpeed::Fast, true, PNG_FORMAT_RGB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fast " << (c.speed == PngSpeed::Fast) << ", opaque " << c.opaque);
    RgbaImage picture = TestPicture(5, 3);
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = c.opaque ? 255 : picture.rgba[i];
    const Bytes png = EncodePNG(picture, c.speed);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.format, c.format);
    image.format = PNG_FORMAT_RGBA;
    EXPECT_EQ(image.width, 5u);
    EXPECT_EQ(image.height, 3u);
    Bytes pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(pixels, picture.rgba);
  }
}

TEST(ImageWrite, RefusesImagesWhoseSizeDoesNotMatch) {
  RgbaImage picture = TestPicture(2, 2);
  picture.rgba.pop_back();
  EXPECT_THROW(EncodeBMP(picture), std::invalid_argument);
  EXPECT_THROW(EncodeTGA(picture), std::invalid_argument);
  EXPECT_THROW(EncodePNG(picture), std::invalid_argument);
  EXPECT_THROW(EncodePNG(picture, PngSpeed::Fast), std::invalid_argument);
}

}  // namespace
