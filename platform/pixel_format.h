// Pixel formats apart from any window: the list a backend offers unless it
// has its own, and the rule by which ChoosePixelFormat takes the offered
// format nearest to a request (missing capabilities weigh far more than
// surplus ones).
//
// Used by: the backends (through backend.h), wgl.
// Defined in: pixel_format.
#pragma once

#include <vector>

#include "platform/winapi.h"

namespace layer {

// Double-buffered RGBA formats with depth, stencil and accumulation
// buffers, and one single-buffered.
std::vector<PIXELFORMATDESCRIPTOR> DefaultPixelFormats();

// The 1-based number of the offered format nearest to `request` (the first
// of equally near ones); 0 when none is offered.
int NearestPixelFormat(const PIXELFORMATDESCRIPTOR& request, const std::vector<PIXELFORMATDESCRIPTOR>& offered);

}  // namespace layer
