// What the core files of the desktop-API layer share: window lookup,
// handle values, the selected backend, the queue's entry for the input
// path, every file's reset hook and the clean-up a dying window needs from
// other files. Not for backends (they have backend.h) nor for use outside
// platform/.
//
// Used by: the core files (not the backends).
// Defined in: windows, select, message_queue, input and the files named at each
//   call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi_objects.h"
#include "platform/winapi.h"

namespace layer {

// --- The window registry (windows.cpp) ---------------------------------------
// (TopLevelOf, WindowOfBackend, ForegroundWindow, ClientOrigin, ClientWidth
// and ClientHeight are in backend.h, offered to the backends too.)
// The live window with this handle, or null.
WindowRecord* LookupWindow(HWND hwnd);
// Live windows in creation order.
std::vector<WindowRecord*> AllWindows();
WindowRecord& AddWindow(std::unique_ptr<WindowRecord> w);
// Forgets the window (and the focus or foreground it had).
void RemoveWindow(HWND hwnd);
void RemoveAllWindows();
// The outer rectangle in screen coordinates, frame included.
RECT ScreenRect(const WindowRecord& w);
// Visible itself and up to its top-level window.
bool IsShown(HWND hwnd);
// Marks the window (null: every window) as needing WM_PAINT; false when
// there is no such window.
bool Invalidate(HWND hwnd);
HWND FocusWindow();
// Sets the focus (null clears it); the previous focus window, or null when
// `hwnd` is no window.
HWND SetFocusWindow(HWND hwnd);
// Brings the window's top-level window to the foreground with the focus;
// false when there is no such window.
bool Activate(HWND hwnd);

// A fresh handle value, never reused within the process.
std::uintptr_t NewHandleValue();
template <class H>
H MakeHandle() {
  return reinterpret_cast<H>(NewHandleValue());
}

// The window under a screen point: the topmost visible top-level window,
// then its deepest visible child there (input.cpp).
HWND WindowAt(POINT point);

// The selected backend, opened on first use (the SDL backend exits with a
// one-line message when no display can be opened).
const PlatformBackend& Backend();
bool BackendOpened();
// Makes `backend` the one Backend() opens, closing the open one if it is
// another.
void SelectBackend(const PlatformBackend& backend);

// Queues a message from the input path (message_queue.cpp).
void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Reset hooks of the individual files (called by reset.cpp).
void ResetWindows();   // window_core.cpp
void ResetQueue();     // message_queue.cpp
void ResetInput();     // input.cpp
void ResetGdi();       // gdi.cpp
void ResetGl();        // wgl.cpp
void ResetCursors();   // cursor.cpp
void ResetFrames();    // wgl.cpp: swap count and frame hook
void ResetHeadless();  // backend_headless.cpp: answers, log, formats, frame limit

// Destroys the window's GL binding when the window goes away (wgl.cpp).
void ForgetWindowGl(WindowRecord& w);
// Drops the window's device contexts (gdi.cpp).
void ForgetWindowDcs(HWND hwnd);
// Deletes a region object (gdi.cpp); false if it is not one.
bool DeleteRegionObject(HGDIOBJ object);

}  // namespace layer
