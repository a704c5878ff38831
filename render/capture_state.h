// Internal to the GL capture (render/capture_*.cpp and render/glcapture.cpp):
// the opcodes, the limits GL sets, the state every part reads and writes,
// the one path every call takes (logged as issued, recorded into the open
// display list when GL would compile it, executed unless the list is
// compiled only), and what each file of the capture offers the others.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "render/capture_math.h"
#include "render/gl.h"
#include "render/glcapture.h"

namespace capture {

// ---------------------------------------------------------------------------
// Opcodes, one per entry of render/gl_entries.inc and named as it; the names
// are what the log shows.

enum class Op : std::uint8_t {
#define GARDEN_GL_ENTRY(ret, name, params, args, lib, need) name,
#include "render/gl_entries.inc"
  Count
};

inline constexpr const char* kOpNames[] = {
#define GARDEN_GL_ENTRY(ret, name, params, args, lib, need) #name,
#include "render/gl_entries.inc"
};
static_assert(std::size(kOpNames) == static_cast<std::size_t>(Op::Count));

inline const char* OpName(Op op) { return kOpNames[static_cast<std::size_t>(op)]; }

// ---------------------------------------------------------------------------
// Limits GL sets as its minimums.

constexpr int kMaxListNesting = 64;
// glGenLists creates its lists at once; a larger request is refused as out of
// memory rather than filling the table with millions of empty lists.
constexpr GLsizei kMaxListRange = 1 << 20;
constexpr std::size_t kMaxAttribDepth = 16;
constexpr std::size_t kStackCapacity[3] = {32, 2, 2};  // model-view, projection, texture
constexpr int kMaxTextureSize = 8192;
constexpr int kMaxLights = 8;

// ---------------------------------------------------------------------------
// Capabilities with a fixed slot; lights keep their enable in the light and
// anything else lands in a map.

constexpr GLenum kSlotCaps[] = {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH, GL_CULL_FACE,
                                GL_LIGHTING, GL_COLOR_MATERIAL, GL_FOG, GL_DEPTH_TEST,
                                GL_NORMALIZE, GL_ALPHA_TEST, GL_BLEND, GL_SCISSOR_TEST,
                                GL_AUTO_NORMAL, GL_TEXTURE_2D};
constexpr std::size_t kSlotCount = std::size(kSlotCaps);

constexpr int CapSlot(GLenum cap) {
  for (std::size_t i = 0; i < kSlotCount; ++i)
    if (kSlotCaps[i] == cap) return static_cast<int>(i);
  return -1;
}

constexpr std::size_t Slot(GLenum cap) { return static_cast<std::size_t>(CapSlot(cap)); }

inline int LightIndex(GLenum light) {
  return light >= GL_LIGHT0 && light < GL_LIGHT0 + kMaxLights ? static_cast<int>(light - GL_LIGHT0) : -1;
}

// ---------------------------------------------------------------------------
// The server state glPushAttrib saves.

struct State {
  std::array<bool, kSlotCount> caps{};
  std::map<GLenum, bool> otherCaps;
  std::array<CapturedLight, kMaxLights> lights{};
  CapturedMaterial front, back;
  bool twoSide = false, localViewer = false;
  std::array<float, 4> modelAmbient{0.2f, 0.2f, 0.2f, 1};
  GLenum shadeModel = GL_SMOOTH;
  std::array<float, 4> color{1, 1, 1, 1};
  std::array<float, 3> normal{0, 0, 1};
  std::array<float, 2> texCoord{0, 0};
  GLenum depthFunc = GL_LESS;
  bool depthMask = true;
  double clearDepth = 1;
  GLenum alphaFunc = GL_ALWAYS;
  float alphaRef = 0;
  GLenum blendSrc = GL_ONE, blendDst = GL_ZERO;
  std::array<float, 4> clearColor{0, 0, 0, 0};
  GLenum cullMode = GL_BACK, frontFace = GL_CCW;
  GLuint boundTexture = 0;
  GLenum matrixMode = GL_MODELVIEW;
  std::array<int, 4> viewport{0, 0, 0, 0};
  std::map<GLenum, GLenum> hints;
  float pointSize = 1;
};

struct AttribFrame {
  GLbitfield mask;
  State saved;
};

// A display list: commands index into one argument pool; glTexImage2D keeps
// its unpacked pixels in `images` (GL reads the client memory at compile
// time), with the image index stored right after its logged arguments.
struct Command {
  Op op;
  std::uint8_t argc;
  std::uint32_t first;
};

struct DisplayList {
  std::vector<Command> commands;
  std::vector<double> args;
  std::vector<std::vector<std::uint8_t>> images;
  std::uint64_t executions = 0;
};

struct ClientArray {
  bool enabled = false;
  GLint size = 4;
  GLenum type = GL_FLOAT;
  GLsizei stride = 0;
  const void* pointer = nullptr;
  GLuint buffer = 0;  // buffer bound when the pointer was set; the pointer is then an offset
};

struct Capture {
  State st;
  std::array<std::vector<CaptureMatrix>, 3> stacks;
  std::uint64_t modelViewVersion = 1;
  std::uint64_t normalMatrixVersion = 0;
  std::array<double, 9> normalMatrix{};
  std::vector<AttribFrame> attribStack;

