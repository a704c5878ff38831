// State queries: what glGetFloatv, glGetIntegerv, glGetDoublev and
// glGetBooleanv read, converted as GL converts each kind of value.
#include "render/capture_state.h"

#include <cmath>
#include <initializer_list>
#include <type_traits>

namespace capture {

namespace {

// Holds one query's answer as doubles until GetInto converts it to the caller's type. v has room
// for sixteen values, the size of a matrix, and n counts how many were filled; zero means the name
// was not recognised.
struct Query {
  std::array<double, 16> v{};
  int n = 0;
  bool colour = false;  // converted to integers over the full range, as GL does for colours
};

Query Get(GLenum pname) {
  Query q;
  // Appends in call order, with n as the running count, so the matrix case below fills indices 0
  // to 15 one call at a time.
  auto put = [&q](std::initializer_list<double> values) {
    for (double x : values) q.v[static_cast<std::size_t>(q.n++)] = x;
  };
  const State& s = g.st;
  switch (pname) {
    case GL_CURRENT_COLOR: put({s.color[0], s.color[1], s.color[2], s.color[3]}); q.colour = true; break;
    case GL_CURRENT_NORMAL: put({s.normal[0], s.normal[1], s.normal[2]}); break;
    case GL_CURRENT_TEXTURE_COORDS: put({s.texCoord[0], s.texCoord[1], 0, 1}); break;
    case GL_POINT_SIZE: put({s.pointSize}); break;
    case GL_LIST_MODE: put({static_cast<double>(g.compiling ? g.compileMode : 0)}); break;
    case GL_LIST_INDEX: put({static_cast<double>(g.compiling)}); break;
    case GL_CULL_FACE_MODE: put({static_cast<double>(s.cullMode)}); break;
    case GL_FRONT_FACE: put({static_cast<double>(s.frontFace)}); break;
    case GL_SHADE_MODEL: put({static_cast<double>(s.shadeModel)}); break;
    case GL_DEPTH_WRITEMASK: put({s.depthMask ? 1.0 : 0.0}); break;
    // The clear depth is flagged like a colour so that an integer query scales it over the full
    // integer range; for example, 1.0 reads back as 2147483647.
    case GL_DEPTH_CLEAR_VALUE: put({s.clearDepth}); q.colour = true; break;
    case GL_DEPTH_FUNC: put({static_cast<double>(s.depthFunc)}); break;
    case GL_MATRIX_MODE: put({static_cast<double>(s.matrixMode)}); break;
    case GL_VIEWPORT:
      put({static_cast<double>(s.viewport[0]), static_cast<double>(s.viewport[1]),
           static_cast<double>(s.viewport[2]), static_cast<double>(s.viewport[3])});
      break;
    case GL_MODELVIEW_STACK_DEPTH: put({static_cast<double>(g.stacks[0].size())}); break;
    case GL_PROJECTION_STACK_DEPTH: put({static_cast<double>(g.stacks[1].size())}); break;
    case GL_MODELVIEW_MATRIX:
    case GL_PROJECTION_MATRIX: {
      // Reads the top of the chosen stack (index 0 for model-view, 1 for projection) in the
      // element order that CaptureMatrix stores.
      const CaptureMatrix& m = g.stacks[pname == GL_MODELVIEW_MATRIX ? 0 : 1].back();
      for (float x : m.m) put({x});
      break;
    }
    case GL_ATTRIB_STACK_DEPTH: put({static_cast<double>(g.attribStack.size())}); break;
    case GL_ALPHA_TEST_FUNC: put({static_cast<double>(s.alphaFunc)}); break;
    case GL_ALPHA_TEST_REF: put({s.alphaRef}); q.colour = true; break;
    case GL_BLEND_SRC: put({static_cast<double>(s.blendSrc)}); break;
    case GL_BLEND_DST: put({static_cast<double>(s.blendDst)}); break;
    case GL_COLOR_CLEAR_VALUE:
      put({s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]});
      q.colour = true;
      break;
    case GL_MAX_TEXTURE_SIZE: put({static_cast<double>(kMaxTextureSize)}); break;
    case GL_TEXTURE_BINDING_2D: put({static_cast<double>(s.boundTexture)}); break;
    case GL_LIGHT_MODEL_TWO_SIDE: put({s.twoSide ? 1.0 : 0.0}); break;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: put({s.localViewer ? 1.0 : 0.0}); break;
    case GL_LIGHT_MODEL_AMBIENT:
      put({s.modelAmbient[0], s.modelAmbient[1], s.modelAmbient[2], s.modelAmbient[3]});
      q.colour = true;
      break;
    default:
      // Lookups run in order: pixel-store parameters, then hints, then anything IsEnabled can
      // answer. An enum that matches none of them leaves n at zero.
      if (g.pixelStore.count(pname)) {
        put({static_cast<double>(g.pixelStore.at(pname))});
      } else if (s.hints.count(pname)) {
        put({static_cast<double>(s.hints.at(pname))});
      } else if (CapSlot(pname) >= 0 || LightIndex(pname) >= 0 || s.otherCaps.count(pname)) {
        put({IsEnabled(pname) ? 1.0 : 0.0});
      }
  }
  return q;
}

}  // namespace

template <class T>
void GetInto(GLenum pname, T* out) {
  const Query q = Get(pname);
  // An unknown name is reported even when the output pointer is null; a known name with a null
  // pointer returns quietly.
  if (q.n == 0) return SetError(GL_INVALID_ENUM);
  if (!out) return;
  for (int i = 0; i < q.n; ++i) {
    const double x = q.v[static_cast<std::size_t>(i)];
    if constexpr (std::is_same_v<T, GLboolean>) {
      out[i] = x != 0 ? GL_TRUE : GL_FALSE;
    } else if constexpr (std::is_same_v<T, GLint>) {
      // Colour values are clamped to [-1, 1] and scaled to the integer range. For example, 0.5
      // gives 1073741823.5, which lround rounds away from zero to 1073741824. Other values are
      // only rounded, so a point size of 2.5 reads as 3.
      out[i] = q.colour ? static_cast<GLint>(std::lround(std::clamp(x, -1.0, 1.0) * 2147483647.0))
                        : static_cast<GLint>(std::lround(x));
    } else {
      out[i] = static_cast<T>(x);
    }
  }
}

// One instance for the output type of each glGet entry point.
template void GetInto(GLenum, GLfloat*);
template void GetInto(GLenum, GLint*);
template void GetInto(GLenum, GLdouble*);
template void GetInto(GLenum, GLboolean*);

}  // namespace capture
