// Window classes and the window calls of winapi.h over the registry
// (windows.cpp): creation and destruction, showing, moving, text, long
// values, properties, focus, the default window procedure, the status bar
// and the module handle.
//
// Called by: the program (winapi.h), headless_controls, reset.
// Calls: windows, message_queue, input, gdi, wgl, select (the backend).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/layer.h"

namespace layer {
namespace {

// One registered class. The copy of the WNDCLASSEXA has its string pointers cleared, so the class
// name and menu name live only in the owned strings. GetClassInfoExA puts them back.
struct ClassRecord {
  std::string name;  // compared case-insensitively
  WNDCLASSEXA wc;
  std::string menuName;
};

// Classes in registration order, searched linearly by name. Atoms are handed out but never looked
// up, so each class is found by name only.
std::vector<ClassRecord> g_classes;

// ASCII-only case folding: only A–Z are lowered, so "Edit" matches "EDIT". Names of different
// length fail before any character is compared. b must not be null.
bool SameName(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A null name or an integer-resource (atom) name finds nothing, even if it equals an atom that
// AddClass returned.
ClassRecord* FindClass(const char* name) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (auto& c : g_classes)
    if (SameName(c.name, name)) return &c;
  return nullptr;
}

// Fails with 0 for a missing, empty or integer-resource class name, for a missing procedure, or
// for a name already registered in any letter case. On success it returns 0xC000 plus the new
// class count, so the first class gets 0xC001.
ATOM AddClass(const WNDCLASSEXA& wc) {
  if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName || !wc.lpfnWndProc) return 0;
  if (FindClass(wc.lpszClassName)) return 0;
  ClassRecord rec;
  rec.name = wc.lpszClassName;
  rec.wc = wc;
  // Only a string menu name is kept; for an integer-resource menu name, GetClassInfoExA reports
  // null.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) rec.menuName = wc.lpszMenuName;
  rec.wc.lpszClassName = nullptr;  // the caller's text need not outlive the call
  rec.wc.lpszMenuName = nullptr;
  g_classes.push_back(std::move(rec));
  return static_cast<ATOM>(0xC000 + g_classes.size());
}

// Nominal frame of a window: captioned windows get the backend's caption
// frame (filled in by the backend for top-level windows), others none.
RECT NoFrame() { return RECT{0, 0, 0, 0}; }

// An integer-resource name becomes "#" plus its decimal value, so atom 5 is stored as "#5" in the
// same map as string names, and the string "#5" shares that key.
std::string PropKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return name;
}

}  // namespace

// Backend windows are released while their records still exist, then the records, focus and
// foreground are dropped, then the classes. No WM_DESTROY is sent to any window.
void ResetWindows() {
  for (WindowRecord* w : AllWindows()) {
    if (w->backendWindow) Backend().destroyWindow(*w);
  }
  RemoveAllWindows();
  g_classes.clear();
}

}  // namespace layer

using namespace layer;

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  // One module: the program. Its instance is a fixed non-null value.
  if (moduleName) return nullptr;
  return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x400000));
}

