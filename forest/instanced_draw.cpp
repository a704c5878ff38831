/*
 * Draws every copy of one mesh in a single call. A GLSL 1.20 program copies fixed-function
 * lighting for light 0 and places each copy by per-instance attributes: translation, scale, and
 * the cos and sin of a turn about +y. The constructor builds the program only where the entry
 * points and the driver allow instancing; otherwise it returns before program_ is set. In a frame,
 * Begin uploads all instances and turns the attributes on, SetMaterial goes before each material,
 * Draw draws one group from `first`, and End restores fixed-function state.
 */
#include "forest/instanced_draw.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Attribute slots of the per-instance data (above the slots some drivers
// alias to the fixed arrays).
constexpr GLuint kPlacement = 6;  // x, y, z, scale
constexpr GLuint kTurn = 7;       // cos, sin

// GL's fixed-function vertex stage for light 0, with each instance placed
// first: the same sums (emission and scene ambient, then the light's
// ambient, diffuse and specular terms with its attenuation, a local
// viewer) in the same space, for the front and, when two-sided lighting is
// on, the back.
constexpr const char* kVertexShader = R"(#version 120
attribute vec4 placement;  // translation, scale
attribute vec2 turn;       // cos and sin of the turn about +y
uniform bool twoSided;

vec4 Lit(vec3 n, vec3 eye, gl_MaterialParameters m, gl_LightProducts p, gl_LightModelProducts model) {
  vec4 light = gl_LightSource[0].position;
  vec3 toLight = light.w == 0.0 ? light.xyz : light.xyz / light.w - eye;
  float d = length(toLight);
  vec3 l = toLight / d;
  float attenuation = light.w == 0.0 ? 1.0 :
      1.0 / (gl_LightSource[0].constantAttenuation + gl_LightSource[0].linearAttenuation * d +
             gl_LightSource[0].quadraticAttenuation * d * d);
  float diffuse = max(dot(n, l), 0.0);
  vec4 c = model.sceneColor + attenuation * (p.ambient + diffuse * p.diffuse);
  if (diffuse > 0.0 && m.shininess >= 0.0) {
    vec3 h = normalize(l + normalize(-eye));
    float s = max(dot(n, h), 0.0);
    c += attenuation * (m.shininess == 0.0 ? 1.0 : pow(s, m.shininess)) * p.specular;
  }
  return vec4(clamp(c.rgb, 0.0, 1.0), m.diffuse.a);
}

void main() {
  float c = turn.x, s = turn.y;
  vec3 v = gl_Vertex.xyz * placement.w;
  vec3 placed = vec3(c * v.x + s * v.z, v.y, -s * v.x + c * v.z) + placement.xyz;
  vec3 normal = vec3(c * gl_Normal.x + s * gl_Normal.z, gl_Normal.y, -s * gl_Normal.x + c * gl_Normal.z);
  vec4 eye = gl_ModelViewMatrix * vec4(placed, 1.0);
  vec3 n = normalize(gl_NormalMatrix * normal);
  gl_Position = gl_ProjectionMatrix * eye;
  gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
  gl_FrontColor = Lit(n, eye.xyz, gl_FrontMaterial, gl_FrontLightProduct[0], gl_FrontLightModelProduct);
  gl_BackColor = twoSided ? Lit(-n, eye.xyz, gl_BackMaterial, gl_BackLightProduct[0], gl_BackLightModelProduct)
                          : gl_FrontColor;
}
)";

// GL_MODULATE texturing; the alpha test stays GL's own, after this stage.
constexpr const char* kFragmentShader = R"(#version 120
uniform bool textured;
uniform sampler2D texture0;
void main() {
  vec4 c = gl_Color;
  if (textured) c *= texture2D(texture0, gl_TexCoord[0].st);
  gl_FragColor = c;
}
)";

// Each entry point used below must be loaded; if any is missing, the constructor leaves instancing
// off.
bool HasEntries() {
  return GLDispatch.glCreateShader && GLDispatch.glShaderSource && GLDispatch.glCompileShader &&
         GLDispatch.glGetShaderiv && GLDispatch.glGetShaderInfoLog && GLDispatch.glDeleteShader &&
         GLDispatch.glCreateProgram && GLDispatch.glAttachShader && GLDispatch.glBindAttribLocation &&
         GLDispatch.glLinkProgram && GLDispatch.glGetProgramiv && GLDispatch.glGetProgramInfoLog &&
         GLDispatch.glDeleteProgram && GLDispatch.glUseProgram && GLDispatch.glGetUniformLocation &&
         GLDispatch.glUniform1i && GLDispatch.glVertexAttribPointer && GLDispatch.glEnableVertexAttribArray &&
         GLDispatch.glDisableVertexAttribArray && GLDispatch.glVertexAttribDivisor &&
         GLDispatch.glDrawElementsInstanced && GLDispatch.glGenBuffers && GLDispatch.glBufferData;
}

