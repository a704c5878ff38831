// The SDL2 backend: one SDL window per top-level window, GL compatibility
// contexts whose attributes are relaxed step by step until one is granted,
// SDL events raised through the shared input path (Windows virtual-key
// codes, client coordinates, close, exposure, moves and sizes), the frame
// the window manager puts around each window, mouse capture, the cursor,
// and SDL message boxes.
//
// Called by: select and reset (its table).
// Calls: backend.h only (input path, window queries), pixel_format, text,
//   child_composite, x11_window.
#include <SDL.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/child_composite.h"
#include "platform/text.h"
#include "platform/x11_window.h"

namespace {

using layer::WindowRecord;

// What the backend keeps for a top-level window (its w.backendWindow).
// The SDL window is made when its GL context is made, or when it must
// appear before it has one (at the next event poll or message box). On X11
// a window's visual is fixed when the window is made, and a context needs
// the visual of its pixel format: made with its context, the window is
// mapped once, already with that visual, instead of appearing, vanishing
// and appearing again as a new window.
struct SdlWindow {
  SDL_Window* sdl = nullptr;
  bool mapPending = false;  // shown by the layer before its SDL window was made
  bool bypass = false;      // made to bypass the window manager (x11::BypassManager)
};

std::vector<std::unique_ptr<SdlWindow>> g_windows;

SdlWindow& Of(const WindowRecord& w) { return *static_cast<SdlWindow*>(w.backendWindow); }
SDL_Window* Sdl(const WindowRecord& w) { return w.backendWindow ? Of(w).sdl : nullptr; }

WindowRecord* RecordOf(Uint32 windowId) {
  SDL_Window* s = SDL_GetWindowFromID(windowId);
  if (!s) return nullptr;
  for (const auto& sw : g_windows)
    if (sw->sdl == s) return layer::WindowOfBackend(sw.get());
  return nullptr;
}

HWND HwndOf(Uint32 windowId) {
  WindowRecord* w = RecordOf(windowId);
  return w ? w->handle : nullptr;
}

int VirtualKey(const SDL_Keysym& k) {
  const SDL_Keycode c = k.sym;
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 'A');
  if (c >= '0' && c <= '9') return static_cast<int>(c);
  switch (k.scancode) {
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_KP_1: return VK_NUMPAD1;
    case SDL_SCANCODE_KP_2: return VK_NUMPAD2;
    case SDL_SCANCODE_KP_3: return VK_NUMPAD3;
    case SDL_SCANCODE_KP_4: return VK_NUMPAD4;
    case SDL_SCANCODE_KP_5: return VK_NUMPAD5;
    case SDL_SCANCODE_KP_6: return VK_NUMPAD6;
    case SDL_SCANCODE_KP_7: return VK_NUMPAD7;
    case SDL_SCANCODE_KP_8: return VK_NUMPAD8;
    case SDL_SCANCODE_KP_9: return VK_NUMPAD9;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: break;
  }
  if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F12)
    return VK_F1 + (k.scancode - SDL_SCANCODE_F1);
  if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z) return 'A' + (k.scancode - SDL_SCANCODE_A);
  if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9) return '1' + (k.scancode - SDL_SCANCODE_1);
  if (k.scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

MouseButton ButtonOf(Uint8 b) {
  if (b == SDL_BUTTON_RIGHT) return MouseButton::Right;
  if (b == SDL_BUTTON_MIDDLE) return MouseButton::Middle;
  return MouseButton::Left;
}

bool Open(std::string& error) {
  // Capture only while the program asks for it, and let the program decide
  // what closing its last window means.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    if (error.empty()) error = "no video driver";
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; the
  // program would then run unseen and never end. Only a driver asked for by
  // name (SDL_VIDEODRIVER) may be one of those.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                                    std::strcmp(driver, "evdev") == 0);
  if (invisible && !std::getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display found (set DISPLAY or WAYLAND_DISPLAY)";
    return false;
  }
  return true;
}

void Close() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

SIZE ScreenSize() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return SIZE{0, 0};
  return SIZE{mode.w, mode.h};
}

bool Framed(const WindowRecord& w) { return (w.style & WS_CAPTION) == WS_CAPTION; }

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