// Widens the old structure to the Ex form, so both registration calls share AddClass's checks.
ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  WNDCLASSEXA ex;
  ex.cbSize = sizeof(WNDCLASSEXA);
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return AddClass(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // Accepts the native structure size or the 32-bit layout size; any other cbSize fails with 0.
  if (!wc || (wc->cbSize != sizeof(WNDCLASSEXA) && wc->cbSize != WNDCLASSEXA_SIZE_32)) return 0;
  return AddClass(*wc);
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* out) {
  ClassRecord* c = FindClass(className);
  if (!c || !out) return FALSE;
  *out = c->wc;
  out->cbSize = sizeof(WNDCLASSEXA);
  // The name returned is the caller's own pointer. The menu name points into the class record and
  // stays valid until the class is unregistered or reset.
  out->lpszClassName = className;
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  return TRUE;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  ClassRecord* c = FindClass(className);
  if (!c) return FALSE;
  // Fails while any live window made from the class remains, including one in the middle of
  // DestroyWindow. The names are compared without regard to case.
  for (WindowRecord* w : AllWindows())
    if (SameName(c->name, w->className.c_str())) return FALSE;  // still in use
  // Erased by address because c points into g_classes itself.
  std::erase_if(g_classes, [c](const ClassRecord& r) { return &r == c; });
  return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  ClassRecord* cls = FindClass(className);
  if (!cls) return nullptr;
  const bool child = (style & WS_CHILD) != 0;
  WindowRecord* parentRec = LookupWindow(parent);
  // A child needs a live parent. Any window given a non-null parent handle also needs that parent
  // to exist.
  if (child && !parentRec) return nullptr;  // a child needs a live parent
  if (parent && !parentRec) return nullptr;

  auto rec = std::make_unique<WindowRecord>();
  rec->handle = MakeHandle<HWND>();
  rec->className = cls->name;
  rec->title = windowName ? windowName : "";
  rec->proc = cls->wc.lpfnWndProc;
  // WS_VISIBLE is held back, so the window stays hidden through WM_CREATE. The ShowWindow call at
  // the end shows it and restores the bit.
  rec->style = style & ~WS_VISIBLE;
  rec->exStyle = exStyle;
  rec->parent = parent;
  // For a child the menu argument is its control id. A top-level window gets id 0, and its menu
  // handle only reaches CREATESTRUCTA.
  rec->id = child ? static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)) : 0;
  rec->instance = instance;
  rec->cursor = cls->wc.hCursor;
  // Pop-up and child windows given the default position start at the
  // top-left corner (of the screen or of the parent's client area); a
  // default size is half the screen for top-level windows, none for children.
  if (x == CW_USEDEFAULT) x = 0, y = (y == CW_USEDEFAULT ? 0 : y);
  // A default y is zero whatever x is: x=100 with y=CW_USEDEFAULT gives (100, 0).
  if (y == CW_USEDEFAULT) y = 0;
  // Only width is tested; when it is default, height is replaced too. On an 800×600 screen this
  // gives 400×300, and a child gets 0×0.
  if (width == CW_USEDEFAULT) {
    SIZE screen = child ? SIZE{0, 0} : Backend().screenSize();
    width = screen.cx / 2;
    height = screen.cy / 2;
  }
  // Negative sizes clamp to zero. The sums are taken in 64 bits before narrowing to LONG.
  width = std::max(0, width);
  height = std::max(0, height);
  rec->rect = RECT{x, y, static_cast<LONG>(static_cast<long long>(x) + width),
                   static_cast<LONG>(static_cast<long long>(y) + height)};
  // The frame starts empty; for a top-level window the backend's createWindow may fill it in.
  rec->frame = NoFrame();
  if (!child) {
    // A top-level window gets its backend window before it enters the registry. If that fails, the
    // record is freed, no WM_CREATE is sent and null is returned.
    if (!Backend().createWindow(*rec)) return nullptr;
  }
  // From here the registry owns the record. Afterwards the window is re-found by hwnd, because the
  // procedure may destroy it.
  WindowRecord& w = AddWindow(std::move(rec));
  HWND hwnd = w.handle;

  CREATESTRUCTA cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // WM_CREATE goes straight to the class procedure, not through SendMessageA.
  LRESULT created = w.proc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (!LookupWindow(hwnd)) return nullptr;  // destroyed during WM_CREATE
  // A result of -1 destroys the window through DestroyWindow, so the procedure still receives
  // WM_DESTROY before null is returned.
  if (created == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w || w->destroying) return FALSE;
  // The flag makes a nested DestroyWindow on the same window return FALSE, whether it comes from
  // its WM_DESTROY handler or a child's.
  w->destroying = true;
  if (w->visible && w->backendWindow) Backend().showWindow(*w, false);
  w->visible = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  // WM_DESTROY reaches the window first, then its children.
  w->proc(hwnd, WM_DESTROY, 0, 0);
  // Children are collected first because each recursive call removes its record from the registry
  // being walked.
  std::vector<HWND> children;
  for (WindowRecord* c : AllWindows())
    if (c->parent == hwnd) children.push_back(c->handle);
  for (HWND c : children) DestroyWindow(c);
  // The record may be gone after WM_DESTROY and the children's destruction, so it is looked up
  // again before cleanup.
  w = LookupWindow(hwnd);
  if (!w) return TRUE;
  ForgetWindowGl(*w);
  ForgetWindowDcs(hwnd);
  if (w->region) DeleteRegionObject(w->region);
  if (w->backendWindow) Backend().destroyWindow(*w);
  // Removal also clears focus and foreground if they named this window.
  RemoveWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return LookupWindow(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) { return IsShown(hwnd) ? TRUE : FALSE; }

// Returns the previous visibility. Every command except SW_HIDE shows the window, and showing
// marks it for repaint. A shown top-level window is activated even when it was already visible,
// unless the command is a no-activate one: SW_SHOWNA on a hidden window shows it without making it
// foreground.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w) return FALSE;
  const BOOL was = w->visible ? TRUE : FALSE;
  const bool show = cmdShow != SW_HIDE;
  if (show != w->visible) {
    w->visible = show;
    if (show) w->invalid = true;
    if (show) w->style |= WS_VISIBLE; else w->style &= ~WS_VISIBLE;
    if (w->backendWindow) Backend().showWindow(*w, show);
  }
  const bool activate = show && cmdShow != SW_SHOWNA && cmdShow != SW_SHOWNOACTIVATE &&
                        cmdShow != SW_SHOWMINNOACTIVE && !(w->style & WS_CHILD);
  if (activate) Activate(hwnd);
  return was;
}

