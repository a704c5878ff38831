// The input path shared by both backends: window-system events become
// queued messages for the right window (the capture window, else the
// window under the cursor; keys to the focus window), with client
// coordinates packed as x | y << 16 (each wrapped to 16 bits) and the MK_
// button and modifier flags in wParam; the moves, frames and sizes the
// window system gives top-level windows (WM_SIZE when the client size
// changes). Also the window hit test it routes by, mouse capture, the
// cursor and the screen metrics.
//
// Called by: the backends and headless_controls (input path), window_core (hit
//   test, capture), reset.
// Calls: message_queue (PostInput), windows, gdi_regions, select (the backend:
//   capture, cursor, screen).
#include <algorithm>
#include <vector>

#include "platform/layer.h"

namespace layer {
namespace {

HWND g_capture = nullptr;
bool g_buttons[3] = {false, false, false};
bool g_shift = false;
bool g_control = false;
bool g_alt = false;

WPARAM MouseFlags() {
  WPARAM f = 0;
  if (g_buttons[0]) f |= MK_LBUTTON;
  if (g_buttons[1]) f |= MK_RBUTTON;
  if (g_buttons[2]) f |= MK_MBUTTON;
  if (g_shift) f |= MK_SHIFT;
  if (g_control) f |= MK_CONTROL;
  return f;
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The window a mouse event at client point (x, y) of `top` goes to, and
// the point in that window's client coordinates; null when none.
HWND RouteMouse(HWND top, int x, int y, POINT& local) {
  WindowRecord* topRec = LookupWindow(top);
  if (!topRec) return nullptr;
  POINT screen = ClientOrigin(*topRec);
  screen.x += x;
  screen.y += y;
  HWND target = nullptr;
  if (WindowRecord* cap = LookupWindow(g_capture)) {
    target = cap->handle;
  } else {
    if (x < 0 || y < 0 || x >= ClientWidth(*topRec) || y >= ClientHeight(*topRec)) return nullptr;
    target = top;
    HWND under = WindowAt(screen);
    WindowRecord* u = LookupWindow(under);
    if (u && TopLevelOf(u) == topRec) target = under;
  }
  const POINT o = ClientOrigin(*LookupWindow(target));
  local = POINT{screen.x - o.x, screen.y - o.y};
  return target;
}

// The top-level window a pointer event at a screen point belongs to: the
// capture window's, else the one under the point; null when none.
WindowRecord* TopLevelAt(POINT screen) {
  if (HWND cap = GetCapture()) return TopLevelOf(LookupWindow(cap));
  return TopLevelOf(LookupWindow(WindowAt(screen)));
}

}  // namespace

HWND WindowAt(POINT point) {
  // The topmost visible top-level window under the point, then its deepest
  // visible child there (inside its window region, if it has one).
  const std::vector<WindowRecord*> windows = AllWindows();
  WindowRecord* hit = nullptr;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    WindowRecord* w = *it;
    if ((w->style & WS_CHILD) || !w->visible) continue;
    if (Contains(ScreenRect(*w), point)) {
      hit = w;
      break;
    }
  }
  if (!hit) return nullptr;
  for (bool descended = true; descended;) {
    descended = false;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
      WindowRecord* c = *it;
      if (c->parent != hit->handle || !(c->style & WS_CHILD) || !c->visible) continue;
      const RECT r = ScreenRect(*c);
      if (!Contains(r, point)) continue;
      if (c->region && !PtInRegion(c->region, point.x - r.left, point.y - r.top)) continue;
      hit = c;
      descended = true;
      break;
    }
  }
  return hit->handle;
}

void ResetInput() {
  g_capture = nullptr;
  g_buttons[0] = g_buttons[1] = g_buttons[2] = false;
  g_shift = g_control = g_alt = false;
}

}  // namespace layer

using namespace layer;

void RaiseMouseMove(HWND top, int x, int y) {
  POINT local;
  HWND target = RouteMouse(top, x, y, local);
  if (!target) return;
  PostInput(target, WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(local.x, local.y));
}