// Makes the SDL window for the record's current state: framed windows get
// a decorated window, the rest a borderless one; hidden until shown. The
// window is made with the client size the record has so far (no frame
// known yet, unless the window is made again) at the record's outer
// corner, where the window manager puts the frame's corner.
SDL_Window* MakeSdlWindow(const WindowRecord& w) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (!Framed(w)) flags |= SDL_WINDOW_BORDERLESS;
  const int width = std::max(1, layer::ClientWidth(w));
  const int height = std::max(1, layer::ClientHeight(w));
  // On X11 the position asked for is the frame's outer corner.
  const POINT o = OnX11() ? POINT{w.rect.left, w.rect.top} : layer::ClientOrigin(w);
  SDL_Window* s = SDL_CreateWindow(Cp1252ToUtf8(w.title).c_str(), o.x, o.y, width, height, flags);
  // A caption-less window has no frame. EWMH window managers leave out the
  // frame of a borderless window; older ones (twm) frame every window
  // they manage, so there the window bypasses the manager.
  const bool bypass = s && !Framed(w) && x11::WindowManager(s) == x11::Manager::Plain;
  if (bypass) x11::BypassManager(s);
  Of(w).bypass = bypass;
  return s;
}

bool CreateWin(WindowRecord& w) {
  w.frame = RECT{0, 0, 0, 0};  // known once the window manager has framed it
  // Every window here is a GL window, which SDL cannot make without a GL
  // library: refuse the window now rather than when it is made. (The
  // library stays loaded while the window lives.)
  if (SDL_GL_LoadLibrary(nullptr) != 0) return false;
  g_windows.push_back(std::make_unique<SdlWindow>());
  w.backendWindow = g_windows.back().get();
  return true;
}

void DestroyWin(WindowRecord& w) {
  if (!w.backendWindow) return;
  if (Sdl(w)) SDL_DestroyWindow(Sdl(w));
  const SdlWindow* sw = &Of(w);
  std::erase_if(g_windows, [sw](const auto& p) { return p.get() == sw; });
  w.backendWindow = nullptr;
  SDL_GL_UnloadLibrary();
}

// Sizes the client area. On X11 the frame's corner stays: SDL's resize of
// a window of fixed size also moves it to where SDL takes the client area
// to be, reckoned with the frame SDL knows of, none where the manager
// publishes none.
void Resize(SDL_Window* s, int width, int height) {
  if (!x11::ResizeClient(s, width, height)) SDL_SetWindowSize(s, width, height);
}

// The window keeps the outer rectangle the program asked for; the window
// manager's frame takes its part of it and the client area is the rest.
// The layer's record learns the frame and the client size (WM_SIZE when
// that changed) and the SDL window is sized to that client area.
void AdoptFrame(WindowRecord& w, RECT frame) {
  const LONG outerWidth = w.rect.right - w.rect.left, outerHeight = w.rect.bottom - w.rect.top;
  const SIZE client{std::max<LONG>(1, outerWidth - frame.left - frame.right),
                    std::max<LONG>(1, outerHeight - frame.top - frame.bottom)};
  RaiseWindowSized(w.handle, frame, client);
  Resize(Sdl(w), client.cx, client.cy);
}

