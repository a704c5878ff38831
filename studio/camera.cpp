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

void Camera::Wheel(float notches) { depth -= notches; }

void Camera::Pan(int dx, int dy, int viewHeight) {
  // Units per pixel at the pivot: the height the 45 degree view spans at its
  // distance (20 along the fixed view, plus the depth), over the pixels.
  const double distance = std::max(1.0, 20.0 + static_cast<double>(depth));
  const double perPixel = 2 * distance * std::tan(22.5 * std::numbers::pi / 180) / std::max(1, viewHeight);
  // Screen right and screen up, laid on the ground: the turn about y decides.
  const double a = yrot * std::numbers::pi / 180;
  const double rightX = std::cos(a), rightZ = std::sin(a);
  const double awayX = std::sin(a), awayZ = -std::cos(a);
  pan[0] = static_cast<float>(pan[0] - perPixel * (dx * rightX - dy * awayX));
  pan[2] = static_cast<float>(pan[2] - perPixel * (dx * rightZ - dy * awayZ));
}

void Camera::Frame(const std::array<float, 3>& foot, float height) {
  // Turns about a point a little below the plant's middle.
  pan = {foot[0], foot[1] + 0.4f * height, foot[2]};
  // Far enough that the plant's height fills about half of the view.
  depth = std::clamp(2.4f * height - 20.0f, -17.0f, 80.0f);
}

void Camera::Reset() { *this = Camera{}; }

void Camera::Apply() const {
  XRot = xrot;
  YRot = yrot;
  Depth = depth;
}
