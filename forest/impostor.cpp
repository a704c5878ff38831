/*
 * Gives the geometry of a shape's card: the direction each view is photographed from, the view
 * nearest a camera direction, and where each view's tile lies in the atlas. ImpostorViewDirection
 * and NearestImpostorView measure azimuth the same way, from +z towards +x. PrepareCardAtlas then
 * makes covered texels opaque and spreads their colour outward into clear ones.
 */
#include "forest/impostor.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Azimuth runs from +z towards +x, so view 0 gives {0, sin 30°, cos 30°}, and each step turns 360
// / kImpostorAzimuths degrees.
std::array<float, 3> ImpostorViewDirection(std::int32_t view) {
  if (view == kTopView) return {0, 1, 0};
  const double azimuth = 2 * kPi * view / kImpostorAzimuths;
  const double elevation = kImpostorElevation * kPi / 180;
  return {static_cast<float>(std::sin(azimuth) * std::cos(elevation)), static_cast<float>(std::sin(elevation)),
          static_cast<float>(std::cos(azimuth) * std::cos(elevation))};
}

std::int32_t NearestImpostorView(const std::array<float, 3>& toCamera) {
  const double horizontal = std::hypot(double(toCamera[0]), double(toCamera[2]));
  // Straight up, (0, 1, 0), has a horizontal length of 0 and an atan2 of 90°, so it takes
  // kTopView.
  if (std::atan2(double(toCamera[1]), horizontal) * 180 / kPi > kTopViewElevation) return kTopView;
  double azimuth = std::atan2(double(toCamera[0]), double(toCamera[2]));
  // atan2 gives (−π, π]; this shifts it into [0, 2π). For (1, 0, 0): π/2 / 2π × 32 = 8, view 8.
  if (azimuth < 0) azimuth += 2 * kPi;
  const auto nearest = static_cast<std::int32_t>(std::lround(azimuth / (2 * kPi) * kImpostorAzimuths));
  // An azimuth just below 2π rounds to kImpostorAzimuths, which wraps to view 0.
  return nearest % kImpostorAzimuths;
}

ImpostorTile ImpostorTileOf(std::int32_t view) {
  ImpostorTile tile;
  // Views fill the atlas row by row: view 7 with 6 columns is column 1, row 1, at pixel (64, 64),
  // with s and t from 1/6 to 2/6.
  const std::int32_t column = view % kImpostorColumns, row = view / kImpostorColumns;
  tile.x = column * kImpostorTile;
  tile.y = row * kImpostorTile;
  tile.low = {static_cast<float>(column) / kImpostorColumns, static_cast<float>(row) / kImpostorRows};
  tile.high = {static_cast<float>(column + 1) / kImpostorColumns, static_cast<float>(row + 1) / kImpostorRows};
  return tile;
}

// rgba must hold width × height × 4 bytes; it is indexed without checks.
void PrepareCardAtlas(std::span<std::uint8_t> rgba, std::int32_t width, std::int32_t height) {
  const auto at = [&](std::int32_t x, std::int32_t y) { return (static_cast<std::size_t>(y) * width + x) * 4; };
  std::vector<std::uint8_t> filled(static_cast<std::size_t>(width) * height, 0);
  // Any nonzero alpha counts as covered; clear texels keep their alpha and change only their
  // colour.
  for (std::size_t i = 0; i < filled.size(); ++i) {
    if (rgba[i * 4 + 3] > 0) {
      rgba[i * 4 + 3] = 255;
      filled[i] = 1;
    }
  }
  // Each pass gives every clear texel beside a filled one the mean colour
  // of its filled neighbours.
  constexpr int kPasses = 4;
  std::vector<std::size_t> fresh;
  for (int pass = 0; pass < kPasses; ++pass) {
    fresh.clear();
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width + x;
        if (filled[i]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
          for (std::int32_t dx = -1; dx <= 1; ++dx) {
            const std::int32_t nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            if (filled[static_cast<std::size_t>(ny) * width + nx] != 1) continue;
            for (int c = 0; c < 3; ++c) sum[c] += rgba[at(nx, ny) + c];
            ++n;
          }
        }
        // With no filled neighbour, a texel waits for a later pass, so texels more than kPasses
        // away keep their colour.
        if (n == 0) continue;
        // The integer mean truncates: neighbours of 200 and 101 give 150.
        for (int c = 0; c < 3; ++c) rgba[at(x, y) + c] = static_cast<std::uint8_t>(sum[c] / n);
        fresh.push_back(i);
      }
    }
    // Filled in this pass: neighbours for the next one, not in this one.
    for (std::size_t i : fresh) filled[i] = 1;
  }
}
