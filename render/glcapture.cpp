// The capture's public interface (render/glcapture.h): installing and
// resetting it, and reading back the log, the geometry, the lists and the
// state.
#include "render/glcapture.h"

#include <algorithm>

#include "render/capture_state.h"

using namespace capture;

namespace {

// Set by InstallGLCapture and put back by ScopedGLCapture's destructor. GLCaptureInstalled also
// requires EntriesInstalled, so this flag alone does not answer it.
bool g_installed = false;

}  // namespace

void InstallGLCapture() {
  // The state is reset before the entries are installed, so the first call through the table
  // already sees GL's initial state.
  ResetGLCapture();
  InstallEntries();
  g_installed = true;
}

void ResetGLCapture() {
  g = Capture{};
  // Each stack starts with one identity matrix, so back() is always valid and the depth reads 1
  // before any push.
  for (auto& stack : g.stacks) stack.assign(1, CaptureMatrix{});
  // Only stack 0, the one ExecuteCapturedList treats as the model-view, gets room reserved up
  // front.
  g.stacks[0].reserve(kStackCapacity[0]);
  CapturedLight& light0 = g.st.lights[0];
  light0.diffuse = light0.specular = {1, 1, 1, 1};
  for (GLenum hint : {GL_PERSPECTIVE_CORRECTION_HINT, GL_POINT_SMOOTH_HINT, GL_LINE_SMOOTH_HINT,
                      GL_POLYGON_SMOOTH_HINT, GL_FOG_HINT})
    g.st.hints[hint] = GL_DONT_CARE;
  for (GLenum p : {GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS,
                   GL_UNPACK_SKIP_PIXELS, GL_PACK_ROW_LENGTH})
    g.pixelStore[p] = 0;
  g.pixelStore[GL_UNPACK_ALIGNMENT] = 4;
  g.pixelStore[GL_PACK_ALIGNMENT] = 4;
  g.textures.try_emplace(0);  // the default texture, bound until another is
  g.attribStack.reserve(kMaxAttribDepth);
}

bool GLCaptureInstalled() { return g_installed && EntriesInstalled(); }

struct ScopedGLCapture::Saved {
  GLDispatchTable dispatch;
  Capture state;
  bool installed = false;
};

// The current table, state and flag are moved aside before InstallGLCapture replaces them.
// ResetGLCapture then assigns a fresh Capture over the moved-from g.
ScopedGLCapture::ScopedGLCapture()
    : saved_(std::make_unique<Saved>(Saved{GLDispatch, std::move(g), g_installed})) {
  InstallGLCapture();
}

// Restoring discards whatever the scoped capture recorded. Nested objects restore correctly only
// if they are destroyed in reverse order, which scoping gives.
ScopedGLCapture::~ScopedGLCapture() {
  g = std::move(saved_->state);
  GLDispatch = saved_->dispatch;
  g_installed = saved_->installed;
}

const std::vector<CapturedCall>& CaptureLog() { return g.log; }
void ClearCaptureLog() { g.log.clear(); }
void SetCaptureLogging(bool on) { g.logging = on; }

const std::vector<CapturedVertex>& CapturedVertices() { return g.vertices; }
const std::vector<CapturedPrimitive>& CapturedPrimitives() { return g.primitives; }

// Strips, fans and polygons make one triangle per vertex after the second, so a 6-vertex fan gives
// 4. Fewer than 3 vertices give 0 rather than a wrapped unsigned subtraction.
std::uint64_t TrianglesFor(GLenum mode, std::size_t n) {
  switch (mode) {
    case GL_TRIANGLES: return n / 3;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_POLYGON: return n >= 3 ? n - 2 : 0;
    case GL_QUADS: return (n / 4) * 2;
    // The guard matters for 0 and 1 vertices, where the unsigned n - 2 would wrap.
    case GL_QUAD_STRIP: return n >= 4 ? ((n - 2) / 2) * 2 : 0;
    default: return 0;
  }
}

void ClearCapturedGeometry() {
  g.vertices.clear();
  g.primitives.clear();
  g.vertexCount = g.primitiveCount = 0;
  // The open primitive's range indexes into the vertices just cleared, so it is reset with them.
  g.open.first = 0;
  g.open.count = 0;
}

void SetCaptureGeometry(bool on) { g.geometry = on; }
void SetCapturePrimitiveSink(CapturedPrimitiveSink sink) { g.sink = std::move(sink); }
std::uint64_t CapturedVertexCount() { return g.vertexCount; }
std::uint64_t CapturedPrimitiveCount() { return g.primitiveCount; }

bool CapturedListExists(GLuint list) { return g.lists.count(list) != 0; }
std::size_t CapturedListCount() { return g.lists.size(); }
// Texture 0 exists from ResetGLCapture on, so it is subtracted. Using count(0) keeps the result
// right if texture 0 is absent.
std::size_t CapturedTextureCount() { return g.textures.size() - g.textures.count(0); }

