#include "forest/level_choice.h"

#include <algorithm>
#include <cmath>

namespace {

// The level for `coverage` with every threshold multiplied by `factor`.
std::int32_t LevelAt(double coverage, double factor, std::span<const float> thresholds) {
  std::size_t level = 0;
  while (level + 1 < thresholds.size() && coverage < thresholds[level] * factor) ++level;
  return static_cast<std::int32_t>(level);
}

}  // namespace

double ScreenCoverage(double radius, double distance, double fovY, double aspect) {
  const double tanHalf = std::tan(fovY * 3.14159265358979323846 / 360.0);
  if (!(distance > 0) || !(tanHalf > 0) || !(aspect > 0)) return 1e30;
  // The disc's radius in units of half the screen's height, its area over
  // the screen's 2 aspect x 2.
  const double disc = radius / (distance * tanHalf);
  return 3.14159265358979323846 * disc * disc / (4 * aspect);
}

std::int32_t ChooseDetailLevel(double coverage, std::int32_t previous, std::span<const float> thresholds) {
  const std::int32_t nominal = LevelAt(coverage, 1, thresholds);
  if (previous < 0 || previous >= static_cast<std::int32_t>(thresholds.size())) return nominal;
  // The heaviest level the coverage still asks for with the band, and the
  // lightest it already allows: between the two the plant keeps its level.
  const std::int32_t heaviest = LevelAt(coverage, 1 - kCoverageHysteresis, thresholds);
  const std::int32_t lightest = LevelAt(coverage, 1 + kCoverageHysteresis, thresholds);
  return std::clamp(previous, heaviest, lightest);
}