// The frame of the window just mapped. On X11 the window manager's answer
// (_NET_FRAME_EXTENTS) or, from a manager that publishes none, the frame
// window it wrapped the window in; without a manager, none. Elsewhere what
// SDL reports. False when nothing was learnt in time.
bool LearnFrame(SDL_Window* s, RECT& frame) {
  // The manager frames the window as it maps it; an EWMH manager's answer
  // may follow a little later. Bounded: about half a second.
  constexpr int kTries = 50;
  if (OnX11()) {
    x11::Extents e;
    for (int i = 0; i < kTries; ++i) {
      if (x11::FrameExtents(s, i == kTries - 1, e)) {
        frame = RECT{e.left, e.top, e.right, e.bottom};
        return true;
      }
      SDL_PumpEvents();
      SDL_Delay(10);
    }
    return false;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  for (int i = 0; i < kTries; ++i) {
    if (SDL_GetWindowBordersSize(s, &top, &left, &bottom, &right) == 0 && (top || left)) break;
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  frame = RECT{left, top, right, bottom};
  return top || left || bottom || right;
}

void Map(WindowRecord& w) {
  SDL_Window* s = Sdl(w);
  // An EWMH manager names the frame before the window is mapped, so the
  // window appears at its final size at once.
  x11::Extents e;
  if (x11::RequestFrameExtents(s, 200, e)) AdoptFrame(w, RECT{e.left, e.top, e.right, e.bottom});
  SDL_ShowWindow(s);
  RECT frame;
  if (LearnFrame(s, frame)) AdoptFrame(w, frame);
  SDL_RaiseWindow(s);
  // A window that bypasses the window manager gets the keyboard from no
  // one else; shown, it is the active window.
  if (Of(w).bypass) SDL_SetWindowInputFocus(s);
}

void ShowWin(WindowRecord& w, bool visible) {
  if (!w.backendWindow) return;
  if (!Sdl(w)) {
    Of(w).mapPending = visible;  // mapped once the window is made
    return;
  }
  if (visible) Map(w);
  else SDL_HideWindow(Sdl(w));
}

// Makes and maps the windows shown before they got a GL context, for a
// program that lets events or a message box come first; they get the GL
// attributes set last.
void MapPending() {
  for (const auto& sw : g_windows) {
    if (!sw->mapPending) continue;
    sw->mapPending = false;
    WindowRecord* w = layer::WindowOfBackend(sw.get());
    if (!w) continue;
    sw->sdl = MakeSdlWindow(*w);
    if (sw->sdl) Map(*w);
  }
}

void PlaceWin(WindowRecord& w) {
  if (!Sdl(w)) return;
  Resize(Sdl(w), std::max(1, layer::ClientWidth(w)), std::max(1, layer::ClientHeight(w)));
  // On X11 a client's position request names its frame's outer corner;
  // SDL elsewhere places the client area.
  if (x11::MoveFrame(Sdl(w), w.rect.left, w.rect.top)) return;
  const POINT o = layer::ClientOrigin(w);
  SDL_SetWindowPosition(Sdl(w), o.x, o.y);
}

void SetTitle(WindowRecord& w) {
  if (Sdl(w)) SDL_SetWindowTitle(Sdl(w), Cp1252ToUtf8(w.title).c_str());
}

void Raise(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      RaiseMouseMove(HwndOf(e.motion.windowID), e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      RaiseMouseButton(HwndOf(e.button.windowID), ButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                       e.button.x, e.button.y);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (int vk = VirtualKey(e.key.keysym)) RaiseKey(vk, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;
    case SDL_WINDOWEVENT: {
      HWND hwnd = HwndOf(e.window.windowID);
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: RaiseCloseRequest(hwnd); break;
        case SDL_WINDOWEVENT_EXPOSED: RaiseExpose(hwnd); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: RaiseFocus(hwnd, true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: RaiseFocus(hwnd, false); break;
        case SDL_WINDOWEVENT_MOVED: RaiseWindowMoved(hwnd, POINT{e.window.data1, e.window.data2}); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The window manager granted another client size (or confirmed ours).
          if (WindowRecord* w = RecordOf(e.window.windowID))
            RaiseWindowSized(w->handle, w->frame, SIZE{e.window.data1, e.window.data2});
          break;
        default: break;
      }
      break;
    }
    default: break;
  }
}

void Poll() {
  MapPending();
  SDL_Event e;
  while (SDL_PollEvent(&e)) Raise(e);
}

bool Wait(int timeoutMs) {
  SDL_WaitEventTimeout(nullptr, timeoutMs);
  return true;
}

void Capture(WindowRecord* w) { SDL_CaptureMouse(w ? SDL_TRUE : SDL_FALSE); }

POINT CursorPos() {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  return POINT{x, y};
}

void Warp(int x, int y) { SDL_WarpMouseGlobal(x, y); }

int ShowBox(const MessageBoxRequest& box, int& answer) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  auto add = [&](int id, const char* text, Uint32 flags = 0) { buttons.push_back({flags, id, text}); };
  switch (box.type & MB_TYPEMASK) {
    case MB_OKCANCEL: add(IDOK, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT); add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT); break;
    case MB_ABORTRETRYIGNORE: add(IDABORT, "Abort", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT); add(IDRETRY, "Retry"); add(IDIGNORE, "Ignore"); break;
    case MB_YESNOCANCEL: add(IDYES, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT); add(IDNO, "No"); add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT); break;
    // Esc answers No: the box offers no other keyboard route to it.
    case MB_YESNO: add(IDYES, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT); add(IDNO, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT); break;
    case MB_RETRYCANCEL: add(IDRETRY, "Retry", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT); add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT); break;
    default: add(IDOK, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT); break;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  const UINT icon = box.type & MB_ICONMASK;
  if (icon == MB_ICONHAND) flags = SDL_MESSAGEBOX_ERROR;
  if (icon == MB_ICONEXCLAMATION) flags = SDL_MESSAGEBOX_WARNING;
  SDL_MessageBoxData data{};
  data.flags = flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = box.owner ? Sdl(*layer::TopLevelOf(box.owner)) : nullptr;
  data.title = box.captionUtf8.c_str();
  data.message = box.textUtf8.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  answer = -1;
  return SDL_ShowMessageBox(&data, &answer);
}

// Whether this process runs a single thread: then no other thread can be
// reading the environment while it changes.
bool SingleThreaded() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return false;
  int count = 0;
  while (const dirent* e = readdir(tasks))
    if (e->d_name[0] != '.') ++count;
  closedir(tasks);
  return count == 1;
}

