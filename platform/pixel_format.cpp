// The default pixel formats and the nearest-match rule (pixel_format.h).
//
// Called by: the backends, wgl.
// Calls: nothing of the layer.
#include "platform/pixel_format.h"

#include <cstdlib>

namespace layer {
namespace {

PIXELFORMATDESCRIPTOR Format(DWORD flags, BYTE color, BYTE alpha, BYTE depth, BYTE stencil, BYTE accum) {
  PIXELFORMATDESCRIPTOR f;
  f.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  f.nVersion = 1;
  f.dwFlags = flags;
  f.iPixelType = PFD_TYPE_RGBA;
  f.cColorBits = color;
  f.cRedBits = f.cGreenBits = f.cBlueBits = static_cast<BYTE>(color >= 24 ? 8 : 5);
  f.cRedShift = 16;
  f.cGreenShift = 8;
  f.cAlphaBits = alpha;
  f.cAlphaShift = alpha ? 24 : 0;
  f.cAccumBits = accum;
  // Accumulation bits are split evenly over the four channels, so 64 gives 16 each and 0 gives
  // none.
  f.cAccumRedBits = f.cAccumGreenBits = f.cAccumBlueBits = f.cAccumAlphaBits = static_cast<BYTE>(accum / 4);
  f.cDepthBits = depth;
  f.cStencilBits = stencil;
  f.iLayerType = PFD_MAIN_PLANE;
  return f;
}

// Distance of an offered format from the request: lower is nearer.
// Missing capabilities weigh far more than surplus ones.
long long FormatDistance(const PIXELFORMATDESCRIPTOR& want, const PIXELFORMATDESCRIPTOR& have) {
  long long d = 0;
  // Costs `weight` when the bit differs either way, surplus or missing; a request that sets the
  // matching don't-care bit skips the test.
  auto flag = [&](DWORD bit, DWORD dontCare, long long weight) {
    if (dontCare && (want.dwFlags & dontCare)) return;
    if (((want.dwFlags & bit) != 0) != ((have.dwFlags & bit) != 0)) d += weight;
  };
  // Only a missing bit costs anything: a window-only request is not penalised for a format that
  // also draws to bitmaps.
  auto required = [&](DWORD bit) {
    if ((want.dwFlags & bit) && !(have.dwFlags & bit)) d += 1'000'000'000;
  };
  required(PFD_DRAW_TO_WINDOW);
  required(PFD_SUPPORT_OPENGL);
  required(PFD_DRAW_TO_BITMAP);
  if (want.iPixelType != have.iPixelType) d += 100'000'000;
  flag(PFD_DOUBLEBUFFER, PFD_DOUBLEBUFFER_DONTCARE, 10'000'000);
  flag(PFD_STEREO, PFD_STEREO_DONTCARE, 1'000'000);
  // A count short of the request costs `shortWeight` per bit, a surplus only 1 per bit: wanting
  // depth 24, a 16-bit format costs 800 and a 32-bit one 8.
  auto count = [&](int w, int h, long long shortWeight) {
    if (h < w) d += (w - h) * shortWeight;
    else d += (h - w);
  };
  // Colour bits cost 1000 per bit in either direction, so 24 offered for 32 adds 8000.
  d += std::abs(want.cColorBits - have.cColorBits) * 1000LL;  // colour depth should match either way
  count(want.cAlphaBits, have.cAlphaBits, 100);
  // Depth is ignored entirely when the request sets PFD_DEPTH_DONTCARE.
  if (!(want.dwFlags & PFD_DEPTH_DONTCARE)) count(want.cDepthBits, have.cDepthBits, 100);
  count(want.cStencilBits, have.cStencilBits, 10);
  count(want.cAccumBits, have.cAccumBits, 1);
  count(want.cAuxBuffers, have.cAuxBuffers, 1);
  return d;
}

}  // namespace

std::vector<PIXELFORMATDESCRIPTOR> DefaultPixelFormats() {
  constexpr DWORD kWindowGl = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  return {
      Format(kWindowGl | PFD_DOUBLEBUFFER, 32, 8, 24, 8, 64),
      Format(kWindowGl | PFD_DOUBLEBUFFER, 32, 8, 24, 0, 0),
      Format(kWindowGl | PFD_DOUBLEBUFFER, 24, 0, 16, 0, 0),
      Format(kWindowGl, 32, 8, 24, 8, 0),
  };
}

int NearestPixelFormat(const PIXELFORMATDESCRIPTOR& request, const std::vector<PIXELFORMATDESCRIPTOR>& offered) {
  // Zero stands for "none yet", so the first offered format is always taken; the strict `<` keeps
  // the earlier of equal distances, which is why the order of the offered list matters.
  int best = 0;
  long long bestDistance = 0;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    const long long d = FormatDistance(request, offered[i]);
    if (best == 0 || d < bestDistance) {
      best = static_cast<int>(i + 1);
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace layer
