/*
 * Loads the system's GL and GLU libraries with dlopen and fills GLDispatch through kEntries, a
 * table built from gl_entries.inc that pairs each entry's name with the address of its slot, its
 * library and whether it is required. BindGL closes any earlier binding first, so each call binds
 * from scratch. Any failure also closes, which leaves an empty table and returns a non-empty
 * message; success returns an empty string. UnbindGL and GLBound act on the same two library
 * handles.
 */
#include "render/glbind.h"

#include <dlfcn.h>
#include <xmmintrin.h>

#include "render/gl.h"

GLDispatchTable GLDispatch{};

namespace {

enum class Lib { GL, GLU };
enum class Need { Required, Optional };

struct Entry {
  const char* name;
  void** slot;
  Lib lib;
  Need need;
};

const Entry kEntries[] = {
#define GARDEN_GL_ENTRY(ret, name, params, args, lib, need) \
  {#name, reinterpret_cast<void**>(&GLDispatch.name), Lib::lib, Need::need},
#include "render/gl_entries.inc"
};

void* g_gl = nullptr;
void* g_glu = nullptr;

void Close() {
  if (g_glu) dlclose(g_glu);
  if (g_gl) dlclose(g_gl);
  g_glu = nullptr;
  g_gl = nullptr;
  GLDispatch = GLDispatchTable{};
}

}  // namespace

std::string BindGL(const char* glLibrary, const char* gluLibrary) {
  Close();
  const std::string glError = std::string("Could not load OpenGL from ") + glLibrary;
  const std::string gluError = std::string("Could not load GLu from ") + gluLibrary;

  g_gl = dlopen(glLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!g_gl) return glError;
  // Entry points beyond GL 1.1 may only be reachable through the loader.
  using GetProc = void* (*)(const unsigned char*);
  // When the library has no such symbol, getProc is null and lookups use dlsym alone.
  auto getProc = reinterpret_cast<GetProc>(dlsym(g_gl, "glXGetProcAddressARB"));

  for (const Entry& e : kEntries) {
    if (e.lib != Lib::GL) continue;
    void* p = dlsym(g_gl, e.name);
    if (!p && getProc) p = getProc(reinterpret_cast<const unsigned char*>(e.name));
    if (!p && e.need == Need::Required) {
      Close();
      return glError;
    }
    *e.slot = p;
  }

  g_glu = dlopen(gluLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!g_glu) {
    Close();
    return gluError;
  }
  for (const Entry& e : kEntries) {
    if (e.lib != Lib::GLU) continue;
    void* p = dlsym(g_glu, e.name);
    if (!p && e.need == Need::Required) {
      Close();
      return gluError;
    }
    *e.slot = p;
  }
  return {};
}

void UnbindGL() { Close(); }

bool GLBound() { return g_gl != nullptr && g_glu != nullptr; }

// Both control words are set because x87 and SSE arithmetic keep separate exception masks. The
// setting holds for the calling thread only.
void MaskFloatingPointExceptions() {
  // x87: all six exceptions masked, 64-bit mantissa, round to nearest.
  unsigned short cw = 0x037F;
  asm volatile("fldcw %0" : : "m"(cw));
  // SSE: all six exception mask bits set, flags cleared.
  _mm_setcsr((_mm_getcsr() | 0x1F80u) & ~0x3Fu);
}
