// The call log, display lists and the executor. Lists store compact
// commands (an opcode plus its numeric arguments); replaying one runs the
// same executor as a direct call. Immediate mode lives here because only the
// executor reaches it: glBegin/glEnd open and close primitives, and vertices
// are emitted in world space with the state in force.
#include "render/capture_state.h"

namespace capture {

namespace {

// Growth of the log and the geometry: a small first block for tests, then
// at once room for a whole garden frame, so that a frame does not pay for
// copying the vectors through every doubling (pages are touched as used).
constexpr std::size_t kSmallReserve = std::size_t{1} << 12;
constexpr std::size_t kVertexReserve = std::size_t{1} << 19;
constexpr std::size_t kPrimitiveReserve = std::size_t{1} << 15;
constexpr std::size_t kLogReserve = std::size_t{1} << 16;

template <class T>
void PushBack(std::vector<T>& v, const T& item, std::size_t large) {
  if (v.size() == v.capacity())
    v.reserve(v.size() < kSmallReserve ? kSmallReserve : std::max(large, 2 * v.size()));
  v.push_back(item);
}

// Calls GL accepts between glBegin and glEnd; anything else there is an
// invalid operation and is ignored.
bool AllowedInsideBegin(Op op) {
  switch (op) {
    case Op::glVertex2f: case Op::glVertex3f: case Op::glNormal3f: case Op::glTexCoord2f:
    case Op::glColor3f: case Op::glColor4f: case Op::glMaterialfv: case Op::glMaterialf:
    case Op::glCallList: case Op::glEnd: case Op::glBegin:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Immediate mode.

void Begin(GLenum mode) {
  if (mode > GL_POLYGON) return SetError(GL_INVALID_ENUM);
  CapturedPrimitive& p = g.open;
  p = CapturedPrimitive{};
  p.mode = mode;
  p.first = g.vertices.size();
  p.texture = g.st.boundTexture;
  p.texture2D = g.st.caps[Slot(GL_TEXTURE_2D)];
  p.lighting = g.st.caps[Slot(GL_LIGHTING)];
  p.twoSide = g.st.twoSide;
  p.alphaTest = g.st.caps[Slot(GL_ALPHA_TEST)];
  p.alphaFunc = g.st.alphaFunc;
  p.alphaRef = g.st.alphaRef;
  p.cullFace = g.st.caps[Slot(GL_CULL_FACE)];
  p.list = g.executing;
  p.pointSize = g.st.pointSize;
  p.ambient = g.st.front.ambient;
  p.diffuse = g.st.front.diffuse;
  g.inBegin = true;
}

void End() {
  g.inBegin = false;
  ++g.primitiveCount;
  if (!g.geometry) return;
  if (g.sink) {
    // The sink's primitives start the vertex list afresh each time.
    const std::span<const CapturedVertex> vertices(g.vertices.data() + g.open.first, g.open.count);
    CapturedPrimitive done = g.open;
    done.first = 0;
    g.sink(done, vertices);
    g.vertices.resize(g.open.first);
    return;
  }
  PushBack(g.primitives, g.open, kPrimitiveReserve);
}

void EmitVertex(double x, double y, double z) {
  // A vertex outside glBegin/glEnd has no primitive to belong to; GL leaves
  // its effect undefined and the capture drops it.
  if (!g.inBegin) return;
  ++g.vertexCount;
  if (!g.geometry) return;
  const auto p = MatTransform(ModelView(), x, y, z, 1);
  const double w = p[3] != 1 && p[3] != 0 ? p[3] : 1;
  const auto& n = NormalMatrix();
  const double nx = g.st.normal[0], ny = g.st.normal[1], nz = g.st.normal[2];
  CapturedVertex v;
  v.x = F(p[0] / w);
  v.y = F(p[1] / w);
  v.z = F(p[2] / w);
  v.nx = F(n[0] * nx + n[1] * ny + n[2] * nz);
  v.ny = F(n[3] * nx + n[4] * ny + n[5] * nz);
  v.nz = F(n[6] * nx + n[7] * ny + n[8] * nz);
  v.s = g.st.texCoord[0];
  v.t = g.st.texCoord[1];
  v.r = g.st.color[0];
  v.g = g.st.color[1];
  v.b = g.st.color[2];
  v.a = g.st.color[3];
  PushBack(g.vertices, v, kVertexReserve);
  ++g.open.count;
}

}  // namespace

// ---------------------------------------------------------------------------
// The log and recording into the open list.

void LogCall(Op op, const double* a, int n, GLuint list) {
  if (!g.logging) return;
  CapturedCall c;
  c.name = OpName(op);
  c.argCount = std::min(n, static_cast<int>(c.args.size()));
  std::copy_n(a, c.argCount, c.args.begin());
  c.list = list;
  PushBack(g.log, c, kLogReserve);
}

void Record(Op op, const double* a, int n) {
  DisplayList& dl = g.pending;
  dl.commands.push_back({op, static_cast<std::uint8_t>(n), static_cast<std::uint32_t>(dl.args.size())});
  dl.args.insert(dl.args.end(), a, a + n);
}

// ---------------------------------------------------------------------------
// Replaying a list: each command runs through the executor; lists nested
// deeper than GL's limit are skipped.

void CallList(GLuint id) {
  if (g.callDepth >= kMaxListNesting) return;
  const auto it = g.lists.find(id);
  if (it == g.lists.end()) return;
  DisplayList& dl = it->second;
  ++dl.executions;
  const GLuint outer = g.executing;
  g.executing = id;
  // A list called directly, or by the list called directly, sets a part
  // frame: a plant list's, then each of its components'.
  if (g.callDepth <= 1) {
    const auto slot = static_cast<std::size_t>(g.callDepth);
    g.partFrames[slot] = ModelView();
    g.partFrameDepths[slot] = static_cast<int>(g.stacks[0].size());
  }
  ++g.callDepth;
  for (const Command& c : dl.commands) {
    const double* a = dl.args.data() + c.first;
    const std::vector<std::uint8_t>* image = nullptr;
    if (c.op == Op::glTexImage2D && a[c.argc] >= 0) {
      const auto index = static_cast<std::size_t>(a[c.argc]);
      if (index < dl.images.size()) image = &dl.images[index];
    }
    Execute(c.op, a, c.argc, image);
  }
  --g.callDepth;
  g.executing = outer;
}

// ---------------------------------------------------------------------------
// The executor: what each command GL compiles does to the state, whether
// issued directly or replayed from a list.

void Execute(Op op, const double* a, int n, const std::vector<std::uint8_t>* image) {
  if (g.inBegin && !AllowedInsideBegin(op)) return SetError(GL_INVALID_OPERATION);
  switch (op) {
    case Op::glBegin:
      if (g.inBegin) return SetError(GL_INVALID_OPERATION);
      return Begin(E(a[0]));
    case Op::glEnd:
      if (!g.inBegin) return SetError(GL_INVALID_OPERATION);
      return End();
    case Op::glVertex2f: return EmitVertex(a[0], a[1], 0);
    case Op::glVertex3f: return EmitVertex(a[0], a[1], a[2]);
    case Op::glNormal3f: g.st.normal = {F(a[0]), F(a[1]), F(a[2])}; return;
    case Op::glTexCoord2f: g.st.texCoord = {F(a[0]), F(a[1])}; return;
    case Op::glColor3f: return SetColor(a[0], a[1], a[2], 1);
    case Op::glColor4f: return SetColor(a[0], a[1], a[2], a[3]);
    case Op::glMatrixMode:
      if (StackIndex(E(a[0])) < 0) return SetError(GL_INVALID_ENUM);
      g.st.matrixMode = E(a[0]);
      return;
    case Op::glLoadIdentity: return LoadTop(CaptureMatrix{});
    case Op::glLoadMatrixf: return LoadTop(FromArgs(a));
    case Op::glMultMatrixf: return MultTop(FromArgs(a));
    case Op::glPushMatrix: {
      auto& stack = CurrentStack();
      if (stack.size() >= kStackCapacity[StackIndex(g.st.matrixMode)]) return SetError(GL_STACK_OVERFLOW);
      stack.push_back(stack.back());
      return;
    }
    case Op::glPopMatrix: {
      auto& stack = CurrentStack();
      if (stack.size() <= 1) return SetError(GL_STACK_UNDERFLOW);
      stack.pop_back();
      Touched();
      return;
    }
    case Op::glTranslatef: return MultTop(MatTranslation(F(a[0]), F(a[1]), F(a[2])));
    case Op::glRotatef: return MultTop(MatRotation(F(a[0]), F(a[1]), F(a[2]), F(a[3])).value_or(CaptureMatrix{}));
    case Op::glScalef: return MultTop(MatScaling(F(a[0]), F(a[1]), F(a[2])));
    case Op::glOrtho: return MultTop(MatOrtho(a[0], a[1], a[2], a[3], a[4], a[5]));
    case Op::glFrustum: return MultTop(MatFrustum(a[0], a[1], a[2], a[3], a[4], a[5]));
    case Op::gluPerspective:
      // GLU checks its arguments itself and returns quietly on bad ones.
      if (const auto m = MatPerspective(a[0], a[1], a[2], a[3])) MultTop(*m);
      return;
    case Op::glViewport:
      if (a[2] < 0 || a[3] < 0) return SetError(GL_INVALID_VALUE);
      g.st.viewport = {static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])};
      return;
    case Op::glCallList: return CallList(static_cast<GLuint>(a[0]));
    case Op::glEnable: return SetEnabled(E(a[0]), true);
    case Op::glDisable: return SetEnabled(E(a[0]), false);
    case Op::glPushAttrib: return PushAttrib(static_cast<GLbitfield>(a[0]));
    case Op::glPopAttrib: return PopAttrib();
    case Op::glLightfv:
    case Op::glLightf: return SetLight(E(a[0]), E(a[1]), a + 2, n - 2);
    case Op::glLightModeli:
      if (E(a[0]) == GL_LIGHT_MODEL_AMBIENT) return SetError(GL_INVALID_ENUM);
      return SetLightModel(E(a[0]), a + 1, n - 1);
    case Op::glLightModelfv: return SetLightModel(E(a[0]), a + 1, n - 1);
    case Op::glMaterialfv:
    case Op::glMaterialf: return SetMaterial(E(a[0]), E(a[1]), a + 2, n - 2);
    case Op::glShadeModel:
      if (E(a[0]) != GL_FLAT && E(a[0]) != GL_SMOOTH) return SetError(GL_INVALID_ENUM);
      g.st.shadeModel = E(a[0]);
      return;
    case Op::glClear: return;
    case Op::glClearColor: g.st.clearColor = {Clamp01(a[0]), Clamp01(a[1]), Clamp01(a[2]), Clamp01(a[3])}; return;
    case Op::glClearDepth: g.st.clearDepth = std::clamp(a[0], 0.0, 1.0); return;
    case Op::glDepthFunc:
      if (E(a[0]) < GL_NEVER || E(a[0]) > GL_ALWAYS) return SetError(GL_INVALID_ENUM);
      g.st.depthFunc = E(a[0]);
      return;
    case Op::glDepthMask: g.st.depthMask = a[0] != 0; return;
    case Op::glAlphaFunc:
      if (E(a[0]) < GL_NEVER || E(a[0]) > GL_ALWAYS) return SetError(GL_INVALID_ENUM);
      g.st.alphaFunc = E(a[0]);
      g.st.alphaRef = Clamp01(a[1]);
      return;
    case Op::glBlendFunc:
      g.st.blendSrc = E(a[0]);
      g.st.blendDst = E(a[1]);
      return;
    case Op::glCullFace:
      if (E(a[0]) != GL_FRONT && E(a[0]) != GL_BACK && E(a[0]) != GL_FRONT_AND_BACK) return SetError(GL_INVALID_ENUM);
      g.st.cullMode = E(a[0]);
      return;
    case Op::glFrontFace:
      if (E(a[0]) != GL_CW && E(a[0]) != GL_CCW) return SetError(GL_INVALID_ENUM);
      g.st.frontFace = E(a[0]);
      return;
    case Op::glHint:
      if (E(a[1]) != GL_DONT_CARE && E(a[1]) != GL_FASTEST && E(a[1]) != GL_NICEST) return SetError(GL_INVALID_ENUM);
      g.st.hints[E(a[0])] = E(a[1]);
      return;
    case Op::glPointSize:
      if (!(a[0] > 0)) return SetError(GL_INVALID_VALUE);
      g.st.pointSize = F(a[0]);
      return;
    case Op::glBindTexture: return BindTexture(E(a[0]), static_cast<GLuint>(a[1]));
    case Op::glTexParameteri:
      if (E(a[0]) != GL_TEXTURE_2D) return SetError(GL_INVALID_ENUM);
      BoundTexture().params[E(a[1])] = static_cast<GLint>(a[2]);
      return;
    case Op::glTexImage2D: {
      const auto level = static_cast<GLint>(a[1]);
      const auto width = static_cast<GLsizei>(a[3]), height = static_cast<GLsizei>(a[4]);
      const auto format = E(a[6]), type = E(a[7]);
      if (!ValidImage(E(a[0]), level, width, height, static_cast<GLint>(a[5]), format, type)) return;
      return TexImage(level, static_cast<GLint>(a[2]), width, height, format, type, image);
    }
    // Calls GL never compiles (or compiles as other commands, as glDrawArrays)
    // act in their entry points. The switch names every opcode, so the
    // compiler points out an entry that has no case here.
    case Op::glGenLists: case Op::glNewList: case Op::glEndList: case Op::glDeleteLists: case Op::glIsList:
    case Op::glIsEnabled: case Op::glPixelStorei: case Op::glGenTextures: case Op::glDeleteTextures:
    case Op::glGetFloatv: case Op::glGetIntegerv: case Op::glGetDoublev: case Op::glGetBooleanv:
    case Op::glGetString: case Op::glGetError: case Op::glReadPixels: case Op::glCopyTexSubImage2D: case Op::glFinish: case Op::glFlush:
    case Op::glEnableClientState: case Op::glDisableClientState: case Op::glVertexPointer:
    case Op::glNormalPointer: case Op::glTexCoordPointer: case Op::glDrawArrays: case Op::glDrawElements: case Op::glGenBuffers:
    case Op::glDeleteBuffers: case Op::glBindBuffer: case Op::glBufferData: case Op::gluBuild2DMipmaps:
    case Op::glGenFramebuffers: case Op::glDeleteFramebuffers: case Op::glBindFramebuffer:
    case Op::glFramebufferTexture2D: case Op::glGenRenderbuffers: case Op::glDeleteRenderbuffers:
    case Op::glBindRenderbuffer: case Op::glRenderbufferStorage: case Op::glFramebufferRenderbuffer:
    case Op::glCheckFramebufferStatus: case Op::glGenerateMipmap:
    case Op::glCreateShader: case Op::glShaderSource: case Op::glCompileShader: case Op::glGetShaderiv:
    case Op::glGetShaderInfoLog: case Op::glDeleteShader: case Op::glCreateProgram: case Op::glAttachShader:
    case Op::glBindAttribLocation: case Op::glLinkProgram: case Op::glGetProgramiv: case Op::glGetProgramInfoLog:
    case Op::glDeleteProgram: case Op::glUseProgram: case Op::glGetUniformLocation: case Op::glUniform1i:
    case Op::glVertexAttribPointer: case Op::glEnableVertexAttribArray: case Op::glDisableVertexAttribArray:
    case Op::glVertexAttribDivisor: case Op::glDrawElementsInstanced:
    case Op::Count:
      return;
  }
}

}  // namespace capture
