// Client arrays and buffer objects: the array pointers and their buffers,
// and glDrawArrays as the glBegin/glEnd sequence the arrays describe.
#include "render/capture_state.h"

#include <cstring>

namespace capture {

namespace {

int ArrayTypeSize(GLenum type) {
  switch (type) {
    case GL_SHORT: return 2;
    case GL_INT: case GL_FLOAT: return 4;
    case GL_DOUBLE: return 8;
    default: return 0;
  }
}

double ReadComponent(const std::uint8_t* p, GLenum type) {
  switch (type) {
    case GL_SHORT: { GLshort v; std::memcpy(&v, p, sizeof v); return v; }
    case GL_INT: { GLint v; std::memcpy(&v, p, sizeof v); return v; }
    case GL_DOUBLE: { GLdouble v; std::memcpy(&v, p, sizeof v); return v; }
    default: { GLfloat v; std::memcpy(&v, p, sizeof v); return v; }
  }
}

// Where element `index` of an enabled array starts, or null when it lies
// outside the buffer object it refers to.
const std::uint8_t* Element(const ClientArray& arr, GLint index) {
  const int comp = ArrayTypeSize(arr.type);
  const std::size_t elem = static_cast<std::size_t>(arr.size * comp);
  const std::size_t stride = arr.stride ? static_cast<std::size_t>(arr.stride) : elem;
  const std::size_t offset = static_cast<std::size_t>(index) * stride;
  if (arr.buffer == 0) return static_cast<const std::uint8_t*>(arr.pointer) + offset;
  const auto it = g.buffers.find(arr.buffer);
  if (it == g.buffers.end()) return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(arr.pointer);
  if (base + offset + elem > it->second.size()) return nullptr;
  return it->second.data() + base + offset;
}

ClientArray* ArrayFor(GLenum array) {
  switch (array) {
    case GL_VERTEX_ARRAY: return &g.vertexArray;
    case GL_NORMAL_ARRAY: return &g.normalArray;
    case GL_TEXTURE_COORD_ARRAY: return &g.texCoordArray;
    default: return nullptr;
  }
}

}  // namespace

void SetPointer(ClientArray& arr, GLint minSize, GLint size, GLenum type, GLsizei stride, const void* pointer) {
  if (ArrayTypeSize(type) == 0) return SetError(GL_INVALID_ENUM);
  if (size < minSize || size > 4 || stride < 0) return SetError(GL_INVALID_VALUE);
  arr.size = size;
  arr.type = type;
  arr.stride = stride;
  arr.pointer = pointer;
  arr.buffer = g.arrayBuffer;
}

void SetClientState(GLenum array, bool on) {
  if (ClientArray* arr = ArrayFor(array)) arr->enabled = on;
  else if (array == GL_COLOR_ARRAY) g.colorArrayEnabled = on;
  else SetError(GL_INVALID_ENUM);
}

namespace {

// The glNormal3f, glTexCoord2f and glVertex3f of array element `i`; false
// when the vertex lies outside its buffer.
bool EmitElement(GLint i) {
  auto emit = [&](const ClientArray& arr, Op op, int wanted) {
    const std::uint8_t* p = Element(arr, i);
    if (!p) return false;
    double v[3]{0, 0, 0};
    const int comp = ArrayTypeSize(arr.type);
    for (int k = 0; k < std::min(arr.size, wanted); ++k) v[k] = ReadComponent(p + k * comp, arr.type);
    Issue(op, v, wanted, false);
    return true;
  };
  if (g.normalArray.enabled && g.normalArray.size == 3) emit(g.normalArray, Op::glNormal3f, 3);
  if (g.texCoordArray.enabled) emit(g.texCoordArray, Op::glTexCoord2f, 2);
  return emit(g.vertexArray, Op::glVertex3f, 3);
}

bool VertexArrayReady() { return g.vertexArray.enabled && (g.vertexArray.pointer || g.vertexArray.buffer != 0); }

}  // namespace

// glDrawArrays is the glBegin/glEnd sequence the arrays describe; GL reads
// the arrays when the call is compiled, so a list keeps the vertices.
void DrawArrays(GLenum mode, GLint first, GLsizei count) {
  if (count < 0 || first < 0) return SetError(GL_INVALID_VALUE);
  if (mode > GL_POLYGON) return SetError(GL_INVALID_ENUM);
  if (!VertexArrayReady()) return;
  const double mode_[]{static_cast<double>(mode)};
  Issue(Op::glBegin, mode_, 1, false);
  for (GLint i = first; i < first + count; ++i) {
    if (!EmitElement(i)) {
      SetError(GL_INVALID_OPERATION);
      break;
    }
  }
  Issue(Op::glEnd, nullptr, 0, false);
}

void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  if (count < 0) return SetError(GL_INVALID_VALUE);
  if (mode > GL_POLYGON) return SetError(GL_INVALID_ENUM);
  const std::size_t size = type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : type == GL_UNSIGNED_INT ? 4 : 0;
  if (size == 0) return SetError(GL_INVALID_ENUM);
  if (!VertexArrayReady()) return;
  // The indices: in the bound element buffer (`indices` an offset), or in
  // the program's memory.
  const std::uint8_t* list = static_cast<const std::uint8_t*>(indices);
  if (g.elementBuffer != 0) {
    const auto it = g.buffers.find(g.elementBuffer);
    const auto offset = reinterpret_cast<std::uintptr_t>(indices);
    if (it == g.buffers.end() || offset + size * static_cast<std::size_t>(count) > it->second.size()) {
      return SetError(GL_INVALID_OPERATION);
    }
    list = it->second.data() + offset;
  }
  if (!list) return;
  const double mode_[]{static_cast<double>(mode)};
  Issue(Op::glBegin, mode_, 1, false);
  for (GLsizei k = 0; k < count; ++k) {
    std::uint32_t index = 0;
    std::memcpy(&index, list + static_cast<std::size_t>(k) * size, size);  // little-endian
    if (!EmitElement(static_cast<GLint>(index))) {
      SetError(GL_INVALID_OPERATION);
      break;
    }
  }
  Issue(Op::glEnd, nullptr, 0, false);
}

}  // namespace capture