  std::unordered_map<GLuint, DisplayList> lists;
  GLuint nextList = 1;
  GLuint compiling = 0;
  GLenum compileMode = 0;
  DisplayList pending;
  int callDepth = 0;
  GLuint executing = 0;
  // The model-view matrix and its stack depth when the lists executed at
  // nesting 1 and 2 were called (CapturedPartFrame).
  std::array<CaptureMatrix, 2> partFrames;
  std::array<int, 2> partFrameDepths{1, 1};
  std::map<GLuint, std::vector<CapturedCall>> listCallsCache;

  bool inBegin = false;
  CapturedPrimitive open;

  std::map<GLuint, CapturedTexture> textures;
  GLuint nextTexture = 1;
  std::map<GLenum, GLint> pixelStore;

  ClientArray vertexArray, normalArray, texCoordArray;
  bool colorArrayEnabled = false;
  std::map<GLuint, std::vector<std::uint8_t>> buffers;
  GLuint nextBuffer = 1;
  // Framebuffer and renderbuffer names handed out (the capture draws into
  // none: what is drawn while one is bound is captured as any drawing is).
  GLuint nextFramebuffer = 1;
  GLuint nextRenderbuffer = 1;
  GLuint arrayBuffer = 0, elementBuffer = 0;

  bool logging = true;
  std::vector<CapturedCall> log;
  bool geometry = true;
  std::vector<CapturedVertex> vertices;
  std::vector<CapturedPrimitive> primitives;
  CapturedPrimitiveSink sink;  // when set, primitives go here instead
  std::uint64_t vertexCount = 0, primitiveCount = 0;

