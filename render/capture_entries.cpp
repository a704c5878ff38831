// The capture's entry points: one function per entry of
// render/gl_entries.inc, with GL's name and signature, and their
// installation into the dispatch table. Each logs its call and either
// issues it (GL compiles it into an open list) or acts at once (GL executes
// it even while compiling).
#include "render/capture_state.h"

#include <bit>
#include <cstring>

namespace capture {

namespace {

// GLU's error codes.
constexpr GLint kGluInvalidEnum = 100900;
// The first value follows on from the code above, so a caller can tell a bad enum from a bad value
// by the number returned; gluBuild2DMipmaps returns one of these two, or 0 on success.
constexpr GLint kGluInvalidValue = 100901;

// glLoadMatrixf and glMultMatrixf: the sixteen values are the arguments.
void MatrixCall(Op op, const GLfloat* m) {
  // A null matrix is still logged, with no values, so the log shows the call. It is never issued,
  // so an open list gets no entry for it.
  if (!m) {
    LogCall(op, nullptr, 0, g.compiling);
    return SetError(GL_INVALID_VALUE);
  }
  // The floats are widened to doubles because Issue takes the arguments as one double array, here
  // all sixteen in the order given.
  double a[16];
  std::copy_n(m, 16, a);
  Issue(op, a, 16);
}

// glLightfv and its kin: the values are expanded into the call as many as
// the parameter takes; an unknown parameter is logged without values.
void VectorCall(Op op, GLenum target, GLenum pname, const GLfloat* v, int count) {
  // The first two slots hold target and pname and the rest holds the values, so at most four
  // values fit. Every count passed in from the ParamCount helpers must stay at four or below.
  double a[6]{static_cast<double>(target), static_cast<double>(pname)};
  // With a null vector the call keeps only target and pname, the same shape an unknown parameter
  // gets from a count of zero.
  if (!v) count = 0;
  if (v) std::copy_n(v, count, a + 2);
  Issue(op, a, 2 + count);
}

// glGenTextures, glGenBuffers and the deletes: logged as n then the names.
void LogNames(Op op, GLsizei n, const GLuint* names) {
  // The names are capped at fifteen so n and the names fit the sixteen slots. For n = 20, a holds
  // 20 and then the first 15 names, and the count passed is 16. A negative n or null names logs
  // only n.
  double a[16]{static_cast<double>(n)};
  const int count = names && n > 0 ? std::min(n, 15) : 0;
  if (names) std::copy_n(names, count, a + 1);
  LogCall(op, a, 1 + count, 0);
}

// One function per entry of render/gl_entries.inc, declared from the list
// with GL's name and signature; InstallEntries() puts each into the dispatch
// table, so an entry without its definition here fails the build.
namespace entry {

// The macro's other fields are ignored here; only the return type, name and parameter list are
// used to declare the function.
#define GARDEN_GL_ENTRY(ret, name, params, args, lib, need) ret name params;
#include "render/gl_entries.inc"

void glBegin(GLenum mode) { Call(Op::glBegin, mode); }
void glEnd() { Call(Op::glEnd); }
void glVertex2f(GLfloat x, GLfloat y) { Call(Op::glVertex2f, x, y); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { Call(Op::glVertex3f, x, y, z); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { Call(Op::glNormal3f, x, y, z); }
void glTexCoord2f(GLfloat s, GLfloat t) { Call(Op::glTexCoord2f, s, t); }
void glColor3f(GLfloat r, GLfloat gr, GLfloat b) { Call(Op::glColor3f, r, gr, b); }
void glColor4f(GLfloat r, GLfloat gr, GLfloat b, GLfloat a) { Call(Op::glColor4f, r, gr, b, a); }
void glMatrixMode(GLenum mode) { Call(Op::glMatrixMode, mode); }
void glLoadIdentity() { Call(Op::glLoadIdentity); }
void glLoadMatrixf(const GLfloat* m) { MatrixCall(Op::glLoadMatrixf, m); }
void glMultMatrixf(const GLfloat* m) { MatrixCall(Op::glMultMatrixf, m); }
void glPushMatrix() { Call(Op::glPushMatrix); }
void glPopMatrix() { Call(Op::glPopMatrix); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { Call(Op::glTranslatef, x, y, z); }
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { Call(Op::glRotatef, angle, x, y, z); }
void glScalef(GLfloat x, GLfloat y, GLfloat z) { Call(Op::glScalef, x, y, z); }
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  Call(Op::glOrtho, l, r, b, t, n, f);
}
void glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  Call(Op::glFrustum, l, r, b, t, n, f);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) { Call(Op::glViewport, x, y, w, h); }

// Returns the first of `range` new consecutive names, or 0. A range of 0 gives 0 with no error; a
// negative range gives GL_INVALID_VALUE.
GLuint glGenLists(GLsizei range) {
  GLuint first = 0;
  if (range < 0) {
    SetError(GL_INVALID_VALUE);
  } else if (range > 0 && range <= kMaxListRange && g.nextList <= UINT32_MAX - static_cast<GLuint>(range)) {
    first = g.nextList;
    // try_emplace leaves any list already stored under one of these names untouched.
    for (GLuint id = first; id < first + static_cast<GLuint>(range); ++id) g.lists.try_emplace(id);
    g.nextList = first + static_cast<GLuint>(range);
  } else if (range > 0) {
    SetError(GL_OUT_OF_MEMORY);
  }
  // The log gets both the requested range and the name handed back, so a replay can match later
  // glNewList names.
  Immediate(Op::glGenLists, range, first);
  return first;
}

void glNewList(GLuint list, GLenum mode) {
  // The call is logged before any check, so rejected calls still appear in the log.
  Immediate(Op::glNewList, list, mode);
  // Lists cannot nest and cannot be opened between glBegin and glEnd; either way the current state
  // is left as it is.
  if (g.compiling || g.inBegin) return SetError(GL_INVALID_OPERATION);
  if (list == 0) return SetError(GL_INVALID_VALUE);
  if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return SetError(GL_INVALID_ENUM);
  g.compiling = list;
  g.compileMode = mode;
  // The pending list starts empty; calls issued from here until glEndList gather in it, and the
  // stored list under `list` is only replaced at glEndList.
  g.pending = DisplayList{};
  // Keeps glGenLists from handing out a name that was compiled without being generated. With
  // nextList = 5, glNewList(9) moves it to 10; the UINT32_MAX guard stops list + 1 from wrapping
  // to 0.
  if (list >= g.nextList && list < UINT32_MAX) g.nextList = list + 1;
}

void glEndList() {
  Immediate(Op::glEndList);
  if (!g.compiling) return SetError(GL_INVALID_OPERATION);
  // operator[] creates the entry when the name was never generated, so glNewList on a fresh name
  // still leaves a stored list.
  DisplayList& dl = g.lists[g.compiling];
  const std::uint64_t executions = dl.executions;  // the count belongs to the name, not the contents
  dl = std::move(g.pending);
  dl.executions = executions;
  g.pending = DisplayList{};
  // The cache entry for this name is dropped because the list's contents have just changed.
  g.listCallsCache.erase(g.compiling);
  g.compiling = 0;
  g.compileMode = 0;
}

void glCallList(GLuint list) { Call(Op::glCallList, list); }

// Deletes every stored list whose name falls in [list, list + range). A range of 0 deletes
// nothing.
void glDeleteLists(GLuint list, GLsizei range) {
  Immediate(Op::glDeleteLists, list, range);
  if (range < 0) return SetError(GL_INVALID_VALUE);
  // The end is computed in 64 bits so list near UINT32_MAX plus range cannot wrap. For list =
  // 4294967295 and range = 2, end is 4294967297 and only the last name matches.
  const std::uint64_t end = static_cast<std::uint64_t>(list) + static_cast<std::uint64_t>(range);
  for (auto it = g.lists.begin(); it != g.lists.end();) {
    if (it->first >= list && it->first < end) {
      // The cache entry goes with the list so a later list under the same name does not find stale
      // data.
      g.listCallsCache.erase(it->first);
      it = g.lists.erase(it);
    } else {
      ++it;
    }
  }
}

GLboolean glIsList(GLuint list) {
  Immediate(Op::glIsList, list);
  // Only names held in the list map count, which includes names reserved by glGenLists and not yet
  // compiled.
  return g.lists.count(list) ? GL_TRUE : GL_FALSE;
}

void glEnable(GLenum cap) { Call(Op::glEnable, cap); }
void glDisable(GLenum cap) { Call(Op::glDisable, cap); }

GLboolean glIsEnabled(GLenum cap) {
  Immediate(Op::glIsEnabled, cap);
  // Answers from the captured state straight away, as GL does for queries even while a list is
  // being compiled.
  return IsEnabled(cap) ? GL_TRUE : GL_FALSE;
}

void glPushAttrib(GLbitfield mask) { Call(Op::glPushAttrib, mask); }
void glPopAttrib() { Call(Op::glPopAttrib); }

void glLightfv(GLenum light, GLenum pname, const GLfloat* v) {
  // LightParamCount decides how many of the values go into the call; an unknown pname gives no
  // values.
  VectorCall(Op::glLightfv, light, pname, v, LightParamCount(pname));
}
void glLightf(GLenum light, GLenum pname, GLfloat v) { Call(Op::glLightf, light, pname, v); }
void glLightModeli(GLenum pname, GLint v) { Call(Op::glLightModeli, pname, v); }
void glLightModelfv(GLenum pname, const GLfloat* v) {
  // One slot for pname plus up to four values.
  double a[5]{static_cast<double>(pname)};
  const int count = v ? LightModelParamCount(pname) : 0;
  if (v) std::copy_n(v, count, a + 1);
  Issue(Op::glLightModelfv, a, 1 + count);
}
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* v) {
  // Same shape as glLightfv, with MaterialParamCount giving the number of values.
  VectorCall(Op::glMaterialfv, face, pname, v, MaterialParamCount(pname));
}
void glMaterialf(GLenum face, GLenum pname, GLfloat v) { Call(Op::glMaterialf, face, pname, v); }
void glShadeModel(GLenum mode) { Call(Op::glShadeModel, mode); }
void glClear(GLbitfield mask) { Call(Op::glClear, mask); }
void glClearColor(GLclampf r, GLclampf gr, GLclampf b, GLclampf a) { Call(Op::glClearColor, r, gr, b, a); }
void glClearDepth(GLclampd depth) { Call(Op::glClearDepth, depth); }
void glDepthFunc(GLenum func) { Call(Op::glDepthFunc, func); }
void glDepthMask(GLboolean flag) { Call(Op::glDepthMask, flag); }
void glAlphaFunc(GLenum func, GLclampf ref) { Call(Op::glAlphaFunc, func, ref); }
void glBlendFunc(GLenum s, GLenum d) { Call(Op::glBlendFunc, s, d); }
void glCullFace(GLenum mode) { Call(Op::glCullFace, mode); }
void glFrontFace(GLenum mode) { Call(Op::glFrontFace, mode); }
void glHint(GLenum target, GLenum mode) { Call(Op::glHint, target, mode); }
void glPointSize(GLfloat size) { Call(Op::glPointSize, size); }

// Pixel store settings take effect at once and are never recorded in a list; glReadPixels and the
// unpacking of images read them back.
void glPixelStorei(GLenum pname, GLint param) {
  Immediate(Op::glPixelStorei, pname, param);
  const bool alignment = pname == GL_UNPACK_ALIGNMENT || pname == GL_PACK_ALIGNMENT;
  // Alignments must be 1, 2, 4 or 8; every other pname only has to be non-negative, and any pname
  // is stored under its own key.
  if (alignment && param != 1 && param != 2 && param != 4 && param != 8) return SetError(GL_INVALID_VALUE);
  if (!alignment && param < 0) return SetError(GL_INVALID_VALUE);
  g.pixelStore[pname] = param;
}

// A negative n sets the error, but the loop then does nothing and the call is still logged. Names
// come from a counter that only grows, so deleted names are not handed out again.
void glGenTextures(GLsizei n, GLuint* names) {
  if (n < 0) SetError(GL_INVALID_VALUE);
  for (GLsizei i = 0; names && i < n; ++i) {
    names[i] = g.nextTexture++;
    g.textures.try_emplace(names[i]);
  }
  LogNames(Op::glGenTextures, n, names);
}

void glDeleteTextures(GLsizei n, const GLuint* names) {
  // Logged before validation so even rejected deletes appear in the log.
  LogNames(Op::glDeleteTextures, n, names);
  if (n < 0) return SetError(GL_INVALID_VALUE);
  for (GLsizei i = 0; names && i < n; ++i) {
    // Name 0 is skipped, as GL ignores it in deletes.
    if (names[i] == 0) continue;
    g.textures.erase(names[i]);
    // Deleting the bound texture falls back to binding 0.
    if (g.st.boundTexture == names[i]) g.st.boundTexture = 0;
  }
}

void glBindTexture(GLenum target, GLuint name) { Call(Op::glBindTexture, target, name); }
void glTexParameteri(GLenum target, GLenum pname, GLint param) { Call(Op::glTexParameteri, target, pname, param); }

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                   GLenum format, GLenum type, const GLvoid* pixels) {
  // Only the scalar arguments are logged; the pixel data is kept apart in the list's images.
  const double a[]{static_cast<double>(target), static_cast<double>(level), static_cast<double>(internalFormat),
                   static_cast<double>(width), static_cast<double>(height), static_cast<double>(border),
                   static_cast<double>(format), static_cast<double>(type)};
  constexpr int n = static_cast<int>(std::size(a));
  LogCall(Op::glTexImage2D, a, n, g.compiling);
  // GL reads the client's pixels now, even when only compiling.
  if (!ValidImage(target, level, width, height, border, format, type)) {
    // An invalid image inside a list is still recorded, followed by -1 for "no image", so the list
    // keeps the call in its place.
    if (g.compiling) {
      Record(Op::glTexImage2D, a, n);
      // The image index is pushed right after the recorded call as one more argument.
      g.pending.args.push_back(-1);
    }
    return;
  }
  std::vector<std::uint8_t> image;
  // The pixels are unpacked now with the current unpack settings, because the client may change or
  // free its memory before the list runs.
  if (pixels) image = Unpack(width, height, format, type, pixels);
  if (g.compiling) {
    Record(Op::glTexImage2D, a, n);
    // The extra argument is the index of this image in the list's images, or -1 when pixels was
    // null. For a list that already holds two images it is 2.
    g.pending.args.push_back(pixels ? static_cast<double>(g.pending.images.size()) : -1);
    if (pixels) g.pending.images.push_back(image);
    // GL_COMPILE only records; GL_COMPILE_AND_EXECUTE falls through and also applies the image at
    // once.
    if (g.compileMode == GL_COMPILE) return;
  }
  // This check comes after recording, so a list compiled inside glBegin still holds the call.
  if (g.inBegin) return SetError(GL_INVALID_OPERATION);
  TexImage(level, internalFormat, width, height, format, type, pixels ? &image : nullptr);
}

void glGetFloatv(GLenum pname, GLfloat* out) { Immediate(Op::glGetFloatv, pname); GetInto(pname, out); }
void glGetIntegerv(GLenum pname, GLint* out) { Immediate(Op::glGetIntegerv, pname); GetInto(pname, out); }
void glGetDoublev(GLenum pname, GLdouble* out) { Immediate(Op::glGetDoublev, pname); GetInto(pname, out); }
void glGetBooleanv(GLenum pname, GLboolean* out) { Immediate(Op::glGetBooleanv, pname); GetInto(pname, out); }

const GLubyte* glGetString(GLenum name) {
  // Unknown names set GL_INVALID_ENUM and return null.
  Immediate(Op::glGetString, name);
  const char* s = nullptr;
  switch (name) {
    case GL_VENDOR: s = "garden"; break;
    case GL_RENDERER: s = "garden GL capture"; break;
    case GL_VERSION: s = "1.1 garden GL capture"; break;
    case GL_EXTENSIONS: s = "GL_EXT_bgra"; break;
    default: SetError(GL_INVALID_ENUM);
  }
  return reinterpret_cast<const GLubyte*>(s);
}

GLenum glGetError() {
  Immediate(Op::glGetError);
  // Reading the error clears it, so a second glGetError right after returns GL_NO_ERROR.
  const GLenum e = g.error;
  g.error = GL_NO_ERROR;
  return e;
}

// There is no framebuffer: reading pixels yields zeros, laid out with the
// pack settings in force.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels) {
  Immediate(Op::glReadPixels, x, y, width, height, format, type);
  // Enum errors are checked before value errors, so a bad format with a negative width reports
  // GL_INVALID_ENUM.
  if (FormatComponents(format) == 0 || TypeSize(type) == 0) return SetError(GL_INVALID_ENUM);
  if (width < 0 || height < 0) return SetError(GL_INVALID_VALUE);
  // A null buffer or an empty rectangle writes nothing and sets no error.
  if (!pixels || width == 0 || height == 0) return;
  const int comps = FormatComponents(format), size = TypeSize(type);
  // A positive pack row length overrides the width for the distance between rows.
  const GLint rowLength = PixelStore(GL_PACK_ROW_LENGTH) > 0 ? PixelStore(GL_PACK_ROW_LENGTH) : width;
  const std::size_t stride = RowStride(static_cast<std::size_t>(rowLength), comps, size, PixelStore(GL_PACK_ALIGNMENT));
  // Only each row's own pixels are zeroed; any padding that the row length or alignment adds
  // between rows is left as it was.
  const std::size_t rowBytes = static_cast<std::size_t>(width * comps * size);
  auto* dst = static_cast<std::uint8_t*>(pixels);
  for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) std::memset(dst + row * stride, 0, rowBytes);
}

