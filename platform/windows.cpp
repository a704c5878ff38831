// The window registry: every live window's record in creation order, the
// handle values, the geometry every file reads (client origin and size,
// screen rectangle), visibility, invalidation, and which window has the
// focus and which is in the foreground.
//
// Called by: every core file, and the backends (the queries of backend.h).
// Calls: nothing of the layer.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/layer.h"

namespace layer {
namespace {

// Owns every record in creation order. Since each record sits behind a unique_ptr, a WindowRecord
// pointer stays valid until that window is removed, even as the vector grows.
std::vector<std::unique_ptr<WindowRecord>> g_windows;
HWND g_focus = nullptr;
HWND g_foreground = nullptr;
// Each call adds 4 first, so handles run 0x1004, 0x1008, and so on. None is ever null and none is
// reused.
std::uintptr_t g_nextHandle = 0x1000;

}  // namespace

std::uintptr_t NewHandleValue() {
  g_nextHandle += 4;
  return g_nextHandle;
}

WindowRecord* LookupWindow(HWND hwnd) {
  if (!hwnd) return nullptr;
  for (auto& w : g_windows)
    if (w->handle == hwnd) return w.get();
  return nullptr;
}

// Climbs parent links while the window is a child. It stops at a missing parent and returns the
// last record found; null in gives null out.
WindowRecord* TopLevelOf(WindowRecord* w) {
  while (w && (w->style & WS_CHILD) && w->parent) {
    WindowRecord* p = LookupWindow(w->parent);
    if (!p) break;
    w = p;
  }
  return w;
}

// A copy, so callers may destroy windows while walking it.
std::vector<WindowRecord*> AllWindows() {
  std::vector<WindowRecord*> out;
  for (auto& w : g_windows) out.push_back(w.get());
  return out;
}

WindowRecord* WindowOfBackend(const void* backendWindow) {
  if (!backendWindow) return nullptr;
  for (auto& w : g_windows)
    if (w->backendWindow == backendWindow) return w.get();
  return nullptr;
}

WindowRecord& AddWindow(std::unique_ptr<WindowRecord> w) {
  g_windows.push_back(std::move(w));
  return *g_windows.back();
}

void RemoveWindow(HWND hwnd) {
  if (g_focus == hwnd) g_focus = nullptr;
  if (g_foreground == hwnd) g_foreground = nullptr;
  std::erase_if(g_windows, [hwnd](const auto& w) { return w->handle == hwnd; });
}

void RemoveAllWindows() {
  g_windows.clear();
  g_focus = nullptr;
  g_foreground = nullptr;
}

// Adds up client origins recursively. A top-level window at (100, 50) with frame left 4 and top 24
// has origin (104, 74); its child at (10, 10) with no frame has origin (114, 84).
POINT ClientOrigin(const WindowRecord& w) {
  POINT p{w.rect.left + w.frame.left, w.rect.top + w.frame.top};
  if ((w.style & WS_CHILD) && w.parent) {
    if (WindowRecord* parent = LookupWindow(w.parent)) {
      POINT o = ClientOrigin(*parent);
      p.x += o.x;
      p.y += o.y;
    }
  }
  return p;
}

int ClientWidth(const WindowRecord& w) {
  return std::max(0, w.rect.right - w.rect.left - w.frame.left - w.frame.right);
}
int ClientHeight(const WindowRecord& w) {
  return std::max(0, w.rect.bottom - w.rect.top - w.frame.top - w.frame.bottom);
}

// The outer rectangle in screen coordinates, the same size as rect.
RECT ScreenRect(const WindowRecord& w) {
  const POINT origin = ClientOrigin(w);
  RECT r;
  r.left = origin.x - w.frame.left;
  r.top = origin.y - w.frame.top;
  r.right = r.left + (w.rect.right - w.rect.left);
  r.bottom = r.top + (w.rect.bottom - w.rect.top);
  return r;
}

bool IsShown(HWND hwnd) {
  // Shown only if the window and every ancestor up to the first non-child are visible. A missing
  // parent makes it false.
  for (WindowRecord* w = LookupWindow(hwnd); w; w = LookupWindow(w->parent)) {
    if (!w->visible) return false;
    if (!(w->style & WS_CHILD)) return true;
  }
  return false;
}

bool Invalidate(HWND hwnd) {
  if (!hwnd) {
    for (auto& w : g_windows) w->invalid = true;
    return true;
  }
  WindowRecord* w = LookupWindow(hwnd);
  if (!w) return false;
  w->invalid = true;
  return true;
}

HWND FocusWindow() { return LookupWindow(g_focus) ? g_focus : nullptr; }

HWND SetFocusWindow(HWND hwnd) {
  HWND old = g_focus;
  // Null clears the focus. An unknown handle leaves the focus unchanged and returns null.
  if (hwnd && !LookupWindow(hwnd)) return nullptr;
  g_focus = hwnd;
  return old;
}

HWND ForegroundWindow() { return LookupWindow(g_foreground) ? g_foreground : nullptr; }

// The top-level ancestor becomes both foreground and focused, so activating a child moves the
// focus to its top-level window.
bool Activate(HWND hwnd) {
  WindowRecord* w = TopLevelOf(LookupWindow(hwnd));
  if (!w) return false;
  g_foreground = w->handle;
  g_focus = w->handle;
  return true;
}

}  // namespace layer
