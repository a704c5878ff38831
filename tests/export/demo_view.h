// Where the demo's start view puts a point of the garden on the screen:
// gluPerspective(45, width / height, 0.1, 100) and the model-view matrix
// glTranslatef(0, -1, -20) * glRotatef(30, 1, 0, 0), computed here on their
// own so the tests do not share the code they check.
#pragma once

#include <array>
#include <cmath>

namespace exporttest {

// Window coordinates with the top row at y = 0, in pixels.
inline std::array<double, 2> ProjectStartView(double x, double y, double z, int width, int height) {
  const double f = 1 / std::tan(22.5 * M_PI / 180), aspect = double(width) / height;
  const double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
  const double ex = x, ey = y * c - z * s - 1, ez = y * s + z * c - 20;
  return {(f / aspect * ex / -ez + 1) / 2 * width, (1 - f * ey / -ez) / 2 * height};
}

}  // namespace exporttest
