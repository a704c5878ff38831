// The headless backend: a virtual screen of a set size, windows that exist
// only in the layer's state, a virtual cursor, message boxes answered from
// a script and logged, and GL contexts that are tokens only (tests install
// the GL capture themselves) or real offscreen Mesa contexts.
//
// Called by: select and reset (its table), headless_controls (its state).
// Calls: backend.h only (input path, window queries), pixel_format,
//   offscreen_gl.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/offscreen_gl.h"

namespace {

using layer::Headless;
using layer::WindowRecord;

std::uintptr_t g_nextToken = 1;

// The window each Mesa context was made for.
std::map<void*, HWND> g_contextWindows;

std::vector<int> Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

bool Open(std::string&) {
  if (const char* size = std::getenv("GARDEN_HEADLESS_SCREEN")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) Headless().screen = SIZE{w, h};
  }
  if (const char* gl = std::getenv("GARDEN_HEADLESS_GL")) Headless().mesaGl = std::strcmp(gl, "mesa") == 0;
  if (const char* frames = std::getenv("GARDEN_HEADLESS_FRAMES")) {
    Headless().closeAfterFrames = std::atol(frames);
    Headless().frames = 0;
  }
  return true;
}

void Close() {}

SIZE ScreenSize() { return Headless().screen; }

bool CreateWin(WindowRecord& w) {
  if (Headless().failWindows) return false;
  w.frame = (w.style & WS_CAPTION) == WS_CAPTION ? layer::kHeadlessCaptionFrame : RECT{0, 0, 0, 0};
  w.backendWindow = reinterpret_cast<void*>(g_nextToken++);
  return true;
}

void DestroyWin(WindowRecord& w) { w.backendWindow = nullptr; }
void ShowWin(WindowRecord&, bool) {}
void PlaceWin(WindowRecord&) {}
void SetTitle(WindowRecord&) {}
void Poll() {}
bool Wait(int) { return false; }  // nothing arrives unless a test injects it
void Capture(WindowRecord*) {}
POINT CursorPos() { return Headless().cursor; }

// A warp moves the cursor like the hand would.
void Warp(int x, int y) {
  Headless().cursor = POINT{x, y};
  RaiseMouseMoveAt(POINT{x, y});
}

int Box(const MessageBoxRequest& box) {
  layer::HeadlessState& s = Headless();
  MessageBoxRecord rec;
  rec.owner = box.owner ? box.owner->handle : nullptr;
  rec.caption = box.caption;
  rec.text = box.text;
  rec.captionUtf8 = box.captionUtf8;
  rec.textUtf8 = box.textUtf8;
  rec.style = box.type;
  const std::vector<int> buttons = Buttons(box.type);
  if (!s.answers.empty()) {
    rec.answer = s.answers.front();
    s.answers.pop_front();
  } else {
    rec.answer = buttons.front();
    for (int b : buttons)
      if (b == s.defaultAnswer) rec.answer = b;
  }
  s.log.push_back(rec);
  return rec.answer;
}

std::vector<PIXELFORMATDESCRIPTOR> Formats() { return Headless().formats; }

// Contexts are tokens, or real offscreen Mesa contexts in GL mode.
void* CreateContext(WindowRecord& w, const PIXELFORMATDESCRIPTOR&) {
  if (Headless().failContexts) return nullptr;
  if (!Headless().mesaGl) return reinterpret_cast<void*>(g_nextToken++);
  void* context = layer::OffscreenGlCreate(layer::ClientWidth(w), layer::ClientHeight(w));
  if (context) g_contextWindows[context] = w.handle;
  return context;
}

bool MakeCurrent(WindowRecord*, void* context) {
  return Headless().mesaGl ? layer::OffscreenGlMakeCurrent(context) : true;
}

void DeleteContext(void* context) {
  g_contextWindows.erase(context);
  if (Headless().mesaGl) layer::OffscreenGlDelete(context);
}

void Swap(WindowRecord& w) {
  layer::HeadlessState& s = Headless();
  if (s.mesaGl) {
    // Finishes the frame of whichever of the window's contexts is current.
    for (const auto& [context, window] : g_contextWindows)
      if (window == w.handle) layer::OffscreenGlSwap(context);
  }
  if (s.closeAfterFrames > 0 && ++s.frames == s.closeAfterFrames) RaiseCloseRequest(layer::ForegroundWindow());
}

constexpr PlatformBackend kHeadless{
    .name = "headless",
    .open = Open,
    .close = Close,
    .screenSize = ScreenSize,
    .createWindow = CreateWin,
    .destroyWindow = DestroyWin,
    .showWindow = ShowWin,
    .placeWindow = PlaceWin,
    .setTitle = SetTitle,
    .pollEvents = Poll,
    .waitEvents = Wait,
    .setCapture = Capture,
    .cursorPos = CursorPos,
    .warpCursor = Warp,
    .messageBox = Box,
    .pixelFormats = Formats,
    .createContext = CreateContext,
    .makeCurrent = MakeCurrent,
    .deleteContext = DeleteContext,
    .swapBuffers = Swap,
};

}  // namespace

const PlatformBackend& HeadlessBackend() { return kHeadless; }

namespace layer {

HeadlessState& Headless() {
  static HeadlessState state;
  return state;
}

void ResetHeadless() {
  HeadlessState& s = Headless();
  s.cursor = POINT{0, 0};
  s.formats = DefaultPixelFormats();
  s.failContexts = false;
  s.failWindows = false;
  s.answers.clear();
  s.defaultAnswer = IDNO;
  s.log.clear();
  s.closeAfterFrames = 0;  // as a reset removes a test's frame hook
  s.frames = 0;
}

}  // namespace layer
