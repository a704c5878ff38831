// The window and input library in one include: the OpenGL window and its
// context, the window procedure with the input state and the message pump,
// and the mouse camera.
#pragma once

#include "window/glwindow.h"
#include "window/mousecam.h"
#include "window/wndproc.h"

// Puts the window and input globals back to their start values: handles,
// size and mode, the class's cursor and icon choice, the status bar, keys,
// mouse state and camera. Releases nothing: call it
// when no window is open (or the old one is forgotten on purpose).
void ResetWindowGlobals();
