// The contract between the layer and a window-system backend, both ways.
// Down: the table of functions a backend provides, filled by field name.
// Up: all a backend may call of the layer -- the input path that turns its
// events into queued messages and a few window queries -- besides
// the helpers text.h, pixel_format.h, child_composite.h and offscreen_gl.h.
// A backend calls nothing else of the layer (no winapi.h call) and nothing
// of another backend; the ctest platform_backend_symbols holds the built
// objects to that.
//
// The layer keeps every window's state itself; a backend only mirrors
// top-level windows on its window system and reports events.
//
// Used by: the backends (both ways) and the core files (through layer.h).
// Defined in: the backends, input, windows.
#pragma once

#include <string>
#include <vector>

#include "platform/mouse_button.h"
#include "platform/pixel_format.h"
#include "platform/window_record.h"
#include "platform/winapi.h"

struct MessageBoxRequest {
  layer::WindowRecord* owner = nullptr;
  std::string text, caption;          // as passed (Windows-1252)
  std::string textUtf8, captionUtf8;  // for display
  UINT type = 0;
};

struct PlatformBackend {
  const char* name;
  // Connects to the window system; on failure fills `error` and returns false.
  bool (*open)(std::string& error);
  void (*close)();
  SIZE (*screenSize)();
  // Mirrors a top-level window (hidden). Sets w.frame and w.backendWindow
  // and may adjust w.rect to what the window system granted. False when no
  // window can be made.
  bool (*createWindow)(layer::WindowRecord& w);
  void (*destroyWindow)(layer::WindowRecord& w);
  // Once the window system has framed the shown window, reports the frame
  // it drew and the client size it granted (RaiseWindowSized).
  void (*showWindow)(layer::WindowRecord& w, bool visible);
  void (*placeWindow)(layer::WindowRecord& w);  // after a move or resize
  void (*setTitle)(layer::WindowRecord& w);
  // Raises every pending window-system event through the input path; never blocks.
  void (*pollEvents)();
  // Waits up to `timeoutMs` for an event; false when none can ever arrive.
  bool (*waitEvents)(int timeoutMs);
  // Mouse capture of a top-level window (null releases).
  void (*setCapture)(layer::WindowRecord* w);
  POINT (*cursorPos)();
  void (*warpCursor)(int x, int y);
  // Shows a message box; returns IDOK/IDYES/IDNO/... or 0 when none can be shown.
  int (*messageBox)(const MessageBoxRequest& box);
  std::vector<PIXELFORMATDESCRIPTOR> (*pixelFormats)();
  // GL context for a window with the chosen format and the original
  // request (w.pixelRequest); null when none is granted. May remake the
  // window (a new w.backendWindow).
  void* (*createContext)(layer::WindowRecord& w, const PIXELFORMATDESCRIPTOR& format);
  bool (*makeCurrent)(layer::WindowRecord* w, void* context);  // null context releases
  void (*deleteContext)(void* context);
  void (*swapBuffers)(layer::WindowRecord& w);
};

const PlatformBackend& SdlBackend();
const PlatformBackend& HeadlessBackend();

// --- Up: the input path (input.cpp) -----------------------------------------
// Coordinates are relative to the client area of the top-level window `top`
// the event arrived on (they may lie outside it while the mouse is
// captured).
void RaiseMouseMove(HWND top, int x, int y);
void RaiseMouseButton(HWND top, MouseButton button, bool down, int x, int y);
// The same for a backend that knows only the pointer's screen position: the
// event goes to the capture window's top level, else to the top-level
// window under the point (a button event over no window still counts for
// the button state).
void RaiseMouseMoveAt(POINT screen);
void RaiseMouseButtonAt(MouseButton button, bool down, POINT screen);
// Keys go to the focus window (or the foreground window).
void RaiseKey(int virtualKey, bool down, bool repeat);
void RaiseCloseRequest(HWND top);
void RaiseExpose(HWND top);
void RaiseFocus(HWND top, bool gained);
// The window system moved a top-level window; `client` is its client
// area's new screen position.
void RaiseWindowMoved(HWND top, POINT client);
// The window system framed or sized a top-level window: `frame` is the
// frame it draws around the client area and `client` the client size it
// granted. The outer rectangle keeps its top-left corner; a change of the
// client size reaches the window as WM_SIZE (SIZE_RESTORED, width | height
// << 16).
void RaiseWindowSized(HWND top, RECT frame, SIZE client);

// --- Up: window queries (windows.cpp) ----------------------------------------
// A backend reads records through these; it changes one only where its
// table's calls say (frame, backendWindow) and through the input path.
namespace layer {
// The window with this backend window, or null.
WindowRecord* WindowOfBackend(const void* backendWindow);
// Top-level ancestor (itself for a top-level window).
WindowRecord* TopLevelOf(WindowRecord* w);
// The foreground window, or null.
HWND ForegroundWindow();
// Screen position of the client area's origin.
POINT ClientOrigin(const WindowRecord& w);
int ClientWidth(const WindowRecord& w);
int ClientHeight(const WindowRecord& w);
}  // namespace layer
