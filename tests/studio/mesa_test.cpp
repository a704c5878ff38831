// The studio on a real GL (Mesa through an offscreen context): over many
// rebuilds the driver holds only the lists of the garden on show, and the
// heap in use, the driver's included, stays flat; the kept picture of the
// garden comes back pixel for pixel, and any change makes it stale.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/setup.h"
#include "export/test_files.h"
#include "platform/headless.h"
#include "platform/offscreen_gl.h"
#include "plants/lists.h"
#include "render/gl.h"
#include "render/glbind.h"
#include "render/glcapture.h"
#include "studio/studio.h"
#include "studio/view_cache.h"

namespace {
bool g_mesaUsed = false;
}  // namespace

// What the driver (Mesa, LLVM) still holds at exit is not the studio's
// leak; the leak check stays on for runs that never loaded it.
extern "C" int __lsan_is_turned_off() { return g_mesaUsed ? 1 : 0; }

namespace {

// Lists that exist in the current context among the first `upTo` names.
std::size_t ListsInGL(GLuint upTo) {
  std::size_t n = 0;
  for (GLuint id = 1; id <= upTo; ++id) n += glIsList(id) ? 1 : 0;
  return n;
}

// Opens Mesa for one test, or says why it cannot.
std::string OpenMesa(int width, int height) {
  UseHeadlessPlatform(800, 600);
  ResetGardenState();
  std::string error = BindGL();
  if (error.empty() && !OpenOffscreenGL(width, height, error)) UnbindGL();
  if (error.empty()) g_mesaUsed = true;
  return error;
}

void CloseMesa() {
  CloseOffscreenGL();
  UnbindGL();
  ResetGardenState();
  ResetPlatform();
  InstallGLCapture();
}

std::vector<unsigned char> Pixels(int width, int height) {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4));
  glFinish();
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

TEST(StudioOnMesa, TheKeptPictureComesBackExactlyAndAnyChangeMakesItStale) {
  constexpr int kWidth = 160, kHeight = 120;
  if (std::string e = OpenMesa(kWidth, kHeight); !e.empty()) GTEST_SKIP() << "no Mesa context: " << e;
  {
    Studio studio(exporttest::RunFolder());
    ASSERT_EQ(studio.Start(), "");
    ViewCache cache;
    auto key = [&studio] {
      return ViewKey{.scene = studio.SceneVersion(), .selected = studio.Selected(), .camera = studio.View(),
                     .width = kWidth, .height = kHeight};
    };
    studio.Draw(kWidth, kHeight);
    const std::vector<unsigned char> drawn = Pixels(kWidth, kHeight);
    cache.Keep(key());
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    ASSERT_TRUE(cache.Holds(key()));
    cache.Show();
    EXPECT_TRUE(Pixels(kWidth, kHeight) == drawn) << "the kept picture differs from the one drawn";
    EXPECT_EQ(glGetError(), 0u);
    // And the garden drawn after it is the same garden: Show left the state.
    studio.Draw(kWidth, kHeight);
    EXPECT_TRUE(Pixels(kWidth, kHeight) == drawn) << "drawing after the kept picture draws another garden";

    // Every kind of change the picture shows makes it stale; a refused or
    // empty change keeps it.
    struct Case {
      const char* what;
      bool stale;
      std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"nothing", false, [] {}},
        {"a plant moved", true,
         [&] {
           studio.Select(0);
           studio.EditSelected([](GardenPlant& p) { p.position[0] += 0.1f; });
         }},
        {"the selection", true, [&] { studio.Select(1); }},
        {"the view turned", true, [&] { studio.View().Turn(5, 0); }},
        {"the view panned", true, [&] { studio.View().Pan(10, 0, kHeight); }},
        {"a refused change", false, [&] { StudioSettings s = studio.Settings(); s.garden.lod = 9; studio.Apply(s); }},
        {"the same settings", false, [&] { studio.Apply(studio.Settings()); }},
        {"the seed", true, [&] { StudioSettings s = studio.Settings(); s.garden.seed = 4; studio.Apply(s); }},
        {"the level of detail", true, [&] { StudioSettings s = studio.Settings(); s.garden.lod = 1; studio.Apply(s); }},
        {"undo", true, [&] { studio.Settle(); studio.Undo(); }},
    };
    for (const Case& c : cases) {
      cache.Keep(key());
      c.act();
      EXPECT_EQ(!cache.Holds(key()), c.stale) << c.what;
    }
  }
  CloseMesa();
}

TEST(StudioOnMesa, OldListsAreFreedAndTheHeapStaysFlatOverRepeatedRebuilds) {
#ifdef __SANITIZE_ADDRESS__
  constexpr int kRebuilds = 100;
#else
  constexpr int kRebuilds = 1000;
#endif
  if (std::string e = OpenMesa(64, 64); !e.empty()) GTEST_SKIP() << "no Mesa context: " << e;
  {
    Studio studio(exporttest::RunFolder());
    ASSERT_EQ(studio.Start(), "");
    GLuint highest = 0;
    std::size_t heapAtWarm = 0;
    for (int i = 1; i <= kRebuilds; ++i) {
      StudioSettings next = studio.Settings();
      next.garden.seed = i % 5;
      next.garden.plants[3].levels = 2 + i % 3;
      next.garden.lod = i % 3;
      ASSERT_TRUE(studio.Apply(next));
      for (GLuint id : PlantLists()) highest = std::max(highest, id);
      if (i == kRebuilds / 10) heapAtWarm = mallinfo2().uordblks + mallinfo2().hblkhd;
    }
    const std::size_t heap = mallinfo2().uordblks + mallinfo2().hblkhd;
    EXPECT_LT(heap, heapAtWarm + 8u * 1024 * 1024) << "heap in use grew from " << heapAtWarm << " to " << heap;
    EXPECT_EQ(ListsInGL(highest + 100), studio.Figures().lists);
    // And the garden left is whole: a frame draws it without an error.
    studio.Draw(64, 64);
    glFinish();
    EXPECT_EQ(glGetError(), 0u);
  }
  CloseMesa();
}

}  // namespace
