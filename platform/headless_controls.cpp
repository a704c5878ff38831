// The test controls of headless.h: the headless backend's screen, pixel
// formats, failure switches, GL mode and message-box script, and input
// injected through the same input path as window-system events.
//
// Called by: tests and tools (headless.h), reset.
// Calls: backend_headless (its state), the input path, window_core
//   (ClientToScreen), offscreen_gl.
#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/headless.h"
#include "platform/offscreen_gl.h"

using layer::Headless;

void HeadlessSetScreenSize(int width, int height) { Headless().screen = SIZE{width, height}; }
void HeadlessSetPixelFormats(const std::vector<PIXELFORMATDESCRIPTOR>& formats) { Headless().formats = formats; }
void HeadlessFailContexts(bool fail) { Headless().failContexts = fail; }
void HeadlessFailWindows(bool fail) { Headless().failWindows = fail; }
void HeadlessUseMesaGl(bool on) {
  if (!on) layer::OffscreenGlShutdown();
  Headless().mesaGl = on;
}
RECT HeadlessCaptionFrame() { return layer::kHeadlessCaptionFrame; }

void HeadlessMouseMove(int screenX, int screenY) {
  Headless().cursor = POINT{screenX, screenY};
  RaiseMouseMoveAt(POINT{screenX, screenY});
}

void HeadlessMouseMoveClient(HWND hwnd, int x, int y) {
  POINT p{x, y};
  if (!ClientToScreen(hwnd, &p)) return;
  HeadlessMouseMove(p.x, p.y);
}

void HeadlessMouseButton(MouseButton button, bool down, int screenX, int screenY) {
  Headless().cursor = POINT{screenX, screenY};
  RaiseMouseButtonAt(button, down, POINT{screenX, screenY});
}

void HeadlessMouseButtonClient(HWND hwnd, MouseButton button, bool down, int x, int y) {
  POINT p{x, y};
  if (!ClientToScreen(hwnd, &p)) return;
  HeadlessMouseButton(button, down, p.x, p.y);
}

void HeadlessKey(int virtualKey, bool down) { RaiseKey(virtualKey, down, false); }
void HeadlessCloseRequest(HWND hwnd) { RaiseCloseRequest(hwnd); }
void HeadlessExpose(HWND hwnd) { RaiseExpose(hwnd); }
void HeadlessWindowSized(HWND hwnd, RECT frame, SIZE client) { RaiseWindowSized(hwnd, frame, client); }
void HeadlessWindowMoved(HWND hwnd, POINT client) { RaiseWindowMoved(hwnd, client); }

void HeadlessQueueMessageBoxAnswer(int answer) { Headless().answers.push_back(answer); }
void HeadlessSetDefaultMessageBoxAnswer(int answer) { Headless().defaultAnswer = answer; }
const std::vector<MessageBoxRecord>& HeadlessMessageBoxLog() { return Headless().log; }
