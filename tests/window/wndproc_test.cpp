#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/window_fixture.h"

namespace {

class WindowProcedure : public HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    OpenWindow(false);
    Pump();  // whatever creation queued
  }
};

TEST_F(WindowProcedure, PumpHandlesOneMessagePerCall) {
  PostMessageA(hWindow, WM_MOUSEMOVE, 0, MAKELPARAM(11, 12));
  PostMessageA(hWindow, WM_MOUSEMOVE, 0, MAKELPARAM(21, 22));
  SetGLMsg();
  EXPECT_EQ(SetOMX, 11);
  EXPECT_EQ(SetOMY, 12);
  SetGLMsg();
  EXPECT_EQ(SetOMX, 21);
  EXPECT_EQ(SetOMY, 22);
  SetGLMsg();  // an empty queue: returns at once
  EXPECT_EQ(SetOMX, 21);
}

TEST_F(WindowProcedure, EscapeEndsTheLoopButKeepsTheWindow) {
  ASSERT_TRUE(Active);
  EXPECT_EQ(GLWndProc(hWindow, WM_KEYDOWN, VK_ESCAPE, 0), 0);
  EXPECT_FALSE(Active);
  EXPECT_TRUE(IsWindow(hWindow));
  EXPECT_EQ(SetKey[VK_ESCAPE], 0) << "Esc is never recorded as a held key";
  MSG m;
  bool quit = false;
  for (int i = 0; i < 10 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) quit = quit || m.message == WM_QUIT;
  EXPECT_TRUE(quit) << "the quit message is posted";
}

TEST_F(WindowProcedure, KeysAreHeldUntilReleasedAndReleaseEndsMouseLook) {
  HeadlessKey('A', true);
  Pump();
  EXPECT_EQ(SetKey['A'], -1);
  MouseFree = true;
  HeadlessKey('A', false);
  Pump();
  EXPECT_EQ(SetKey['A'], 0);
  EXPECT_FALSE(MouseFree);
}

struct DragCase {
  const char* what;
  MouseButton button;
  std::int32_t speed;
  int x0, y0, x1, y1;  // client coordinates of the press and of the move
  float dXRot, dYRot, dDepth;
};

