#include "studio/camera.h"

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

void Camera::Reset() { *this = Camera{}; }

void Camera::Apply() const {
  XRot = xrot;
  YRot = yrot;
  Depth = depth;
}
