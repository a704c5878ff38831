// The studio's view of the garden: the demo's mouse camera (the angles and
// the depth that SetGLMouseMove applies after the fixed view), moved by the
// same drags as in the demo, and by the mouse wheel.
#pragma once

struct Camera {
  float xrot = 0;   // degrees about x (XRot)
  float yrot = 0;   // degrees about y (YRot)
  float depth = 0;  // distance added to the fixed view's (Depth)

  // A left drag: one degree per pixel, across about y, up and down about x.
  void Turn(int dx, int dy);
  // A right drag: a fifth of a unit per pixel; down brings the garden nearer.
  void Move(int dy);
  // The wheel: one unit per notch; forward brings the garden nearer.
  void Wheel(float notches);
  // The demo's start view.
  void Reset();
  // Puts the view into the window library's XRot, YRot and Depth, which the
  // frame reads.
  void Apply() const;
};
