// X11 window-manager queries for the SDL backend (see x11_window.h). Built
// without X11 support in SDL or without Xlib (GARDEN_X11 unset), every
// query answers "no window manager, nothing learnt".
//
// Called by: backend_sdl.
// Calls: SDL (the window's X11 display and id), Xlib.
#include "platform/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(GARDEN_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace x11 {
namespace {

// The X11 display and window of an SDL window; false for another kind.
bool Of(SDL_Window* s, Display*& d, Window& w) {
  if (!s) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(s, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  d = info.info.x11.display;
  w = info.info.x11.window;
  return d && w;
}

// Reads a 32-bit property of `type` into `values`; the number read.
int ReadLongs(Display* d, Window w, const char* name, Atom type, long* values, int count) {
  const Atom atom = XInternAtom(d, name, True);
  if (atom == 0) return 0;  // never interned: no one ever set it
  Atom actualType = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, atom, 0, count, False, type, &actualType, &format, &items, &after, &data) != Success)
    return 0;
  int n = 0;
  if (data && actualType == type && format == 32) {
    // Format-32 items come as longs, whatever the size of long.
    const long* longs = reinterpret_cast<const long*>(data);
    for (; n < count && n < static_cast<int>(items); ++n) values[n] = longs[n];
  }
  if (data) XFree(data);
  return n;
}

// The EWMH manager's check window, or 0: the root names it, and it names
// itself, while the manager runs (a stale root property names a window
// that is gone or no longer names itself).
Window CheckWindow(Display* d) {
  const Window root = DefaultRootWindow(d);
  long id = 0;
  if (ReadLongs(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &id, 1) != 1 || id == 0) return 0;
  // A failed request on a vanished window must not end the program.
  XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  long self = 0;
  const int n = ReadLongs(d, static_cast<Window>(id), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &self, 1);
  XSync(d, False);
  XSetErrorHandler(old);
  return (n == 1 && self == id) ? static_cast<Window>(id) : 0;
}

// Whether the EWMH manager lists the atom `name` in _NET_SUPPORTED.
bool Supports(Display* d, const char* name) {
  const Atom wanted = XInternAtom(d, name, True);
  if (wanted == 0) return false;
  long atoms[512];
  const int n = ReadLongs(d, DefaultRootWindow(d), "_NET_SUPPORTED", XA_ATOM, atoms, 512);
  for (int i = 0; i < n; ++i)
    if (static_cast<Atom>(atoms[i]) == wanted) return true;
  return false;
}

bool Published(Display* d, Window w, Extents& out) {
  long v[4];  // left, right, top, bottom
  if (ReadLongs(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, v, 4) != 4) return false;
  out = Extents{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3])};
  return true;
}

// The window's ancestor just below the root (the window itself when the
// root is its parent).
Window TopAncestor(Display* d, Window w) {
  for (;;) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return w;
    if (children) XFree(children);
    if (parent == 0 || parent == root) return w;
    w = parent;
  }
}

// Where the outer top-left corner of the window's frame (of the window
// itself when it has none) is on the screen.
bool OuterCorner(Display* d, Window w, int& x, int& y) {
  XSync(d, False);
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, TopAncestor(d, w), &a)) return false;
  x = a.x;
  y = a.y;
  return true;
}

}  // namespace

Manager WindowManager(SDL_Window* window) {
  Display* d = nullptr;
  Window w = 0;
  if (!Of(window, d, w)) return Manager::Absent;
  if (CheckWindow(d)) return Manager::Ewmh;
  // Every window manager redirects the root's map and configure requests
  // to itself; the root's mask of all clients' selections shows it.
  XWindowAttributes root;
  if (XGetWindowAttributes(d, DefaultRootWindow(d), &root) && (root.all_event_masks & SubstructureRedirectMask))
    return Manager::Plain;
  return Manager::Absent;
}

void BypassManager(SDL_Window* window) {
  Display* d = nullptr;
  Window w = 0;
  if (!Of(window, d, w)) return;
  XSetWindowAttributes a{};
  a.override_redirect = True;
  XChangeWindowAttributes(d, w, CWOverrideRedirect, &a);
  XFlush(d);
}

