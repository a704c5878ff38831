// Leaf colours: averages and recolouring.
#include "garden/leaf_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Added to a channel before it is scaled, and taken off after, so that a
// channel near 0 can still follow the target.
constexpr double kSoftening = 16;

// Clamps to 0..1 before scaling, so each result lies in 0..255: 0.85 gives 216.75, rounded to 217;
// 1.2 gives 255.
int Byte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

std::array<float, 3> LeafMeanColour(const RgbaImage& image) {
  std::array<double, 3> sum{};
  std::array<double, 3> all{};
  double drawn = 0;
  const std::size_t pixels = image.rgba.size() / 4;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &image.rgba[i * 4];
    for (std::size_t c = 0; c < 3; ++c) all[c] += p[c];
    if (p[3] > kLeafAlphaCutoff) {
      for (std::size_t c = 0; c < 3; ++c) sum[c] += p[c];
      ++drawn;
    }
  }
  // With no texel above the cut-off, every texel is averaged instead; an image with no pixels
  // divides by 1 and comes out black rather than NaN.
  const double n = drawn > 0 ? drawn : static_cast<double>(std::max<std::size_t>(pixels, 1));
  const std::array<double, 3>& from = drawn > 0 ? sum : all;
  return {static_cast<float>(from[0] / n / 255), static_cast<float>(from[1] / n / 255),
          static_cast<float>(from[2] / n / 255)};
}

RgbaImage RecolourLeaves(const RgbaImage& image, const std::array<float, 3>& target) {
  const std::array<float, 3> own = LeafMeanColour(image);
  std::array<double, 3> gain{};
  // Worked red channel: own 0.2 (51), target 0.4 (102) gives (102+16)/(51+16) ≈ 1.76, and a texel
  // of 51 maps to 67·1.76−16 = 102. With own 0, the +16 keeps the divisor nonzero: target 0.1
  // gives (25.5+16)/16 ≈ 2.6.
  for (std::size_t c = 0; c < 3; ++c) gain[c] = (target[c] * 255.0 + kSoftening) / (own[c] * 255.0 + kSoftening);
  RgbaImage out = image;
  const std::size_t pixels = out.rgba.size() / 4;
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint8_t* p = &out.rgba[i * 4];
    // Only channels 0..2 are scaled; alpha (channel 3) stays as copied, so the alpha test still
    // passes the same texels.
    for (std::size_t c = 0; c < 3; ++c) {
      const double v = (p[c] + kSoftening) * gain[c] - kSoftening;
      p[c] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
  }
  return out;
}

std::string RecolouredName(const std::string& path, const std::array<float, 3>& colour) {
  char hex[8];
  // Eight bytes hold six hex digits and the terminator; Byte keeps each channel within two digits.
  std::snprintf(hex, sizeof hex, "%02x%02x%02x", Byte(colour[0]), Byte(colour[1]), Byte(colour[2]));
  return path + "#" + hex;
}