  GLenum error = GL_NO_ERROR;
};

// The one capture; ResetGLCapture() gives it GL's initial state.
extern Capture g;

// Records the first error until glGetError reads it, as GL does.
inline void SetError(GLenum e) {
  if (g.error == GL_NO_ERROR) g.error = e;
}

inline float F(double v) { return static_cast<float>(v); }
inline GLenum E(double v) { return static_cast<GLenum>(v); }
inline float Clamp01(double v) { return F(std::clamp(v, 0.0, 1.0)); }

// ---------------------------------------------------------------------------
// Issuing a call.

// Appends the call to the log when logging is on; `list` is the list it was
// recorded into, 0 if none (render/capture_lists.cpp).
void LogCall(Op op, const double* a, int n, GLuint list);
// Appends the command to the list being compiled (render/capture_lists.cpp).
void Record(Op op, const double* a, int n);

// Runs one command on the state (render/capture_lists.cpp); `image` is the
// pixels a glTexImage2D replayed from a list carries.
void Execute(Op op, const double* a, int n, const std::vector<std::uint8_t>* image);

// A call GL compiles into an open list: logged, recorded, and executed
// unless the list is compiled only.
inline void Issue(Op op, const double* a, int n, bool log = true) {
  if (log) LogCall(op, a, n, g.compiling);
  if (g.compiling) {
    Record(op, a, n);
    if (g.compileMode == GL_COMPILE) return;
  }
  Execute(op, a, n, nullptr);
}

template <class... T>
void Call(Op op, T... v) {
  if constexpr (sizeof...(T) == 0) {
    Issue(op, nullptr, 0);
  } else {
    const double a[]{static_cast<double>(v)...};
    Issue(op, a, static_cast<int>(sizeof...(T)));
  }
}

// A call GL executes at once even while a list is open.
template <class... T>
void Immediate(Op op, T... v) {
  if constexpr (sizeof...(T) == 0) {
    LogCall(op, nullptr, 0, 0);
  } else {
    const double a[]{static_cast<double>(v)...};
    LogCall(op, a, static_cast<int>(sizeof...(T)), 0);
  }
}

// ---------------------------------------------------------------------------
// Enables, matrices, lights and materials, the attribute stack
// (render/capture_state.cpp).

bool IsEnabled(GLenum cap);
void SetEnabled(GLenum cap, bool on);

// The stack of a matrix mode; -1 for a mode without one.
inline int StackIndex(GLenum mode) {
  switch (mode) {
    case GL_MODELVIEW: return 0;
    case GL_PROJECTION: return 1;
    case GL_TEXTURE: return 2;
    default: return -1;
  }
}

inline std::vector<CaptureMatrix>& CurrentStack() {
  return g.stacks[static_cast<std::size_t>(StackIndex(g.st.matrixMode))];
}

// The model-view matrix may have changed.
inline void Touched() {
  if (g.st.matrixMode == GL_MODELVIEW) ++g.modelViewVersion;
}

inline const CaptureMatrix& ModelView() { return g.stacks[0].back(); }
void LoadTop(const CaptureMatrix& m);
void MultTop(const CaptureMatrix& m);
void MultTop(const std::optional<CaptureMatrix>& m);  // none: GL_INVALID_VALUE
CaptureMatrix FromArgs(const double* a);
// The model-view matrix's normal matrix, computed again only once the
// model-view matrix has changed.
inline const std::array<double, 9>& NormalMatrix() {
  if (g.normalMatrixVersion != g.modelViewVersion) {
    g.normalMatrix = MatNormalMatrix(ModelView());
    g.normalMatrixVersion = g.modelViewVersion;
  }
  return g.normalMatrix;
}

// Values each parameter of glLight, glMaterial and glLightModel takes; 0
// for a parameter GL does not know.
int LightParamCount(GLenum pname);
int MaterialParamCount(GLenum pname);
int LightModelParamCount(GLenum pname);
void SetLight(GLenum light, GLenum pname, const double* v, int n);
void SetMaterial(GLenum face, GLenum pname, const double* v, int n);
void SetLightModel(GLenum pname, const double* v, int n);
void SetColor(double r, double gr, double b, double a);

void PushAttrib(GLbitfield mask);
void PopAttrib();

// ---------------------------------------------------------------------------
// Pixel transfer and texture objects (render/capture_textures.cpp).

int FormatComponents(GLenum format);  // 0 for a format GL does not know
int TypeSize(GLenum type);            // 0 for a type GL does not know
GLint PixelStore(GLenum pname);
std::size_t RowStride(std::size_t pixelsPerRow, int components, int typeSize, int alignment);
std::vector<std::uint8_t> Unpack(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels);
bool ValidImage(GLenum target, GLint level, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type);
CapturedTexture& BoundTexture();
int LevelCount(std::uint32_t mask);
void TexImage(GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
              const std::vector<std::uint8_t>* image);
void BindTexture(GLenum target, GLuint name);

// ---------------------------------------------------------------------------
// Display lists and the executor (render/capture_lists.cpp).

void CallList(GLuint id);

// ---------------------------------------------------------------------------
// glGet* (render/capture_get.cpp): GL_INVALID_ENUM for a name GL does not
// know; defined for GLfloat, GLint, GLdouble and GLboolean.

template <class T>
void GetInto(GLenum pname, T* out);

// ---------------------------------------------------------------------------
// Client arrays and buffer objects (render/capture_arrays.cpp).

void SetPointer(ClientArray& arr, GLint minSize, GLint size, GLenum type, GLsizei stride, const void* pointer);
void SetClientState(GLenum array, bool on);
void DrawArrays(GLenum mode, GLint first, GLsizei count);
// glDrawElements: the same for the vertices the index list names, read
// from the element array buffer when one is bound.
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);

// ---------------------------------------------------------------------------
// The entry points (render/capture_entries.cpp).

void InstallEntries();    // every entry of the dispatch table
bool EntriesInstalled();  // the table holds the capture's entries

}  // namespace capture
