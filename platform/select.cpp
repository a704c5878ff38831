// Backend selection. The backend comes from GARDEN_PLATFORM ("sdl", the
// default, or "headless") unless a test selects one in process
// (reset.cpp); it is opened at the first call that needs it.
//
// Called by: window_core, input, message_queue, msgbox, wgl (the backend),
//   reset.
// Calls: the two backends' tables only.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/layer.h"

namespace layer {
namespace {

const PlatformBackend* g_backend = nullptr;
bool g_opened = false;

const PlatformBackend& Choose() {
  const char* env = std::getenv("GARDEN_PLATFORM");
  if (env && std::strcmp(env, "headless") == 0) return HeadlessBackend();
  if (env && *env && std::strcmp(env, "sdl") != 0) {
    std::fprintf(stderr, "garden: unknown GARDEN_PLATFORM \"%s\", using sdl\n", env);
  }
  return SdlBackend();
}

}  // namespace

const PlatformBackend& Backend() {
  if (!g_backend) g_backend = &Choose();
  if (!g_opened) {
    std::string error;
    if (!g_backend->open(error)) {
      std::fprintf(stderr, "garden: cannot open a display: %s\n", error.c_str());
      std::fflush(stderr);
      std::exit(1);
    }
    g_opened = true;
  }
  return *g_backend;
}

bool BackendOpened() { return g_opened; }

void SelectBackend(const PlatformBackend& backend) {
  if (g_opened && g_backend != &backend) {
    g_backend->close();
    g_opened = false;
  }
  g_backend = &backend;
}

}  // namespace layer
