// The capture's state as the calls change it: the capture itself, enables,
// the matrix stacks, lights and materials (with GL_COLOR_MATERIAL), and the
// attribute stack.
#include "render/capture_state.h"

#include <utility>

namespace capture {

// The single capture that every function here reads and writes; its st member is the state that
// PushAttrib saves whole.
Capture g;

namespace {

// Reads exactly four values, so callers check the argument count before calling it.
std::array<float, 4> Vec4(const double* v) { return {F(v[0]), F(v[1]), F(v[2]), F(v[3])}; }

// With GL_COLOR_MATERIAL on (GL's default mode: front and back, ambient and
// diffuse) the current colour feeds the material.
void ApplyColorMaterial() {
  if (!g.st.caps[Slot(GL_COLOR_MATERIAL)]) return;
  // Both faces receive the current colour. For example, glColor3f(1, 0, 0) with colour material on
  // makes ambient and diffuse {1, 0, 0, 1} on front and back.
  g.st.front.ambient = g.st.front.diffuse = g.st.color;
  g.st.back.ambient = g.st.back.diffuse = g.st.color;
}

// Copies one enable from the saved state, so that an attribute group restores only its own
// enables.
void RestoreCap(const State& s, GLenum cap) { g.st.caps[Slot(cap)] = s.caps[Slot(cap)]; }

}  // namespace

// ---------------------------------------------------------------------------
// Enables.

bool IsEnabled(GLenum cap) {
  // Checks the fixed slot table first, then the light enables, then the otherCaps map; a cap that
  // was never set reads as false.
  if (const int slot = CapSlot(cap); slot >= 0) return g.st.caps[static_cast<std::size_t>(slot)];
  if (const int light = LightIndex(cap); light >= 0) return g.st.lights[static_cast<std::size_t>(light)].enabled;
  const auto it = g.st.otherCaps.find(cap);
  return it != g.st.otherCaps.end() && it->second;
}

// Routes each cap the same three ways IsEnabled reads them, so any value set here reads back
// unchanged.
void SetEnabled(GLenum cap, bool on) {
  if (const int slot = CapSlot(cap); slot >= 0) {
    g.st.caps[static_cast<std::size_t>(slot)] = on;
    // Turning colour material on copies the current colour at once; turning it off leaves the
    // material as it stands.
    if (cap == GL_COLOR_MATERIAL && on) ApplyColorMaterial();
  } else if (const int light = LightIndex(cap); light >= 0) {
    g.st.lights[static_cast<std::size_t>(light)].enabled = on;
  } else {
    // Any other enum is stored rather than rejected, and from then on the query code answers it as
    // a capability.
    g.st.otherCaps[cap] = on;
  }
}

// ---------------------------------------------------------------------------
// Matrices.

void LoadTop(const CaptureMatrix& m) {
  // Replaces the top of whichever stack the matrix mode selects, then calls Touched, as every
  // matrix change does.
  CurrentStack().back() = m;
  Touched();
}

// Passes the current top as the first operand and the new matrix as the second.
void MultTop(const CaptureMatrix& m) { LoadTop(MatMultiply(CurrentStack().back(), m)); }

// An empty optional leaves the top matrix unchanged and records GL_INVALID_VALUE.
void MultTop(const std::optional<CaptureMatrix>& m) {
  if (m) MultTop(*m);
  else SetError(GL_INVALID_VALUE);
}

CaptureMatrix FromArgs(const double* a) {
  CaptureMatrix m;
  // Narrows the sixteen arguments through F in the order they were given.
  for (std::size_t i = 0; i < 16; ++i) m.m[i] = F(a[i]);
  return m;
}

// ---------------------------------------------------------------------------
// Lights and materials.

int LightParamCount(GLenum pname) {
  // Returns how many values each light parameter takes; 0 marks an unknown name. For example,
  // glLightf with GL_POSITION passes 1 value where 4 are needed, and is rejected.
  switch (pname) {
    case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_POSITION: return 4;
    case GL_SPOT_DIRECTION: return 3;
    case GL_SPOT_EXPONENT: case GL_SPOT_CUTOFF: case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION: case GL_QUADRATIC_ATTENUATION: return 1;
    default: return 0;
  }
}

int MaterialParamCount(GLenum pname) {
  switch (pname) {
    // GL_AMBIENT_AND_DIFFUSE takes one four-value colour that is written to both fields.
    case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_EMISSION: case GL_AMBIENT_AND_DIFFUSE: return 4;
    case GL_SHININESS: return 1;
    default: return 0;
  }
}

int LightModelParamCount(GLenum pname) {
  switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT: return 4;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: case GL_LIGHT_MODEL_TWO_SIDE: return 1;
    default: return 0;
  }
}