void RaiseMouseButton(HWND top, MouseButton button, bool down, int x, int y) {
  const int index = button == MouseButton::Left ? 0 : button == MouseButton::Right ? 1 : 2;
  g_buttons[index] = down;
  POINT local;
  HWND target = RouteMouse(top, x, y, local);
  if (!target) return;
  if (down) Activate(top);
  static constexpr UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  PostInput(target, down ? kDown[index] : kUp[index], MouseFlags(), MAKELPARAM(local.x, local.y));
}

void RaiseMouseMoveAt(POINT screen) {
  WindowRecord* top = TopLevelAt(screen);
  if (!top) return;
  const POINT o = ClientOrigin(*top);
  RaiseMouseMove(top->handle, screen.x - o.x, screen.y - o.y);
}

void RaiseMouseButtonAt(MouseButton button, bool down, POINT screen) {
  WindowRecord* top = TopLevelAt(screen);
  if (!top) {
    RaiseMouseButton(nullptr, button, down, 0, 0);  // keeps the button state right
    return;
  }
  const POINT o = ClientOrigin(*top);
  RaiseMouseButton(top->handle, button, down, screen.x - o.x, screen.y - o.y);
}

void RaiseKey(int virtualKey, bool down, bool repeat) {
  if (virtualKey == VK_SHIFT || virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT) g_shift = down;
  if (virtualKey == VK_CONTROL || virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL) g_control = down;
  if (virtualKey == VK_MENU || virtualKey == VK_LMENU || virtualKey == VK_RMENU) g_alt = down;
  HWND target = FocusWindow();
  if (!target) target = ForegroundWindow();
  if (!target) return;
  if (down && virtualKey == VK_F4 && g_alt) {
    // Alt+F4 closes the window, as the window manager's close would.
    WindowRecord* top = TopLevelOf(LookupWindow(target));
    if (top) PostInput(top->handle, WM_CLOSE, 0, 0);
    return;
  }
  // lParam: repeat count 1, previous-state bit 30 for repeats and releases,
  // transition bit 31 for releases.
  DWORD bits = 1;
  if (repeat || !down) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;
  const bool system = g_alt && !g_control;
  const UINT msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  PostInput(target, msg, static_cast<WPARAM>(virtualKey & 0xFF), static_cast<LPARAM>(bits));
}

void RaiseCloseRequest(HWND top) {
  if (LookupWindow(top)) PostInput(top, WM_CLOSE, 0, 0);
}

void RaiseExpose(HWND top) { Invalidate(top); }

void RaiseFocus(HWND top, bool gained) {
  if (gained) Activate(top);
}

void RaiseWindowMoved(HWND top, POINT client) {
  WindowRecord* w = LookupWindow(top);
  if (!w) return;
  const LONG width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  w->rect.left = client.x - w->frame.left;
  w->rect.top = client.y - w->frame.top;
  w->rect.right = w->rect.left + width;
  w->rect.bottom = w->rect.top + height;
}

void RaiseWindowSized(HWND top, RECT frame, SIZE client) {
  WindowRecord* w = LookupWindow(top);
  if (!w) return;
  const int oldWidth = ClientWidth(*w), oldHeight = ClientHeight(*w);
  const LONG width = std::max<LONG>(0, client.cx), height = std::max<LONG>(0, client.cy);
  w->frame = frame;
  w->rect.right = w->rect.left + frame.left + width + frame.right;
  w->rect.bottom = w->rect.top + frame.top + height + frame.bottom;
  if (width != oldWidth || height != oldHeight)
    PostInput(top, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<int>(width), static_cast<int>(height)));
}

HWND SetCapture(HWND hwnd) {
  HWND old = LookupWindow(g_capture) ? g_capture : nullptr;
  WindowRecord* w = LookupWindow(hwnd);
  if (!w) return old;
  g_capture = hwnd;
  Backend().setCapture(TopLevelOf(w));
  return old;
}

BOOL ReleaseCapture() {
  if (g_capture) {
    g_capture = nullptr;
    Backend().setCapture(nullptr);
  }
  return TRUE;
}

HWND GetCapture() { return LookupWindow(g_capture) ? g_capture : nullptr; }

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = Backend().cursorPos();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Backend().warpCursor(x, y);
  return TRUE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return Backend().screenSize().cx;
    case SM_CYSCREEN: return Backend().screenSize().cy;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return 3;
    case SM_CYCAPTION: return 19;
    default: return 0;
  }
}