TEST_F(WindowProcedure, DragsTurnAndMoveTheCameraScaledBySpeed) {
  const std::vector<DragCase> cases = {
      {"left down 10", MouseButton::Left, 2, 100, 100, 100, 110, 10, 0, 0},
      {"left right 10", MouseButton::Left, 2, 100, 100, 110, 100, 0, 10, 0},
      {"left diagonal, speed 0", MouseButton::Left, 0, 100, 100, 130, 140, 0, 0, 0},
      {"right down 10", MouseButton::Right, 2, 100, 100, 100, 110, 0, 0, -2},
      {"right up 25", MouseButton::Right, 2, 100, 100, 100, 75, 0, 0, 5},
      {"right down 10, speed 0", MouseButton::Right, 0, 100, 100, 100, 110, 0, 0, 0},
      // Past the left edge the captured cursor has a negative position; the
      // turn follows the real motion of 25 pixels to the left.
      {"left past the left edge", MouseButton::Left, 2, 20, 50, -5, 50, 0, -25, 0},
      {"right past the top edge", MouseButton::Right, 2, 100, 10, 100, -10, 0, 0, 4},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    XRot = YRot = XRot2 = YRot2 = 1;
    Depth = Depth2 = 1;
    MSpeed = c.speed;
    HeadlessMouseButtonClient(hWindow, c.button, true, c.x0, c.y0);
    Pump();
    EXPECT_EQ(GetCapture(), hWindow);
    HeadlessMouseMoveClient(hWindow, c.x1, c.y1);
    Pump();
    EXPECT_FLOAT_EQ(XRot, 1 + c.dXRot);
    EXPECT_FLOAT_EQ(YRot, 1 + c.dYRot);
    EXPECT_FLOAT_EQ(Depth, 1 + c.dDepth);
    EXPECT_FLOAT_EQ(XRot2, XRot);
    EXPECT_FLOAT_EQ(YRot2, YRot);
    EXPECT_FLOAT_EQ(Depth2, Depth);
    // The anchors follow the cursor whatever the speed.
    EXPECT_EQ(SetOMX, c.x1);
    EXPECT_EQ(SetOMY, c.y1);
    if (c.button == MouseButton::Left) {
      EXPECT_EQ(XCoord, c.x1);
      EXPECT_EQ(YCoord, c.y1);
      EXPECT_EQ(SetMX, c.x0);
      EXPECT_EQ(SetMY, c.y0);
    } else {
      EXPECT_EQ(ZCoord, c.y1);
    }
    HeadlessMouseButtonClient(hWindow, c.button, false, c.x1, c.y1);
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// Each camera update is worked in extended precision and rounded to single
// once. Single-precision arithmetic would miss every value below by an ulp
// or two (shown beside each), so they are compared exactly.
struct ExactCase {
  const char* what;
  float start;
  int dy;           // pixels of motion
  bool mouseLook;   // divisor 100 (mouse look, YRot) instead of 10 (right drag, Depth)
  float expected;
};

TEST_F(WindowProcedure, CameraUpdatesAreRoundedToSingleOnce) {
  const ExactCase cases[] = {
      {"right drag down 3 from 1", 1, 3, false, 0.4f},                   // single: 0.399999976
      {"right drag down 7 from 1", 1, 7, false, -0.4f},                  // single: -0.399999976
      {"right drag down 13 from 1", 1, 13, false, -1.6f},                // single: -1.5999999
      {"right drag up 11 from -2.5", -2.5f, -11, false, -0.3f},          // single: -0.299999952
      {"right drag down 29 from 7.3", 7.3f, 29, false, 1.50000024f},     // single: 1.5
      {"mouse look 29 above the centre from 1", 1, 29, true, 0.42f},     // single: 0.420000017
  };
  MSpeed = 2;
  SetForegroundWindow(hWindow);
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.mouseLook) {
      MouseFree = true;
      YRot = YRot2 = c.start;
      SetCursorPos(Width / 2, Height / 2 - c.dy);
      GLWndProc(hWindow, WM_MOUSEMOVE, 0, 0);
      MouseFree = false;
      EXPECT_EQ(YRot, c.expected);
      EXPECT_EQ(YRot2, c.expected);
    } else {
      Depth = Depth2 = c.start;
      GLWndProc(hWindow, WM_RBUTTONDOWN, 0, MAKELPARAM(100, 100));
      GLWndProc(hWindow, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100 + c.dy));
      GLWndProc(hWindow, WM_RBUTTONUP, 0, MAKELPARAM(100, 100 + c.dy));
      EXPECT_EQ(Depth, c.expected);
      EXPECT_EQ(Depth2, c.expected);
    }
  }
}

TEST_F(WindowProcedure, LeftReleaseZeroesTheAnchors) {
  MSpeed = 2;
  HeadlessMouseButtonClient(hWindow, MouseButton::Left, true, 40, 50);
  HeadlessMouseMoveClient(hWindow, 60, 70);
  Pump();
  ASSERT_TRUE(LeftMouseDown);
  ASSERT_TRUE(LeftMouseDown2);
  HeadlessMouseButtonClient(hWindow, MouseButton::Left, false, 60, 70);
  Pump();
  EXPECT_FALSE(LeftMouseDown);
  EXPECT_FALSE(LeftMouseDown2);
  EXPECT_EQ(XCoord, 0);
  EXPECT_EQ(YCoord, 0);
  EXPECT_EQ(SetMX, 0);
  EXPECT_EQ(SetMY, 0);
  // A move after the release turns nothing.
  const float x = XRot, y = YRot;
  HeadlessMouseMoveClient(hWindow, 90, 90);
  Pump();
  EXPECT_FLOAT_EQ(XRot, x);
  EXPECT_FLOAT_EQ(YRot, y);
}

