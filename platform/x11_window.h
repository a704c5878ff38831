// What the SDL backend asks the X server about a top-level window and the
// window manager around it: whether a window manager runs and whether it
// follows the EWMH conventions, the frame it puts around a window, and the
// move that puts a frame's outer corner at a point. Xlib stays in
// x11_window.cpp (SDL_syswm.h brings it in): its macros (None, Bool,
// Status...) would clash with the layer's names. For a window that is not
// an X11 one every query answers "no window manager, nothing learnt".
//
// Called by: backend_sdl.
// Calls: SDL (the window's X11 display and id), Xlib.
#pragma once

struct SDL_Window;

namespace x11 {

struct Extents {
  int left = 0, top = 0, right = 0, bottom = 0;
};

enum class Manager {
  Absent,  // no window manager: windows appear exactly as made, unframed
  Plain,  // one that does not announce EWMH support (twm and the like)
  Ewmh,   // announces EWMH support (_NET_SUPPORTING_WM_CHECK)
};

// The window manager of the window's screen.
Manager WindowManager(SDL_Window* window);

// Lets the (not yet mapped) window bypass the window manager
// (override-redirect): mapped as made, with no frame and at the place
// asked for, for a manager that would frame it all the same.
void BypassManager(SDL_Window* window);

// Asks an EWMH window manager for the frame it will give the window
// (_NET_REQUEST_FRAME_EXTENTS) and waits up to `timeoutMs` for its answer.
// False when the manager does not offer that or does not answer in time.
bool RequestFrameExtents(SDL_Window* window, int timeoutMs, Extents& out);

// The frame around a mapped window: the _NET_FRAME_EXTENTS the window
// manager published or else the distance from the window's edges to those
// of its ancestor just below the root (the frame window a reparenting
// manager made; none when the window is the root's own child). False while
// the window is not yet viewable, and, unless `measure`, while a manager
// that publishes frames has not yet answered.
bool FrameExtents(SDL_Window* window, bool measure, Extents& out);

// Asks for the window's client area to be resized, its frame's corner
// staying where it is (SDL's own resize of a window of fixed size also
// moves it, to where it takes the client area to be). False for a window
// that is not an X11 one.
bool ResizeClient(SDL_Window* window, int width, int height);

// Asks for the window's frame to be placed with its outer top-left corner
// at (x, y): a client's own position request names the frame's reference
// point, the top-left outer corner for the default NorthWest gravity.
// False for a window that is not an X11 one.
bool MoveFrame(SDL_Window* window, int x, int y);

}  // namespace x11