const std::vector<CapturedCall>& CapturedListCalls(GLuint list) {
  static const std::vector<CapturedCall> kNone;
  const auto it = g.lists.find(list);
  if (it == g.lists.end()) return kNone;
  // The calls are built from the list's commands on the first request for that list and served
  // from the cache afterwards.
  auto [cached, fresh] = g.listCallsCache.try_emplace(list);
  if (fresh) {
    const DisplayList& dl = it->second;
    cached->second.reserve(dl.commands.size());
    for (const Command& c : dl.commands) {
      CapturedCall call;
      call.name = OpName(c.op);
      // Arguments are capped at the 16 slots of CapturedCall::args, so a longer command logs only
      // its first 16.
      call.argCount = std::min<int>(c.argc, static_cast<int>(call.args.size()));
      // c.first is the command's offset into the list's shared argument array.
      std::copy_n(dl.args.data() + c.first, call.argCount, call.args.begin());
      call.list = list;
      cached->second.push_back(call);
    }
  }
  return cached->second;
}

std::uint64_t CapturedListExecutions(GLuint list) {
  const auto it = g.lists.find(list);
  return it == g.lists.end() ? 0 : it->second.executions;
}

void ClearListExecutions() {
  for (auto& [id, dl] : g.lists) dl.executions = 0;
}

void ExecuteCapturedList(GLuint list, const CaptureMatrix& modelView) {
  // The top of the model-view stack is overwritten, not pushed, so the stack depth is unchanged.
  g.stacks[0].back() = modelView;
  ++g.modelViewVersion;
  ClearCapturedGeometry();
  CallList(list);
}

CapturedFrame CapturedPartFrame() {
  if (g.callDepth == 0) return {ModelView(), static_cast<int>(g.stacks[0].size())};
  // Depth 1 uses slot 0, and depth 2 or more uses slot 1. A list called three levels down
  // therefore reports the frame saved at the second level.
  const auto slot = static_cast<std::size_t>(std::min(g.callDepth, 2) - 1);
  return {g.partFrames[slot], g.partFrameDepths[slot]};
}

CaptureMatrix CapturedMatrix(GLenum mode) {
  const int index = StackIndex(mode);
  // StackIndex gives a negative index for a mode without a stack; the identity is returned then.
  return index < 0 ? CaptureMatrix{} : g.stacks[static_cast<std::size_t>(index)].back();
}

int CapturedStackDepth(GLenum mode) {
  const int index = StackIndex(mode);
  return index < 0 ? 0 : static_cast<int>(g.stacks[static_cast<std::size_t>(index)].size());
}

int CapturedAttribStackDepth() { return static_cast<int>(g.attribStack.size()); }

CapturedLight CapturedLightState(int index) {
  // An out-of-range index yields the default light, with black diffuse and specular, unlike light
  // 0.
  if (index < 0 || index >= kMaxLights) return CapturedLight{};
  return g.st.lights[static_cast<std::size_t>(index)];
}

CapturedMaterial CapturedMaterialState(GLenum face) { return face == GL_BACK ? g.st.back : g.st.front; }
bool CapturedIsEnabled(GLenum cap) { return IsEnabled(cap); }
GLuint CapturedCompilingList() { return g.compiling; }

const CapturedTexture* CapturedTextureInfo(GLuint name) {
  const auto it = g.textures.find(name);
  return it == g.textures.end() ? nullptr : &it->second;
}

GLuint CapturedBoundTexture() { return g.st.boundTexture; }

// The snapshot is a copy of the state, so it does not change with later calls.
CapturedStateSnapshot CapturedState() {
  const State& s = g.st;
  CapturedStateSnapshot out;
  out.clearColor = s.clearColor;
  out.clearDepth = s.clearDepth;
  out.viewport = s.viewport;
  out.matrixMode = s.matrixMode;
  out.depthFunc = s.depthFunc;
  out.depthMask = s.depthMask;
  out.alphaFunc = s.alphaFunc;
  out.alphaRef = s.alphaRef;
  out.blendSrc = s.blendSrc;
  out.blendDst = s.blendDst;
  out.cullFaceMode = s.cullMode;
  out.frontFace = s.frontFace;
  out.shadeModel = s.shadeModel;
  out.lightModelTwoSide = s.twoSide;
  out.lightModelLocalViewer = s.localViewer;
  out.lightModelAmbient = s.modelAmbient;
  out.pointSize = s.pointSize;
  out.color = s.color;
  out.normal = s.normal;
  out.texCoord = s.texCoord;
  out.hints = s.hints;
  out.pixelStore = g.pixelStore;
  return out;
}