// There is no framebuffer to copy from; the call is logged and leaves the
// texture as it is.
void glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                         GLsizei height) {
  Immediate(Op::glCopyTexSubImage2D, target, level, xoffset, yoffset, x, y, width, height);
}

void glFinish() { Immediate(Op::glFinish); }
void glFlush() { Immediate(Op::glFlush); }
// Client array state acts at once and is never recorded, matching GL, which keeps client state out
// of lists.
void glEnableClientState(GLenum array) { Immediate(Op::glEnableClientState, array); SetClientState(array, true); }
void glDisableClientState(GLenum array) { Immediate(Op::glDisableClientState, array); SetClientState(array, false); }

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* p) {
  // The client pointer itself is not logged, only size, type and stride.
  Immediate(Op::glVertexPointer, size, type, stride);
  // Vertex arrays need two to four components, texture coordinates one to four, and normals always
  // three.
  SetPointer(g.vertexArray, 2, size, type, stride, p);
}
void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* p) {
  Immediate(Op::glNormalPointer, type, stride);
  SetPointer(g.normalArray, 3, 3, type, stride, p);
}
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* p) {
  Immediate(Op::glTexCoordPointer, size, type, stride);
  SetPointer(g.texCoordArray, 1, size, type, stride, p);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  const double a[]{static_cast<double>(mode), static_cast<double>(first), static_cast<double>(count)};
  // After logging, DrawArrays issues the glBegin, per-vertex calls and glEnd, so an open list
  // holds the vertices read now, not a draw call.
  LogCall(Op::glDrawArrays, a, 3, g.compiling);
  DrawArrays(mode, first, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
  // The indices are not logged; DrawElements reads them now, from the bound element buffer or
  // client memory.
  const double a[]{static_cast<double>(mode), static_cast<double>(count), static_cast<double>(type)};
  LogCall(Op::glDrawElements, a, 3, g.compiling);
  DrawElements(mode, count, type, indices);
}

void glGenBuffers(GLsizei n, GLuint* names) {
  // Same scheme as glGenTextures, with its own counter and an empty buffer made for each name.
  if (n < 0) SetError(GL_INVALID_VALUE);
  for (GLsizei i = 0; names && i < n; ++i) {
    names[i] = g.nextBuffer++;
    g.buffers.try_emplace(names[i]);
  }
  LogNames(Op::glGenBuffers, n, names);
}

void glDeleteBuffers(GLsizei n, const GLuint* names) {
  LogNames(Op::glDeleteBuffers, n, names);
  if (n < 0) return SetError(GL_INVALID_VALUE);
  for (GLsizei i = 0; names && i < n; ++i) {
    // Name 0 is skipped; deleting a bound buffer also clears that binding, so later array pointers
    // and draws see no buffer.
    if (names[i] == 0) continue;
    g.buffers.erase(names[i]);
    if (g.arrayBuffer == names[i]) g.arrayBuffer = 0;
    if (g.elementBuffer == names[i]) g.elementBuffer = 0;
  }
}

void glBindBuffer(GLenum target, GLuint name) {
  Immediate(Op::glBindBuffer, target, name);
  // Only the array and element targets are accepted; anything else sets GL_INVALID_ENUM and
  // changes no binding.
  GLuint* slot = target == GL_ARRAY_BUFFER           ? &g.arrayBuffer
                 : target == GL_ELEMENT_ARRAY_BUFFER ? &g.elementBuffer
                                                     : nullptr;
  if (!slot) return SetError(GL_INVALID_ENUM);
  // Binding a name never generated creates an empty buffer for it; name 0 only unbinds.
  if (name) g.buffers.try_emplace(name);
  // Moves the counter past the bound name so glGenBuffers does not return it later. With
  // nextBuffer = 3, binding 7 makes it 8.
  g.nextBuffer = std::max(g.nextBuffer, name + 1);
  *slot = name;
}

void glBufferData(GLenum target, GLsizeiptr size, const GLvoid* data, GLenum usage) {
  Immediate(Op::glBufferData, target, size, usage);
  const GLuint name = target == GL_ARRAY_BUFFER           ? g.arrayBuffer
                      : target == GL_ELEMENT_ARRAY_BUFFER ? g.elementBuffer
                                                          : 0;
  // The name was picked first, but the target is checked before it is used.
  if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER) return SetError(GL_INVALID_ENUM);
  if (size < 0) return SetError(GL_INVALID_VALUE);
  // With no buffer bound to the target there is nothing to fill.
  if (name == 0) return SetError(GL_INVALID_OPERATION);
  auto& buffer = g.buffers[name];
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The buffer's contents are replaced; with null data it becomes `size` zero bytes. Element
  // lookups check offsets against this new size.
  if (bytes) buffer.assign(bytes, bytes + size);
  else buffer.assign(static_cast<std::size_t>(size), 0);
}

