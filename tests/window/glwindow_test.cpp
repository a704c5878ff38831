/*
 * Tests the OpenGL window's start-up on a headless platform: creating it windowed and full screen,
 * the pixel-format request built from the Bits and Pixel_Format_Flags globals, registering the
 * window class with a chosen cursor and icon, and each way start-up can fail. The cases share
 * global window state, so each one first calls UseHeadlessPlatform and, before a window is opened,
 * ResetWindowGlobals. Each failure is set up by a per-case function and checked twice: once as a
 * thrown WindowError plus the message box it logs, and once on the real exit path, where the
 * process must end with code 0.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/fault.h"
#include "support/window_fixture.h"

namespace {

using GLWindow = HeadlessWindowTest;

// The outer size and GWL_STYLE value expected for one mode.
struct ModeCase {
  bool fullScreen;
  int width, height;
  DWORD style;
};

TEST_F(GLWindow, WindowedAndFullScreenSizesAndStyles) {
  // Windowed keeps the requested 800×600; full screen takes the 1920×1080 screen that
  // UseHeadlessPlatform sets up.
  const std::vector<ModeCase> cases = {
      {false, 800, 600, 0x96CA0000u},
      {true, 1920, 1080, 0x96880000u},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.fullScreen ? "full screen" : "windowed");
    // Resetting both the platform and the globals keeps one case's handles and flags out of the
    // next.
    UseHeadlessPlatform(1920, 1080);
    ResetWindowGlobals();
    EXPECT_TRUE(CreateOGLWindow("Generazione di piante varie con frattali 3d", 800, 600, 32, c.fullScreen));
    EXPECT_EQ(FullScreen, c.fullScreen);
    EXPECT_EQ(Bits, 32);
    EXPECT_EQ(Width, c.width);
    EXPECT_EQ(Height, c.height);
    ASSERT_TRUE(IsWindow(hWindow));
    EXPECT_TRUE(Active);
    EXPECT_TRUE(IsWindowVisible(hWindow));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(hWindow, GWL_STYLE)), c.style);
    RECT r;
    GetWindowRect(hWindow, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // The window rectangle includes the frame, so the requested size is the outer size, not the
    // client area.
    EXPECT_EQ(r.right - r.left, c.width) << "the outer size is the requested size";
    EXPECT_EQ(r.bottom - r.top, c.height);
    std::array<char, 64> title{};
    GetWindowTextA(hWindow, title.data(), static_cast<int>(title.size()));
    EXPECT_STREQ(title.data(), "Generazione di piante varie con frattali 3d");
    EXPECT_NE(DCWindow, nullptr);
    EXPECT_NE(RCWindow, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), RCWindow);

    // Deleting the window must also clear Active and leave no OpenGL context current.
    DeleteOGLWindow();
    EXPECT_FALSE(IsWindow(hWindow));
    EXPECT_FALSE(Active);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
  }
}

// Every count field (colour, alpha, accumulation, depth, stencil, auxiliary buffers) takes Bits,
// while every per-channel size and shift stays zero.
TEST_F(GLWindow, PixelFormatRequestAsksEveryCountAtTheColourDepth) {
  Bits = 32;
  const PIXELFORMATDESCRIPTOR pfd = PixelFormatRequest();
  EXPECT_EQ(pfd.nSize, 40);
  EXPECT_EQ(pfd.nVersion, 1);
  EXPECT_EQ(pfd.dwFlags, 0x1067u);
  EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
  const std::array<BYTE, 6> counts = {pfd.cColorBits, pfd.cAlphaBits,   pfd.cAccumBits,
                                      pfd.cDepthBits, pfd.cStencilBits, pfd.cAuxBuffers};
  for (BYTE n : counts) EXPECT_EQ(n, 32);
  EXPECT_EQ(pfd.iLayerType, 1);
  const std::array<BYTE, 10> zeros = {pfd.cRedBits,       pfd.cRedShift,       pfd.cGreenBits,     pfd.cGreenShift,
                                      pfd.cBlueBits,      pfd.cBlueShift,      pfd.cAlphaShift,    pfd.cAccumRedBits,
                                      pfd.cAccumGreenBits, pfd.cAccumAlphaBits};
  for (BYTE n : zeros) EXPECT_EQ(n, 0);
  EXPECT_EQ(pfd.dwLayerMask | pfd.dwVisibleMask | pfd.dwDamageMask | pfd.bReserved, 0u);

  // The extra flags are ORed into the fixed ones: 0x1067 | 0x100 gives 0x1167.
  Pixel_Format_Flags = 0x100;
  EXPECT_EQ(PixelFormatRequest().dwFlags, 0x1167u);
}

// FaultsThrow turns a range fault into a FaultRaised exception the loop can catch; each case,
// including flags with the top bit set, must fault before a descriptor is returned.
TEST_F(GLWindow, OutOfRangeRequestsAreCheckedFailures) {
  FaultsThrow faults;
  struct Case {
    std::int32_t bits, flags;
  };
  for (const Case c : {Case{256, 0}, Case{-1, 0}, Case{32, static_cast<std::int32_t>(0x80000000u)}}) {
    Bits = c.bits;
    Pixel_Format_Flags = c.flags;
    try {
      PixelFormatRequest();
      ADD_FAILURE() << "no fault for bits " << c.bits << ", flags " << c.flags;
    } catch (const FaultRaised& f) {
      EXPECT_EQ(f.kind, Fault::RangeCheck);
    }
  }
  // 255, the largest count a BYTE field holds, is accepted and reaches cDepthBits unchanged.
  Bits = 255;
  Pixel_Format_Flags = 0;
  EXPECT_EQ(PixelFormatRequest().cDepthBits, 255);
}

// Cursor kind paired with the system cursor id it should load.
struct CursorCase {
  std::int32_t kind;
  int systemId;  // 0: no cursor
};

TEST_F(GLWindow, ClassTakesTheChosenCursorAndIcon) {
  // Kind 0 and the unknown kind 17 both leave the class with no cursor.
  const std::vector<CursorCase> cases = {
      {CursorKind::ARROW, 32512}, {CursorKind::SIZE, 32640}, {CursorKind::SIZENWSE, 32642}, {CursorKind::NOCURSOR, 32648}, {CursorKind::HELP, 32651}, {0, 0}, {17, 0},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE("cursor kind " + std::to_string(c.kind));
    UseHeadlessPlatform(1920, 1080);
    // The settings only take effect when WindowRegister builds the class.
    OGLWindowSetting(c.kind, "", IconKind::GENERIC, "");
    ASSERT_TRUE(WindowRegister());
    WNDCLASSEXA wc{};
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "GLWindow", &wc));
    const HCURSOR want = c.systemId ? LoadCursorA(nullptr, MAKEINTRESOURCEA(c.systemId)) : nullptr;
    EXPECT_EQ(wc.hCursor, want);
    EXPECT_EQ(wc.hIcon, LoadIconA(nullptr, IDI_APPLICATION));
    EXPECT_EQ(wc.lpfnWndProc, GLWndProc);
    EXPECT_EQ(wc.style, CS_VREDRAW | CS_HREDRAW);
  }
  // Cursor and icon files that cannot be read leave the class without them.
  UseHeadlessPlatform(1920, 1080);
  // Unreadable cursor and icon files give null handles, and registration still succeeds.
  OGLWindowSetting(CursorKind::FILECURSOR, "no-such.cur", IconKind::FILEICON, "no-such.ico");
  ASSERT_TRUE(WindowRegister());
  WNDCLASSEXA wc{};
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "GLWindow", &wc));
  EXPECT_EQ(wc.hCursor, nullptr);
  EXPECT_EQ(wc.hIcon, nullptr);
  // The image-button class comes with it.
  EXPECT_TRUE(GetClassInfoExA(nullptr, "IMAGEBUTTON", &wc));
}

// Each way start-up can fail, set up before CreateOGLWindow.
struct FailureCase {
  const char* what;
  void (*arrange)();
  const char* message;
};

// Registering "GLWindow" here first makes the window code's own registration of that name fail.
void TakeTheClassName() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "GLWindow";
  RegisterClassA(&wc);
}
void NoPixelFormat() { HeadlessSetPixelFormats({}); }
void NoContext() { HeadlessFailContexts(true); }
void NoWindow() { HeadlessFailWindows(true); }

// Static, so both failure tests walk the same cases; the pixel-format and context cases share one
// message.
const std::vector<FailureCase>& FailureCases() {
  static const std::vector<FailureCase> cases = {
      {"class name taken", TakeTheClassName, "Errore di registro per la rispettiva applicazione!"},
      {"no window", NoWindow, "Impossibile creare la finestra per la rispettiva applicazione!"},
      {"no pixel format", NoPixelFormat, "la rispettiva applicazione non \xE8 stata inizilizata!"},
      {"no context", NoContext, "la rispettiva applicazione non \xE8 stata inizilizata!"},
  };
  return cases;
}

TEST_F(GLWindow, StartUpFailuresShowTheirMessage) {
  for (const FailureCase& c : FailureCases()) {
    SCOPED_TRACE(c.what);
    UseHeadlessPlatform(1920, 1080);
    ResetWindowGlobals();
    c.arrange();
    try {
      OpenWindow(false);
      ADD_FAILURE() << "start-up did not fail";
    } catch (const WindowError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // The error is also shown as a message box captioned "Error", with style 0 and no owner
    // window.
    ASSERT_FALSE(HeadlessMessageBoxLog().empty());
    const MessageBoxRecord& box = HeadlessMessageBoxLog().back();
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.style, 0u);
    EXPECT_EQ(box.owner, nullptr);
  }
}

// Even with no pixel format, context creation is attempted exactly once before the error is
// raised.
TEST_F(GLWindow, MissingPixelFormatStillTriesTheContext) {
  HeadlessSetPixelFormats({});
  const long before = ContextAttemptCount();
  EXPECT_THROW(OpenWindow(false), WindowError);
  EXPECT_EQ(ContextAttemptCount(), before + 1) << "the context is attempted before the failure is reported";
}

// The real exit: the message is shown and the program ends with code 0.
const char* g_expectedMessage = "";
// Runs on the real error path: exiting with 9 when the logged box does not match makes the
// exit-code-0 check fail, while returning lets the error path go on to end the program.
void CheckMessageThenExit(const char*) {
  const auto& log = HeadlessMessageBoxLog();
  if (log.empty() || log.back().text != g_expectedMessage || log.back().caption != "Error") std::_Exit(9);
}

TEST_F(GLWindow, StartUpFailuresEndTheProgramWithCodeZero) {
  for (const FailureCase& c : FailureCases()) {
    SCOPED_TRACE(c.what);
    UseHeadlessPlatform(1920, 1080);
    ResetWindowGlobals();
    c.arrange();
    // Set before the hook and the death test, so the child process sees this case's message.
    g_expectedMessage = c.message;
    SetThrowErrorHook(CheckMessageThenExit);
    EXPECT_EXIT(OpenWindow(false), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
