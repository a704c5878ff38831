// The headless backend's state: its virtual screen and cursor, what it
// offers and refuses, and the script and log of its message boxes. The
// backend reads it; the test controls (headless_controls.cpp) set it.
// Not for use outside platform/.
//
// Used by: backend_headless, headless_controls.
// Defined in: backend_headless.
#pragma once

#include <deque>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/winapi.h"

namespace layer {

// The frame a window with a caption gets: left, top, right, bottom.
inline constexpr RECT kHeadlessCaptionFrame{3, 22, 3, 3};

struct HeadlessState {
  SIZE screen{1024, 768};
  POINT cursor{0, 0};
  std::vector<PIXELFORMATDESCRIPTOR> formats = DefaultPixelFormats();
  bool failContexts = false;
  bool failWindows = false;
  bool mesaGl = false;  // real GL through Mesa's offscreen rendering
  std::deque<int> answers;
  int defaultAnswer = IDNO;
  std::vector<MessageBoxRecord> log;
  // GARDEN_HEADLESS_FRAMES: after this many buffer swaps the foreground
  // window is asked to close (0: never).
  long closeAfterFrames = 0;
  long frames = 0;
};

HeadlessState& Headless();

}  // namespace layer