// Framebuffer objects: names, binds and attachments are logged; every
// framebuffer is complete.
void GenNames(Op op, GLsizei n, GLuint* names, GLuint& next) {
  // Framebuffer and renderbuffer names come from their own counters and are never stored, so their
  // deletes only log.
  if (n < 0) SetError(GL_INVALID_VALUE);
  for (GLsizei i = 0; names && i < n; ++i) names[i] = next++;
  LogNames(op, n, names);
}

void glGenFramebuffers(GLsizei n, GLuint* names) { GenNames(Op::glGenFramebuffers, n, names, g.nextFramebuffer); }
void glDeleteFramebuffers(GLsizei n, const GLuint* names) { LogNames(Op::glDeleteFramebuffers, n, names); }
void glBindFramebuffer(GLenum target, GLuint name) { Immediate(Op::glBindFramebuffer, target, name); }
void glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {
  Immediate(Op::glFramebufferTexture2D, target, attachment, textarget, texture, level);
}
void glGenRenderbuffers(GLsizei n, GLuint* names) { GenNames(Op::glGenRenderbuffers, n, names, g.nextRenderbuffer); }
void glDeleteRenderbuffers(GLsizei n, const GLuint* names) { LogNames(Op::glDeleteRenderbuffers, n, names); }
void glBindRenderbuffer(GLenum target, GLuint name) { Immediate(Op::glBindRenderbuffer, target, name); }
void glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
  Immediate(Op::glRenderbufferStorage, target, internalformat, width, height);
}
void glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) {
  Immediate(Op::glFramebufferRenderbuffer, target, attachment, renderbuffertarget, renderbuffer);
}
GLenum glCheckFramebufferStatus(GLenum target) {
  Immediate(Op::glCheckFramebufferStatus, target);
  // Any target reports complete, so callers take their normal path.
  return GL_FRAMEBUFFER_COMPLETE;
}
// The capture keeps level 0 of a texture only.
void glGenerateMipmap(GLenum target) { Immediate(Op::glGenerateMipmap, target); }