TEST_F(WindowProcedure, MouseLookRecentresTheCursorAndClampsTheVerticalAngle) {
  MouseFree = true;
  MSpeed = 2;
  SetForegroundWindow(hWindow);
  const int cx = Width / 2, cy = Height / 2;

  SetCursorPos(cx + 50, cy);
  GLWndProc(hWindow, WM_MOUSEMOVE, 0, 0);
  EXPECT_FLOAT_EQ(XRot, 1);
  EXPECT_FLOAT_EQ(YRot, 0);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, cx);
  EXPECT_EQ(p.y, cy);

  SetCursorPos(cx, cy + 100);
  GLWndProc(hWindow, WM_MOUSEMOVE, 0, 0);
  EXPECT_FLOAT_EQ(YRot, 2);
  for (int i = 0; i < 40; ++i) {
    SetCursorPos(cx, cy + 100);
    GLWndProc(hWindow, WM_MOUSEMOVE, 0, 0);
  }
  EXPECT_FLOAT_EQ(YRot, 60);
  EXPECT_FLOAT_EQ(YRot2, 60);
  for (int i = 0; i < 80; ++i) {
    SetCursorPos(cx, cy - 100);
    GLWndProc(hWindow, WM_MOUSEMOVE, 0, 0);
  }
  EXPECT_FLOAT_EQ(YRot, -60);
  EXPECT_FLOAT_EQ(YRot2, -60);
  EXPECT_FLOAT_EQ(XRot, 1);
}

// Painting validates the window and paints the status bar in between, and
// draws nothing: drawing belongs to the frame loop. Without it the window
// would ask to be painted on every frame and crowd out the input.
class WindowWithStatusBar : public HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    ShowStatusBar = true;
    OpenWindow(false);
    Pump();
    ASSERT_NE(hStatus, nullptr);
    ClearCaptureLog();
  }
  static bool WantsPaint(HWND w) {
    MSG m;
    return PeekMessageA(&m, w, WM_PAINT, WM_PAINT, PM_NOREMOVE) != 0;
  }
};

TEST_F(WindowWithStatusBar, PaintValidatesBothWindowsAndDrawsNothing) {
  InvalidateRect(hWindow, nullptr, FALSE);
  InvalidateRect(hStatus, nullptr, FALSE);
  ASSERT_TRUE(WantsPaint(hWindow));
  ASSERT_TRUE(WantsPaint(hStatus));
  EXPECT_EQ(GLWndProc(hWindow, WM_PAINT, 0, 0), 0);
  EXPECT_FALSE(WantsPaint(hWindow));
  EXPECT_FALSE(WantsPaint(hStatus));
  EXPECT_TRUE(CaptureLog().empty());
}

// Messages that end in the default procedure first bring the status bar up
// to date when their WParam is 0; those with a WParam, and those answered
// without the default procedure, leave it waiting.
TEST_F(WindowWithStatusBar, DefaultTailUpdatesTheStatusBarOnlyForWParamZero) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    bool updated;
  };
  const Case cases[] = {
      {"mouse move", WM_MOUSEMOVE, 0, true},
      {"unknown message", WM_USER + 1, 0, true},
      {"key up", WM_KEYUP, 'A', false},
      {"system command", WM_SYSCOMMAND, SC_SCREENSAVE, false},
      {"command, answered directly", WM_COMMAND, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InvalidateRect(hStatus, nullptr, FALSE);
    GLWndProc(hWindow, c.message, c.wParam, 0);
    EXPECT_EQ(WantsPaint(hStatus), !c.updated);
  }
}

// System commands have no case of their own: each goes to the default
// procedure, so the screen saver and monitor power commands do what the
// desktop does with them, and the window menu's Close closes the window.
TEST_F(WindowProcedure, SystemCommandsGoToTheDefaultProcedure) {
  for (WPARAM command : {SC_SCREENSAVE, SC_MONITORPOWER}) {
    EXPECT_EQ(GLWndProc(hWindow, WM_SYSCOMMAND, command, 0), DefWindowProcA(hWindow, WM_SYSCOMMAND, command, 0));
    EXPECT_TRUE(Active);
  }
  GLWndProc(hWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(Active);
  EXPECT_FALSE(IsWindow(hWindow));
}

}  // namespace
