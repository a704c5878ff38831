// The snapshot tool's picture against the demo's own frames: the demo runs
// here on the same driver (SDL's offscreen video driver, Mesa), its first
// frame read back from the frame hook, then the camera set as a drag would
// set it for the second frame. The tool must draw both pictures exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/entry.h"
#include "app/setup.h"
#include "export/folders.h"
#include "export/snapshot.h"
#include "platform/headless.h"
#include "render/glstate.h"
#include "render/random.h"
#include "demo_view.h"
#include "garden_fixture.h"
#include "test_files.h"
#include "window/glwindow.h"
#include "window/wndproc.h"

// The GL driver and SDL keep allocations for the process, and they are
// unloaded by the time the leak checker of sanitizer builds runs, so no
// suppression can name them: the demo's run is left out of leak checking
// (these hooks exist only in sanitizer builds).
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

constexpr float kTurnX = 25, kTurnY = -60, kTurnDepth = -4;

RgbaImage g_startFrame, g_turnedFrame;

void OnFrame(long frame) {
  if (frame == 1) {
    g_startFrame = ReadFrame(Width, Height);
    // What a drag leaves in the input state before the next frame.
    XRot = kTurnX;
    YRot = kTurnY;
    Depth = kTurnDepth;
  } else {
    g_turnedFrame = ReadFrame(Width, Height);
    Active = false;  // the loop ends after this frame
  }
}

void RunDemo() {
  ResetGardenState();
  SetFrameHook(OnFrame);
  GardenMain();
  SetFrameHook(nullptr);
}

std::size_t DifferingPixels(const RgbaImage& a, const RgbaImage& b) {
  if (a.width != b.width || a.height != b.height) return static_cast<std::size_t>(-1);
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
  }
  return n;
}

TEST(ExportSnapshot, PicturesAreTheDemosFramesOnTheSameDriver) {
  // Offscreen only; with no display the start-up question cannot be shown,
  // which the demo takes as full screen (the offscreen screen's size).
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  UseSdlPlatform();
  if (__lsan_disable) __lsan_disable();
  const std::string ran = InFolder(exporttest::RunFolder(), RunDemo);
  if (__lsan_enable) __lsan_enable();
  ASSERT_EQ(ran, "");
  ResetPlatform();
  ASSERT_GT(g_startFrame.width, 0);
  ASSERT_GT(g_turnedFrame.width, 0);
  EXPECT_GT(DifferingPixels(g_startFrame, g_turnedFrame), 1000u);

  const std::string size = std::to_string(g_startFrame.width) + "x" + std::to_string(g_startFrame.height);
  exporttest::ScratchDir dir("snapshot");
  struct Case {
    const char* what;
    std::string args;
    const RgbaImage* frame;
  };
  const std::vector<Case> cases = {
      {"start view", "", &g_startFrame},
      {"turned view", "--xrot 25 --YRot=-60 --depth -4", &g_turnedFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string png = dir / "frame.png";
    // The driver's own allocations at exit are not the tool's leaks.
    const auto r = exporttest::RunTool("ASAN_OPTIONS=detect_leaks=0 " + exporttest::ToolPath("garden_snapshot") +
                                           " --size " + size + " " + c.args + " " + png,
                                       dir / "stderr.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const RgbaImage picture = exporttest::DecodePng(exporttest::ReadFile(png));
    EXPECT_EQ(picture.width, c.frame->width);
    EXPECT_EQ(picture.height, c.frame->height);
    EXPECT_EQ(DifferingPixels(picture, *c.frame), 0u);
  }
}

// The lighter levels keep the picture: at the start view the pixels that are
// not sky (black) cover level 0's with an intersection over union of at
// least 0.9 at level 1 and 0.8 at level 2.
TEST(ExportSnapshot, LighterLevelsKeepThePicture) {
  exporttest::ScratchDir dir("snapshot-lod");
  auto render = [&](int level) {
    const std::string png = dir / ("level" + std::to_string(level) + ".png");
    const auto r = exporttest::RunTool("ASAN_OPTIONS=detect_leaks=0 " + exporttest::ToolPath("garden_snapshot") +
                                           " --lod " + std::to_string(level) + " " + png,
                                       dir / "stderr.txt");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return exporttest::DecodePng(exporttest::ReadFile(png));
  };
  auto sky = [](const RgbaImage& image, std::size_t i) {
    return image.rgba[i] == 0 && image.rgba[i + 1] == 0 && image.rgba[i + 2] == 0;
  };
  const RgbaImage level0 = render(0);
  ASSERT_GT(level0.width, 0);
  for (const auto& [level, least] : {std::pair{1, 0.9}, std::pair{2, 0.8}}) {
    SCOPED_TRACE(level);
    const RgbaImage lighter = render(level);
    ASSERT_EQ(lighter.rgba.size(), level0.rgba.size());
    std::size_t both = 0, either = 0, changed = 0;
    for (std::size_t i = 0; i < level0.rgba.size(); i += 4) {
      const bool a = !sky(level0, i), b = !sky(lighter, i);
      both += a && b;
      either += a || b;
      changed += level0.rgba[i] != lighter.rgba[i] || level0.rgba[i + 1] != lighter.rgba[i + 1];
    }
    const double iou = static_cast<double>(both) / static_cast<double>(either);
    EXPECT_GE(iou, least);
    EXPECT_GT(changed, 1000u) << "the level was not drawn lighter";
    std::printf("level %d: intersection over union %.4f\n", level, iou);
  }
}

// --plant draws the plant garden_export --plant writes, alone at the origin
// and without the ground: every pixel that is not sky lies where the
// exported mesh's vertices project at the start view, and those pixels
// span nearly all of that extent.
TEST(ExportSnapshot, APlantAloneIsTheExportedPlantAtTheOrigin) {
  exporttest::ScratchDir dir("snapshot-plant");
  for (const char* plant : {"Fico", "Canna[2]"}) {
    SCOPED_TRACE(plant);
    SceneRequest request;
    request.plant = plant;
    const GardenScene scene = exporttest::BuildScene(request);
    ASSERT_EQ(scene.plants.size(), 1u);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const MeshPart& part : scene.plants[0].parts) {
      for (const auto& p : part.positions) {
        const auto [x, y] = exporttest::ProjectStartView(p[0], p[1], p[2], 800, 600);
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
    const std::string png = dir / "plant.png";
    const auto r = exporttest::RunTool("ASAN_OPTIONS=detect_leaks=0 " + exporttest::ToolPath("garden_snapshot") +
                                           " --plant '" + plant + "' " + png,
                                       dir / "stderr.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const RgbaImage picture = exporttest::DecodePng(exporttest::ReadFile(png));
    ASSERT_EQ(picture.width, 800);
    int px0 = 800, py0 = 600, px1 = -1, py1 = -1;
    std::size_t outside = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const std::uint8_t* p = picture.At(x, y);
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        px0 = std::min(px0, x), px1 = std::max(px1, x), py0 = std::min(py0, y), py1 = std::max(py1, y);
        outside += x < x0 - 1 || x > x1 || y < y0 - 1 || y > y1;
      }
    }
    EXPECT_EQ(outside, 0u);
    EXPECT_GE(px1 + 1 - px0, 0.9 * (x1 - x0));
    EXPECT_GE(py1 + 1 - py0, 0.9 * (y1 - y0));
  }
}

}  // namespace