int Box(const MessageBoxRequest& box) {
  MapPending();  // the owner is on screen under its box
  int answer = -1;
  int rc = ShowBox(box, answer);
  const char* all = std::getenv("LC_ALL");
  if (rc != 0 && !(all && std::strcmp(all, "C") == 0)) {
    // The X11 box builds its font set for the locale the environment names;
    // without fonts for that locale it fails. From then on the boxes take
    // the plain C locale, whose Latin-1 fonts every X server has: LC_ALL=C
    // is set once and stays. setenv may move the environment to new memory
    // and free the old, so it is done only while no other thread can be
    // reading the environment (Mesa's rasteriser threads run once a GL
    // context exists); otherwise the box is not shown.
    if (SingleThreaded()) {
      setenv("LC_ALL", "C", 1);
      rc = ShowBox(box, answer);
    }
  }
  if (rc != 0) {
    // No box could be shown: the program goes on without an answer, and
    // the text is not lost.
    std::fprintf(stderr, "garden: %s: %s\n", box.captionUtf8.c_str(), box.textUtf8.c_str());
    return 0;
  }
  if (answer < 0) {
    // Closed without a button: the cancel answer where the box has one,
    // otherwise OK for a plain box and 0 (no answer) for the rest.
    const UINT t = box.type & MB_TYPEMASK;
    if (t == MB_OKCANCEL || t == MB_YESNOCANCEL || t == MB_RETRYCANCEL) return IDCANCEL;
    if (t == MB_OK) return IDOK;
    return 0;
  }
  return answer;
}

std::vector<PIXELFORMATDESCRIPTOR> Formats() { return layer::DefaultPixelFormats(); }

struct Attempt {
  int red, green, blue, alpha, depth, stencil, accum, stereo, doubleBuffer;
};

// The requested attributes, then the same relaxed one step at a time.
std::vector<Attempt> Attempts(const PIXELFORMATDESCRIPTOR& r) {
  const int channel = r.cColorBits >= 24 ? 8 : r.cColorBits >= 15 ? 5 : 0;
  Attempt a{channel, channel, channel, std::min<int>(r.cAlphaBits, 8), r.cDepthBits, r.cStencilBits,
            r.cAccumBits / 4, (r.dwFlags & PFD_STEREO) ? 1 : 0, (r.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0};
  std::vector<Attempt> out{a};
  auto step = [&](auto change) {
    Attempt next = out.back();
    change(next);
    out.push_back(next);
  };
  step([](Attempt& x) { x.stereo = 0; });
  step([](Attempt& x) { x.depth = std::min(x.depth, 24); x.stencil = std::min(x.stencil, 8); });
  step([](Attempt& x) { x.accum = std::min(x.accum, 16); });
  step([](Attempt& x) { x.accum = 0; });
  step([](Attempt& x) { x.stencil = 0; });
  step([](Attempt& x) { x.depth = std::min(x.depth, 16); });
  step([](Attempt& x) { x.alpha = 0; });
  step([](Attempt& x) { x.red = x.green = x.blue = 0; });
  step([](Attempt& x) { x.doubleBuffer = 0; });
  return out;
}

void* CreateContext(WindowRecord& w, const PIXELFORMATDESCRIPTOR&) {
  // On X11 the window's visual is fixed when the window is made, so each
  // attempt makes the window with the attributes set first.
  SdlWindow& sw = Of(w);
  for (const Attempt& a : Attempts(w.pixelRequest)) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, a.accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, a.accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, a.accum);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, a.accum);
    SDL_GL_SetAttribute(SDL_GL_STEREO, a.stereo);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, a.doubleBuffer);
    SDL_Window* s = MakeSdlWindow(w);
    if (!s) continue;
    SDL_GLContext ctx = SDL_GL_CreateContext(s);
    if (!ctx) {
      SDL_DestroyWindow(s);
      continue;
    }
    if (sw.sdl) {
      // Made before its context (or for an earlier one): replaced by the
      // window with this context's visual, shown again where it was shown.
      SDL_DestroyWindow(sw.sdl);
      sw.sdl = s;
      if (w.visible) Map(w);
    } else {
      sw.sdl = s;
      if (sw.mapPending) {
        sw.mapPending = false;
        Map(w);
      }
    }
    SDL_GL_SetSwapInterval(0);  // the frame loop runs unthrottled by design
    return ctx;
  }
  return nullptr;
}

bool MakeCurrent(WindowRecord* w, void* ctx) {
  if (!ctx) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
  return w && SDL_GL_MakeCurrent(Sdl(*w), static_cast<SDL_GLContext>(ctx)) == 0;
}

void DeleteContext(void* ctx) {
  if (ctx) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(ctx));
}

void Swap(WindowRecord& w) {
  if (!Sdl(w)) return;
  // Child windows (image buttons) are shown over the finished frame.
  if (SDL_GL_GetCurrentWindow() == Sdl(w)) CompositeChildren(w, SDL_GL_GetProcAddress);
  SDL_GL_SwapWindow(Sdl(w));
}

constexpr PlatformBackend kSdl{
    .name = "sdl",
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

const PlatformBackend& SdlBackend() { return kSdl; }