// Sets one light parameter; vectors are taken in the model-view frame in
// force now, as GL stores positions and spot directions in eye coordinates.
void SetLight(GLenum light, GLenum pname, const double* v, int n) {
  const int index = LightIndex(light);
  // The n == 0 test makes an unknown pname fail even though its count of 0 would otherwise match.
  // Every failure here is reported before any light changes.
  if (index < 0 || n != LightParamCount(pname) || n == 0) {
    SetError(GL_INVALID_ENUM);
    return;
  }
  CapturedLight& l = g.st.lights[static_cast<std::size_t>(index)];
  switch (pname) {
    case GL_AMBIENT: l.ambient = Vec4(v); break;
    case GL_DIFFUSE: l.diffuse = Vec4(v); break;
    case GL_SPECULAR: l.specular = Vec4(v); break;
    case GL_POSITION: {
      // The w component passes through unchanged. A position with w = 0 is therefore a direction,
      // and the model-view translation does not move it.
      const auto p = MatTransform(ModelView(), v[0], v[1], v[2], v[3]);
      l.position = {F(p[0]), F(p[1]), F(p[2]), F(p[3])};
      break;
    }
    case GL_SPOT_DIRECTION: {
      // w is fixed at 0, so only the rotation and scale of the model-view matrix act on the
      // direction.
      const auto d = MatTransform(ModelView(), v[0], v[1], v[2], 0);
      l.spotDirection = {F(d[0]), F(d[1]), F(d[2])};
      break;
    }
    case GL_SPOT_EXPONENT:
      if (v[0] < 0 || v[0] > 128) return SetError(GL_INVALID_VALUE);
      l.spotExponent = F(v[0]);
      break;
    case GL_SPOT_CUTOFF:
      // Accepts 0 to 90 or exactly 180; for example, 120 gives GL_INVALID_VALUE.
      if ((v[0] < 0 || v[0] > 90) && v[0] != 180) return SetError(GL_INVALID_VALUE);
      l.spotCutoff = F(v[0]);
      break;
    // Only the three attenuation names reach this branch, because the count check and the cases
    // above handle every other name.
    default: {
      if (v[0] < 0) return SetError(GL_INVALID_VALUE);
      float& target = pname == GL_CONSTANT_ATTENUATION ? l.constantAttenuation
                      : pname == GL_LINEAR_ATTENUATION ? l.linearAttenuation
                                                       : l.quadraticAttenuation;
      target = F(v[0]);
    }
  }
}

void SetMaterial(GLenum face, GLenum pname, const double* v, int n) {
  if ((face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) || n == 0 ||
      n != MaterialParamCount(pname)) {
    SetError(GL_INVALID_ENUM);
    return;
  }
  if (pname == GL_SHININESS && (v[0] < 0 || v[0] > 128)) return SetError(GL_INVALID_VALUE);
  for (CapturedMaterial* m : {&g.st.front, &g.st.back}) {
    // Visits the front face, then the back face, skipping whichever one the face argument
    // excludes; GL_FRONT_AND_BACK writes both.
    if ((m == &g.st.front && face == GL_BACK) || (m == &g.st.back && face == GL_FRONT)) continue;
    switch (pname) {
      case GL_AMBIENT: m->ambient = Vec4(v); break;
      case GL_DIFFUSE: m->diffuse = Vec4(v); break;
      case GL_SPECULAR: m->specular = Vec4(v); break;
      case GL_EMISSION: m->emission = Vec4(v); break;
      case GL_AMBIENT_AND_DIFFUSE: m->ambient = m->diffuse = Vec4(v); break;
      // Only GL_SHININESS can reach this branch, after the count check.
      default: m->shininess = F(v[0]);
    }
  }
}

void SetLightModel(GLenum pname, const double* v, int n) {
  if (n == 0 || n != LightModelParamCount(pname)) return SetError(GL_INVALID_ENUM);
  switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT: g.st.modelAmbient = Vec4(v); break;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: g.st.localViewer = v[0] != 0; break;
    // Only GL_LIGHT_MODEL_TWO_SIDE reaches this branch.
    default: g.st.twoSide = v[0] != 0;
  }
}

