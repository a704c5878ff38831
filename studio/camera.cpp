#include "studio/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "window/wndproc.h"

namespace {

// The demo's window procedure turns a drag into value + (pixels / divisor)
// * speed, worked in extended precision and rounded to single once, with
// the speed 2 its frame sets; the studio moves its camera the same way.
constexpr long double kDemoSpeed = 2;

float Step(float value, int pixels, long double divisor) {
  return static_cast<float>(static_cast<long double>(value) +
                            (static_cast<long double>(pixels) / divisor) * kDemoSpeed);
}

}  // namespace

void Camera::Turn(int dx, int dy) {
  xrot = Step(xrot, dy, 2);
  yrot = Step(yrot, dx, 2);
}

void Camera::Move(int dy) { depth = Step(depth, -dy, 10); }

std::array<double, 3> Camera::PivotInEye() const {
  // translate(shift) translate(0, -1, -20) rotate(30, x) translate(0, 0,
  // -depth) applied to the turning point (the origin after the pan).
  const double a = 30 * std::numbers::pi / 180;
  return {shift[0], shift[1] - 1 + depth * std::sin(a), shift[2] - 20 - depth * std::cos(a)};
}

double Camera::PivotDistance() const {
  const std::array<double, 3> p = PivotInEye();
  return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

void Camera::Wheel(float notches) {
  // Never closer than half a unit, nor farther than 200.
  const double distance = PivotDistance();
  const double next = std::clamp(distance * std::pow(6.0 / 7.0, static_cast<double>(notches)), 0.5, 200.0);
  shift[2] = static_cast<float>(shift[2] + (distance - next));
}

void Camera::Pan(int dx, int dy, int viewHeight) {
  // Units per pixel at the pivot: the height the 45 degree view spans at its
  // distance, over the pixels.
  const double distance = std::max(1.0, PivotDistance());
  const double perPixel = 2 * distance * std::tan(22.5 * std::numbers::pi / 180) / std::max(1, viewHeight);
  // Screen right and screen up, laid on the ground: the turn about y decides.
  const double a = yrot * std::numbers::pi / 180;
  const double rightX = std::cos(a), rightZ = std::sin(a);
  const double awayX = std::sin(a), awayZ = -std::cos(a);
  pan[0] = static_cast<float>(pan[0] - perPixel * (dx * rightX - dy * awayX));
  pan[2] = static_cast<float>(pan[2] - perPixel * (dx * rightZ - dy * awayZ));
}

void Camera::Frame(const std::array<float, 3>& foot, float height) {
  pan = {foot[0], foot[1] + 0.5f * height, foot[2]};
  // The demo's depth at 0 and the fixed view's one unit down undone put the
  // turning point in the middle of the view, `distance` ahead.
  // Seen from above, an upright plant looks shorter: it may come nearer.
  const double upright = std::max(0.5, std::abs(std::cos((30 + xrot) * std::numbers::pi / 180)));
  const float distance = std::clamp(static_cast<float>(2.4 * height * upright), 1.5f, 200.0f);
  depth = 0;
  shift = {0, 1, 20 - distance};
}

void Camera::Reset() { *this = Camera{}; }

void Camera::Apply() const {
  XRot = xrot;
  YRot = yrot;
  Depth = depth;
}