// Shaders and instanced drawing: the capture reports GL 1.1, so nothing
// asks for them; the calls are logged, compile and link fail, and an
// instanced draw emits nothing.
GLuint glCreateShader(GLenum type) {
  Immediate(Op::glCreateShader, type);
  // Returning 0 makes every later shader and program call act on name 0.
  return 0;
}
void glShaderSource(GLuint shader, GLsizei count, const GLchar* const*, const GLint*) {
  Immediate(Op::glShaderSource, shader, count);
}
void glCompileShader(GLuint shader) { Immediate(Op::glCompileShader, shader); }
void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) {
  Immediate(Op::glGetShaderiv, shader, pname);
  // Zero for every pname, so compile and link status read as failed.
  if (params) *params = 0;
}
void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
  Immediate(Op::glGetShaderInfoLog, shader, bufSize);
  if (length) *length = 0;
  if (infoLog && bufSize > 0) *infoLog = '\0';
}
void glDeleteShader(GLuint shader) { Immediate(Op::glDeleteShader, shader); }
GLuint glCreateProgram() {
  Immediate(Op::glCreateProgram);
  return 0;
}
void glAttachShader(GLuint program, GLuint shader) { Immediate(Op::glAttachShader, program, shader); }
void glBindAttribLocation(GLuint program, GLuint index, const GLchar*) {
  Immediate(Op::glBindAttribLocation, program, index);
}
void glLinkProgram(GLuint program) { Immediate(Op::glLinkProgram, program); }
void glGetProgramiv(GLuint program, GLenum pname, GLint* params) {
  Immediate(Op::glGetProgramiv, program, pname);
  if (params) *params = 0;
}
void glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
  Immediate(Op::glGetProgramInfoLog, program, bufSize);
  if (length) *length = 0;
  if (infoLog && bufSize > 0) *infoLog = '\0';
}
void glDeleteProgram(GLuint program) { Immediate(Op::glDeleteProgram, program); }
void glUseProgram(GLuint program) { Immediate(Op::glUseProgram, program); }
GLint glGetUniformLocation(GLuint program, const GLchar*) {
  Immediate(Op::glGetUniformLocation, program);
  // -1 marks "no such uniform", and GL ignores uniform calls at that location.
  return -1;
}
void glUniform1i(GLint location, GLint v0) { Immediate(Op::glUniform1i, location, v0); }
void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                           const GLvoid*) {
  Immediate(Op::glVertexAttribPointer, index, size, type, normalized, stride);
}
void glEnableVertexAttribArray(GLuint index) { Immediate(Op::glEnableVertexAttribArray, index); }
void glDisableVertexAttribArray(GLuint index) { Immediate(Op::glDisableVertexAttribArray, index); }
void glVertexAttribDivisor(GLuint index, GLuint divisor) { Immediate(Op::glVertexAttribDivisor, index, divisor); }
void glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const GLvoid*, GLsizei instancecount) {
  // Only logged; no vertices are issued, so nothing reaches an open list.
  Immediate(Op::glDrawElementsInstanced, mode, count, type, instancecount);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  // Issued like the GL matrix calls, so it can be recorded into a list.
  Call(Op::gluPerspective, fovy, aspect, zNear, zFar);
}