void SetColor(double r, double gr, double b, double a) {
  g.st.color = {F(r), F(gr), F(b), F(a)};
  // Runs after the colour is stored, so the material takes the new colour.
  ApplyColorMaterial();
}

// ---------------------------------------------------------------------------
// Attribute stack.

void PushAttrib(GLbitfield mask) {
  if (g.attribStack.size() >= kMaxAttribDepth) return SetError(GL_STACK_OVERFLOW);
  // Saves the whole state whatever the mask is; the mask decides only what PopAttrib restores.
  g.attribStack.push_back({mask, g.st});
}

void PopAttrib() {
  if (g.attribStack.empty()) return SetError(GL_STACK_UNDERFLOW);
  // The frame is moved out before pop_back, so s refers to this local copy.
  const AttribFrame frame = std::move(g.attribStack.back());
  g.attribStack.pop_back();
  const GLbitfield m = frame.mask;
  const State& s = frame.saved;
  State& d = g.st;
  if (m & GL_ENABLE_BIT) {
    d.caps = s.caps;
    d.otherCaps = s.otherCaps;
    // Restores every enable, but for lights only the enabled flags; their other parameters stay as
    // they are.
    for (std::size_t i = 0; i < d.lights.size(); ++i) d.lights[i].enabled = s.lights[i].enabled;
  }
  if (m & GL_CURRENT_BIT) {
    d.color = s.color;
    d.normal = s.normal;
    d.texCoord = s.texCoord;
  }
  if (m & GL_LIGHTING_BIT) {
    RestoreCap(s, GL_LIGHTING);
    RestoreCap(s, GL_COLOR_MATERIAL);
    // Copies the whole lights, enabled flags included, so a mask with both bits gives the same
    // light enables as GL_LIGHTING_BIT alone.
    d.lights = s.lights;
    d.twoSide = s.twoSide;
    d.localViewer = s.localViewer;
    d.modelAmbient = s.modelAmbient;
    d.front = s.front;
    d.back = s.back;
    d.shadeModel = s.shadeModel;
  }
  if (m & GL_DEPTH_BUFFER_BIT) {
    RestoreCap(s, GL_DEPTH_TEST);
    d.depthFunc = s.depthFunc;
    d.depthMask = s.depthMask;
    d.clearDepth = s.clearDepth;
  }
  if (m & GL_COLOR_BUFFER_BIT) {
    RestoreCap(s, GL_ALPHA_TEST);
    RestoreCap(s, GL_BLEND);
    d.alphaFunc = s.alphaFunc;
    d.alphaRef = s.alphaRef;
    d.blendSrc = s.blendSrc;
    d.blendDst = s.blendDst;
    d.clearColor = s.clearColor;
  }
  if (m & GL_POLYGON_BIT) {
    RestoreCap(s, GL_CULL_FACE);
    RestoreCap(s, GL_POLYGON_SMOOTH);
    d.cullMode = s.cullMode;
    d.frontFace = s.frontFace;
  }
  if (m & GL_TEXTURE_BIT) {
    RestoreCap(s, GL_TEXTURE_2D);
    d.boundTexture = s.boundTexture;
    g.textures.try_emplace(d.boundTexture);  // a name deleted meanwhile binds a fresh object, as glBindTexture would
  }
  if (m & GL_TRANSFORM_BIT) {
    RestoreCap(s, GL_NORMALIZE);
    d.matrixMode = s.matrixMode;
  }
  if (m & GL_VIEWPORT_BIT) d.viewport = s.viewport;
  if (m & GL_HINT_BIT) d.hints = s.hints;
  if (m & GL_POINT_BIT) {
    RestoreCap(s, GL_POINT_SMOOTH);
    d.pointSize = s.pointSize;
  }
  // These groups restore only their enable, because no other part of their state is kept here.
  if (m & GL_LINE_BIT) RestoreCap(s, GL_LINE_SMOOTH);
  if (m & GL_FOG_BIT) RestoreCap(s, GL_FOG);
  if (m & GL_SCISSOR_BIT) RestoreCap(s, GL_SCISSOR_TEST);
  if (m & GL_EVAL_BIT) RestoreCap(s, GL_AUTO_NORMAL);
}

}  // namespace capture
