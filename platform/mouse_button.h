// The three mouse buttons, as backends report them through the input path
// and tests inject them through the headless controls.
#pragma once

enum class MouseButton { Left, Right, Middle };