BOOL UpdateWindow(HWND hwnd) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w) return FALSE;
  // WM_PAINT is sent synchronously, and only when the window and its ancestors are all shown. The
  // window stays invalid unless the handler validates it, as DefWindowProcA does.
  if (w->invalid && IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

// Coordinates are in the rectangle's own space: screen coordinates for a top-level window,
// parent-client coordinates for a child. The frame is unchanged, so the client area is the new
// size minus the frame. repaint only marks the window invalid.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w) return FALSE;
  width = std::max(0, width);
  height = std::max(0, height);
  w->rect = RECT{x, y, static_cast<LONG>(static_cast<long long>(x) + width),
                 static_cast<LONG>(static_cast<long long>(y) + height)};
  if (w->backendWindow) Backend().placeWindow(*w);
  if (repaint) w->invalid = true;
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ScreenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, ClientWidth(*w), ClientHeight(*w)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w || !point) return FALSE;
  // ClientOrigin already adds up the client origins of all parents, so a child's point lands in
  // screen coordinates in one step.
  POINT o = ClientOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int GetDlgCtrlID(HWND hwnd) {
  WindowRecord* w = LookupWindow(hwnd);
  // Top-level windows report 0 even after SetWindowLongPtrA stored an id in them.
  return (w && (w->style & WS_CHILD)) ? w->id : 0;
}

HWND GetParent(HWND hwnd) {
  WindowRecord* w = LookupWindow(hwnd);
  return w ? w->parent : nullptr;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w) return FALSE;
  w->title = text ? text : "";
  if (w->backendWindow) Backend().setTitle(*w);
  return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // Copies at most size−1 bytes and always terminates: title "Hello" with size 4 gives "Hel" and
  // returns 3.
  const std::size_t n = std::min<std::size_t>(w->title.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, w->title.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: return 0;
  }
}

// Only the procedure, id and user data are writable. Any other index changes nothing and returns
// 0, even when its current value is nonzero. A null procedure is ignored, but the old one is still
// returned.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w) return 0;
  const LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_ID: w->id = static_cast<int>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    default: return 0;
  }
  return old;
}

// The rectangle and erase flag are ignored and the whole window is marked. A null hwnd marks every
// window.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) { return Invalidate(hwnd) ? TRUE : FALSE; }

BOOL ValidateRect(HWND hwnd, const RECT*) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w) return FALSE;
  // The rectangle is ignored, and the whole window is validated.
  w->invalid = false;
  return TRUE;
}

HWND SetFocus(HWND hwnd) { return SetFocusWindow(hwnd); }

HWND GetFocus() { return FocusWindow(); }

BOOL SetForegroundWindow(HWND hwnd) { return Activate(hwnd) ? TRUE : FALSE; }

HWND GetForegroundWindow() { return ForegroundWindow(); }

HWND WindowFromPoint(POINT point) { return WindowAt(point); }

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w || !name) return FALSE;
  // Setting an existing name replaces its value. A stored null cannot be told apart from a missing
  // property by GetPropA.
  w->props[PropKey(name)] = data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  WindowRecord* w = LookupWindow(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

// Only close, system close and paint are handled; every other message returns 0 with no effect.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are masked off before comparing with SC_CLOSE.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT:
      // An unhandled paint still validates the window, or it would be asked
      // to paint again and again.
      ValidateRect(hwnd, nullptr);
      return 0;
    default:
      return 0;
  }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

void InitCommonControls() {}

namespace {
LRESULT StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == SB_SETPARTS) {
    // Up to 256 parts; the right edges are read and kept as a property.
    if (wParam > 256 || (wParam > 0 && lParam == 0)) return FALSE;
    SetPropA(hwnd, "StatusParts", reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(wParam)));
    return TRUE;
  }
  // The part index and drawing flags in wParam are ignored, so the whole bar keeps a single text
  // as its window title.
  if (msg == SB_SETTEXTA) return SetWindowTextA(hwnd, reinterpret_cast<LPCSTR>(lParam));
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
}  // namespace

HWND CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id) {
  // A minimal status bar: a child window along the bottom of the parent's
  // client area that keeps its text and part count.
  static const char kClass[] = "msctls_statusbar32";
  // The class is registered when the first status window is made. It remains until it is
  // unregistered or the layer is reset.
  if (!FindClass(kClass)) {
    WNDCLASSA wc;
    wc.lpfnWndProc = StatusBarProc;
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
  }
  WindowRecord* p = LookupWindow(parent);
  if (!p) return nullptr;
  // The height is fixed and the bar is placed once. With a 640×480 parent client area it sits at
  // (0, 460) and is 640×20; a parent shorter than 20 puts it at top 0.
  const int height = 20;
  const int width = ClientWidth(*p);
  const int top = std::max(0, ClientHeight(*p) - height);
  // WS_CHILD is forced and the id travels as the menu argument, so GetDlgCtrlID returns it. The
  // bar is shown only if the caller's style includes WS_VISIBLE.
  return CreateWindowExA(0, kClass, text, static_cast<DWORD>(style) | WS_CHILD, 0, top, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
}
