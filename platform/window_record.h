// What the layer keeps for each window, top level or child. The core owns
// the records (windows.cpp); backends are handed the record of a
// top-level window in their table's calls and may set only its frame and
// backendWindow.
//
// Used by: backend.h, layer.h.
// Defined in: (a record only; kept by windows).
#pragma once

#include <map>
#include <string>

#include "platform/gdi_objects.h"
#include "platform/winapi.h"

namespace layer {

struct WindowRecord {
  HWND handle = nullptr;
  std::string className;
  std::string title;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  int id = 0;  // control id of a child window
  HINSTANCE instance = nullptr;
  RECT rect;   // outer rectangle: screen coordinates (top level) or parent-client ones (child)
  RECT frame;  // frame thickness: left, top, right, bottom
  HCURSOR cursor = nullptr;
  bool visible = false;
  bool invalid = false;     // needs WM_PAINT
  bool destroying = false;  // WM_DESTROY is being sent
  std::map<std::string, HANDLE> props;
  HRGN region = nullptr;  // window region (owned)
  // What a child window painted: a 32-bit bitmap of its client size, made
  // at the first drawing into one of its device contexts (bitmap.cpp).
  GdiObject surface;
  LONG_PTR userData = 0;
  int pixelFormat = 0;
  PIXELFORMATDESCRIPTOR pixelRequest;  // the request SetPixelFormat was given
  void* backendWindow = nullptr;  // the backend's own window, top level only
};

}  // namespace layer
