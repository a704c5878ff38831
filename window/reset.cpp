// Start values of the window and input globals, for programs and tests that
// open the window or build the garden more than once in a process.
#include "render/glstate.h"
#include "window/window.h"

void ResetWindowGlobals() {
  hWindow = nullptr;
  DCWindow = nullptr;
  RCWindow = nullptr;
  Width = Height = 0;
  Bits = 0;
  FullScreen = false;
  Active = false;
  Pixel_Format_Flags = 0;
  SetTypeCursor = SetTypeIcon = 0;
  CursorFile = IconFile = nullptr;
  ShowStatusBar = false;
  hStatus = nullptr;
  SetKey.fill(0);
  LeftMouseDown = LeftMouseDown2 = RightMouseDown = RightMouseDown2 = false;
  MouseFree = false;
  XCoord = YCoord = ZCoord = SetMX = SetMY = SetOMX = SetOMY = 0;
  XRot = YRot = XRot2 = YRot2 = Depth = Depth2 = 0;
  MSpeed = 0;
  My = {};
}