// GL 3.3, or 3.1 with ARB_instanced_arrays.
bool DriverInstances() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  // A missing or unparsable version string, such as one without "major.minor", turns instancing
  // off.
  if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
  if (major > 3 || (major == 3 && minor >= 3)) return true;
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // Only 3.1 and 3.2 consult the extension; for example 2.1 with ARB_instanced_arrays returns
  // false.
  return major == 3 && minor >= 1 && extensions && std::strstr(extensions, "GL_ARB_instanced_arrays");
}

// Returns 0 on any failure, which the constructor reads as instancing off.
GLuint Compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  if (shader == 0) return 0;
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "instanced drawing is off: the shader does not compile: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

InstancedDraw::InstancedDraw() {
  if (!HasEntries() || !DriverInstances()) return;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
  // The fragment shader is compiled only after the vertex one succeeds, and a compiled vertex
  // shader is deleted if the fragment one fails.
  const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, kFragmentShader) : 0;
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    return;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // These bindings take effect only at link, and they tie the names to the slots that Begin and
  // Draw feed.
  glBindAttribLocation(program, kPlacement, "placement");
  glBindAttribLocation(program, kTurn, "turn");
  glLinkProgram(program);
  // Attached shaders live on in the program, so they can be deleted right after the link.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "instanced drawing is off: the program does not link: %s\n", log);
    glDeleteProgram(program);
    return;
  }
  program_ = program;
  // A location is −1 if the linker drops the uniform, and GL ignores glUniform1i at −1.
  textured_ = glGetUniformLocation(program, "textured");
  twoSided_ = glGetUniformLocation(program, "twoSided");
  sampler_ = glGetUniformLocation(program, "texture0");
  glGenBuffers(1, &buffer_);
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // On the named software renderers instancing still works, but pays_ is false.
  pays_ = !(renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                         std::strstr(renderer, "SwiftShader")));
}

// The context that built these must be current, and names left at 0 are skipped.
InstancedDraw::~InstancedDraw() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (program_) glDeleteProgram(program_);
}

void InstancedDraw::Begin(std::span<const Instance> instances) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // The whole frame's instances go up in one upload, and each Draw then reads its slice from
  // `first`.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size_bytes()), instances.data(), GL_STREAM_DRAW);
  glUseProgram(program_);
  // The sampler reads texture unit 0.
  glUniform1i(sampler_, 0);
  // Without this, GL would use gl_FrontColor on back faces too, and twoSided would have no effect.
  glEnable(GL_VERTEX_PROGRAM_TWO_SIDE);
  glEnableVertexAttribArray(kPlacement);
  glEnableVertexAttribArray(kTurn);
  // A divisor of 1 steps these attributes once per instance, not once per vertex.
  glVertexAttribDivisor(kPlacement, 1);
  glVertexAttribDivisor(kTurn, 1);
}

void InstancedDraw::SetMaterial(bool textured, bool twoSided) {
  glUniform1i(textured_, textured ? 1 : 0);
  glUniform1i(twoSided_, twoSided ? 1 : 0);
}

void InstancedDraw::Draw(GLsizei indexCount, std::size_t first, std::size_t count) {
  // The vertex arrays keep pointing into the shape's buffer, which was
  // bound when they were set; the instance attributes point into this
  // one, from the group's first instance.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Placement reads four floats from the start of each Instance and turn two from cosTurn, so
  // group 10 starts 10 × sizeof(Instance) bytes in.
  const auto at = [first](std::size_t offset) {
    return reinterpret_cast<const GLvoid*>(first * sizeof(Instance) + offset);
  };
  glVertexAttribPointer(kPlacement, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(0));
  glVertexAttribPointer(kTurn, 2, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, cosTurn)));
  // Indices are 32-bit, read from the start of whichever element buffer the caller left bound.
  glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
}

void InstancedDraw::End() {
  // The divisors go back to 0 so that later plain draws using these slots are stepped per vertex;
  // glUseProgram(0) then returns to the fixed pipeline.
  glVertexAttribDivisor(kPlacement, 0);
  glVertexAttribDivisor(kTurn, 0);
  glDisableVertexAttribArray(kPlacement);
  glDisableVertexAttribArray(kTurn);
  glDisable(GL_VERTEX_PROGRAM_TWO_SIDE);
  glUseProgram(0);
}
