#include "export/snapshot.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "app/catalogue.h"
#include "app/entry.h"
#include "app/frame.h"
#include "garden/grow.h"
#include "app/setup.h"
#include "export/folders.h"
#include "export/scene.h"
#include "export/report.h"
#include "plants/detail.h"
#include "platform/headless.h"
#include "render/gl.h"
#include "render/glbind.h"
#include "render/glcapture.h"
#include "render/glstate.h"
#include "render/random.h"
#include "textures/bmp_texture.h"
#include "textures/tga_texture.h"
#include "window/glwindow.h"
#include "window/wndproc.h"

namespace {

// Window set-up failures end the demo through ThrowError; here they become
// an error of the snapshot.
struct WindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void ThrowWindowError(const char* message) { throw WindowError(message ? message : "window error"); }

}  // namespace

RgbaImage ReadFrame(std::int32_t width, std::int32_t height) {
  RgbaImage bottomUp(width, height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.rgba.data());
  RgbaImage image(width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = bottomUp.At(0, height - 1 - y);
    std::uint8_t* dst = image.At(0, y);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) dst[x * 4 + c] = src[x * 4 + c];
      dst[x * 4 + 3] = 255;  // the window shows no alpha
    }
  }
  return image;
}

namespace {

// The move of the view (DrawGardenView's shift) that puts the centre of
// `bounds` in the middle of the picture, far enough for its bounding
// sphere to fit in both directions.
std::array<float, 3> FitShift(const SnapshotRequest& request, const std::array<double, 6>& bounds) {
  const SnapshotCamera camera = SnapshotCameraOf(request);
  double c[3], r = 0;
  for (int i = 0; i < 3; ++i) {
    c[i] = (bounds[static_cast<std::size_t>(i)] + bounds[static_cast<std::size_t>(i) + 3]) / 2;
    const double half = (bounds[static_cast<std::size_t>(i) + 3] - bounds[static_cast<std::size_t>(i)]) / 2;
    r += half * half;
  }
  r = std::max(std::sqrt(r), 0.01);
  const std::array<float, 16>& m = camera.view;
  double e[3];
  for (int row = 0; row < 3; ++row) {
    e[row] = m[static_cast<std::size_t>(12 + row)];
    for (int k = 0; k < 3; ++k) e[row] += m[static_cast<std::size_t>(k * 4 + row)] * c[k];
  }
  const double halfY = camera.fovY * 3.14159265358979323846 / 360;
  const double halfX = std::atan(std::tan(halfY) * request.width / request.height);
  const double distance = 1.05 * r / std::sin(std::min(halfX, halfY));
  return {static_cast<float>(-e[0]), static_cast<float>(-e[1]), static_cast<float>(-distance - e[2])};
}

}  // namespace

std::string RenderSnapshot(const SnapshotRequest& request, RgbaImage& image) {
  SceneRequest scene;
  scene.garden = request.garden;
  scene.plant = request.plant;
  if (std::string e = CheckSceneRequest(scene); !e.empty()) return e;
  GrowOptions grow{.lod = request.garden.lod, .only = std::nullopt};
  if (!request.plant.empty()) grow.only = FindGrownPlant(request.garden, request.plant);
  std::array<float, 3> shift{0, 0, 0};
  if (request.fit && !request.drawContents) {
    if (const auto bounds = GardenBounds(request.garden, grow.only)) shift = FitShift(request, *bounds);
    ResetPlatform();
  }
  // Offscreen surfaces only: never open a display, even when there is one.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  MaskFloatingPointExceptions();
  if (std::string e = BindGL(); !e.empty()) return e;
  UseSdlPlatform();
  SetThrowErrorHook(ThrowWindowError);

  std::string error;
  try {
    ResetGardenState();
    OGLWindowSetting(CursorKind::ARROW, "", IconKind::GENERIC, "");
    CreateOGLWindow(kWindowTitle, request.width, request.height, 32, false);
    SetUpGardenGL();
    GrownGarden grown;
    if (request.progress) request.progress("growing the plants", 0, 0);
    // The catalogue's textures load from their folder; the garden grows
    // from where it was read, so that the paths of its species' images
    // (relative to the documents) still lead to them.
    error = InFolder(request.textureDir, OpenGL_Texture);
    if (error.empty() && !request.drawContents) grown = GrowGarden(request.garden, grow);
    if (request.progress) request.progress("drawing", 0, 0);

    if (error.empty()) {
      XRot = request.xrot;
      YRot = request.yrot;
      Depth = request.depth;
      // The demo's frame: clear, draw; the frame is read before any swap.
      glClear(GL_COLOR_BUFFER_BIT);
      DrawGardenView(shift);
      if (request.drawContents) {
        request.drawContents();
      } else if (grow.only) {
        glCallList(grown.plants[*grow.only].list);
      } else {
        DrawGardenContents(grown.garden, grown.Lists());
      }
      glFinish();
      image = ReadFrame(Width, Height);
    }
    DeleteOGLWindow();
  } catch (const WindowError& e) {
    error = std::string("cannot create the offscreen GL window: ") + e.what();
  }
  SetThrowErrorHook(nullptr);
  UnbindGL();
  return error;
}

SnapshotCamera SnapshotCameraOf(const SnapshotRequest& request) {
  UseHeadlessPlatform(request.width, request.height);
  InstallGLCapture();
  SetCaptureLogging(false);
  ResetGardenState();
  Width = request.width;
  Height = request.height;
  SetUpGardenGL();
  XRot = request.xrot;
  YRot = request.yrot;
  Depth = request.depth;
  DrawGardenView();
  SnapshotCamera camera;
  glGetFloatv(GL_MODELVIEW_MATRIX, camera.view.data());
  glGetFloatv(GL_PROJECTION_MATRIX, camera.projection.data());
  // The perspective's terms, read back from its matrix.
  const std::array<float, 16>& p = camera.projection;
  camera.fovY = static_cast<float>(2.0 * std::atan(1.0 / p[5]) * 180.0 / 3.14159265358979323846);
  camera.nearPlane = p[14] / (p[10] - 1);
  camera.farPlane = p[14] / (p[10] + 1);
  return camera;
}
