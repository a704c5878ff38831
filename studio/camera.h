// The studio's view of the garden: the demo's mouse camera (the angles and
// the depth that SetGLMouseMove applies after the fixed view), moved by the
// same drags as in the demo, and by the mouse wheel.
#pragma once

#include <array>

struct Camera {
  float xrot = 0;   // degrees about x (XRot)
  float yrot = 0;   // degrees about y (YRot)
  float depth = 0;  // distance added to the fixed view's (Depth)
  // The garden point the view turns about, on the ground; the demo's view
  // turns about the origin. Nonzero only in the studio, after a pan.
  std::array<float, 3> pan{0, 0, 0};

  bool operator==(const Camera&) const = default;

  // A left drag: one degree per pixel, across about y, up and down about x.
  void Turn(int dx, int dy);
  // A right drag: a fifth of a unit per pixel; down brings the garden nearer.
  void Move(int dy);
  // The wheel: one unit per notch; forward brings the garden nearer.
  void Wheel(float notches);
  // A middle (or Shift+right) drag: the garden follows the pointer over the
  // ground, as far per pixel as the view is wide there.
  void Pan(int dx, int dy, int viewHeight);
  // Turns about and comes near enough to see a plant standing at `foot`,
  // `height` high.
  void Frame(const std::array<float, 3>& foot, float height);
  // The demo's start view.
  void Reset();
  // Puts the view into the window library's XRot, YRot and Depth, which the
  // frame reads (the pan is applied by the studio's drawing).
  void Apply() const;
};
