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
  // The whole view moved in eye space (x right, y up, z toward the viewer)
  // before the demo's fixed view. The demo's depth slides the turning point
  // down the screen as it comes near (it moves along the fixed view's tilted
  // axis); the wheel and framing move along the line of sight instead.
  std::array<float, 3> shift{0, 0, 0};

  bool operator==(const Camera&) const = default;

  // A left drag: one degree per pixel, across about y, up and down about x.
  void Turn(int dx, int dy);
  // A right drag: a fifth of a unit per pixel; down brings the garden nearer.
  void Move(int dy);
  // The wheel: along the line of sight, a seventh of the way to the turning
  // point per notch; forward brings the garden nearer.
  void Wheel(float notches);
  // A middle (or Shift+right) drag: the garden follows the pointer over the
  // ground, as far per pixel as the view is wide there.
  void Pan(int dx, int dy, int viewHeight);
  // Turns about the middle of a plant standing at `foot`, `height` high,
  // with it in the middle of the view, near enough that it fills about
  // half of the view's height.
  void Frame(const std::array<float, 3>& foot, float height);
  // The turning point in eye space, and its distance from the eye.
  std::array<double, 3> PivotInEye() const;
  double PivotDistance() const;
  // The demo's start view.
  void Reset();
  // Puts the view into the window library's XRot, YRot and Depth, which the
  // frame reads (the pan is applied by the studio's drawing).
  void Apply() const;
};
