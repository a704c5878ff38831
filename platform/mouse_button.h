// The three mouse buttons, as backends report them through the input path
// and tests inject them through the headless controls.
//
// Used by: backend.h, headless.h.
// Defined in: (an enum only).
#pragma once

enum class MouseButton { Left, Right, Middle };
