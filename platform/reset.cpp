// The reset of the whole layer and the in-process backend choice of tests
// and tools (ResetPlatform, UseHeadlessPlatform, UseSdlPlatform in
// headless.h): the one place that calls every file's reset hook.
//
// Called by: tests and tools (headless.h).
// Calls: every file's reset hook, select and the backends' tables (to
//   switch), headless_controls, offscreen_gl.
#include "platform/gdi_log.h"
#include "platform/globalmem.h"
#include "platform/headless.h"
#include "platform/layer.h"
#include "platform/offscreen_gl.h"

namespace {

void ResetAll() {
  using namespace layer;
  ResetGl();
  ResetWindows();
  ResetQueue();
  ResetInput();
  ResetGdi();
  ResetCursors();
  ResetFrames();
  ResetHeadless();
  ResetGlobalMemory();
  ResetRegionDataLog();
}

}  // namespace

void ResetPlatform() {
  if (layer::BackendOpened()) ResetAll();
}

void UseHeadlessPlatform(int screenWidth, int screenHeight) {
  ResetPlatform();
  layer::SelectBackend(HeadlessBackend());
  layer::Backend();
  ResetAll();
  HeadlessSetScreenSize(screenWidth, screenHeight);
}

void UseSdlPlatform() {
  ResetPlatform();
  layer::SelectBackend(SdlBackend());
  layer::OffscreenGlShutdown();  // the real display takes over SDL's video
}