bool RequestFrameExtents(SDL_Window* sdl, int timeoutMs, Extents& out) {
  Display* d = nullptr;
  Window window = 0;
  if (!Of(sdl, d, window)) return false;
  if (!CheckWindow(d) || !Supports(d, "_NET_REQUEST_FRAME_EXTENTS")) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  e.xclient.format = 32;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (Published(d, window, out)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool FrameExtents(SDL_Window* sdl, bool measure, Extents& out) {
  Display* d = nullptr;
  Window window = 0;
  if (!Of(sdl, d, window)) return false;
  XSync(d, False);
  XWindowAttributes client;
  if (!XGetWindowAttributes(d, window, &client) || client.map_state != IsViewable) return false;
  if (Published(d, window, out)) return true;
  // A manager that publishes frames will answer; until `measure`, wait.
  if (!measure && CheckWindow(d) && Supports(d, "_NET_FRAME_EXTENTS")) return false;
  const Window top = TopAncestor(d, window);
  if (top == window) {
    // Not reparented: only the window's own border, if any, surrounds it.
    const int b = client.border_width;
    out = Extents{b, b, b, b};
    return true;
  }
  XWindowAttributes frame;
  if (!XGetWindowAttributes(d, top, &frame)) return false;
  int cx = 0, cy = 0;
  Window child = 0;
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &cx, &cy, &child);
  // The frame's outer edges lie outside its own border; (x, y) of a
  // root child is that border's outer corner.
  const int fx = frame.x, fy = frame.y;
  const int fw = frame.width + 2 * frame.border_width, fh = frame.height + 2 * frame.border_width;
  out.left = cx - fx;
  out.top = cy - fy;
  out.right = fx + fw - (cx + client.width);
  out.bottom = fy + fh - (cy + client.height);
  return true;
}

bool ResizeClient(SDL_Window* sdl, int width, int height) {
  Display* d = nullptr;
  Window window = 0;
  if (!Of(sdl, d, window)) return false;
  // A window of fixed size tells the manager its minimum and maximum size;
  // both follow, or the manager would keep the old size.
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    long supplied = 0;
    XGetWMNormalHints(d, window, hints, &supplied);
    if (hints->flags & (PMinSize | PMaxSize)) {
      hints->min_width = hints->max_width = width;
      hints->min_height = hints->max_height = height;
      hints->flags |= PMinSize | PMaxSize;
      XSetWMNormalHints(d, window, hints);
    }
    XFree(hints);
  }
  XResizeWindow(d, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(d);
  return true;
}

bool MoveFrame(SDL_Window* sdl, int x, int y) {
  Display* d = nullptr;
  Window window = 0;
  if (!Of(sdl, d, window)) return false;
  int fx = 0, fy = 0;
  if (!OuterCorner(d, window, fx, fy)) return true;
  if (fx == x && fy == y) return true;
  const int startX = fx, startY = fy;
  XMoveWindow(d, window, x, y);
  // Managers differ in the corner a move request names: ICCCM has it the
  // frame's outer corner (NorthWest gravity), twm takes it for the inside
  // of the frame's border. Once the manager has moved the frame, what is
  // left over is asked for again. Bounded: the manager may refuse the move.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!OuterCorner(d, window, fx, fy)) return true;
    if (fx == x && fy == y) return true;
    if (fx != startX || fy != startY) {
      XMoveWindow(d, window, x + (x - fx), y + (y - fy));
      XFlush(d);
      return true;
    }
  }
  return true;
}

}  // namespace x11

#else  // no X11

namespace x11 {
Manager WindowManager(SDL_Window*) { return Manager::Absent; }
void BypassManager(SDL_Window*) {}
bool RequestFrameExtents(SDL_Window*, int, Extents&) { return false; }
bool ResizeClient(SDL_Window*, int, int) { return false; }
bool FrameExtents(SDL_Window*, bool, Extents&) { return false; }
bool MoveFrame(SDL_Window*, int, int) { return false; }
}  // namespace x11

#endif