// Builds the bound texture's image and marks the whole mipmap chain as
// defined. Level 0 keeps the image as given (GLU would first rescale an
// image whose sides are not powers of two).
GLint gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                        GLenum type, const void* data) {
  // Returns GLU's error codes instead of setting GL's error; a null data pointer counts as an
  // invalid value.
  Immediate(Op::gluBuild2DMipmaps, target, internalFormat, width, height, format, type);
  if (target != GL_TEXTURE_2D || FormatComponents(format) == 0 || TypeSize(type) == 0) return kGluInvalidEnum;
  if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize || !data) return kGluInvalidValue;
  const std::vector<std::uint8_t> image = Unpack(width, height, format, type, data);
  TexImage(0, internalFormat, width, height, format, type, &image);
  CapturedTexture& t = BoundTexture();
  // The chain has one level per halving of the larger side down to 1. For 300x200, bit_width(300)
  // is 9, so the mask becomes 0x1FF, nine levels.
  const int levels = std::bit_width(static_cast<unsigned>(std::max(width, height)));
  t.definedLevels = levels >= 32 ? ~0u : (1u << levels) - 1;
  // LevelCount turns the mask of defined levels into the count kept on the texture.
  t.levels = LevelCount(t.definedLevels);
  t.mipmaps = true;
  return 0;
}

}  // namespace entry

}  // namespace

void InstallEntries() {
// Expands to one assignment per entry of the list, putting each function defined above into the
// dispatch table.
#define GARDEN_GL_ENTRY(ret, name, params, args, lib, need) GLDispatch.name = entry::name;
#include "render/gl_entries.inc"
}

// Only glBegin is compared, since InstallEntries fills every slot at once and it serves as the
// sign for the whole table.
bool EntriesInstalled() { return GLDispatch.glBegin == entry::glBegin; }

}  // namespace capture
