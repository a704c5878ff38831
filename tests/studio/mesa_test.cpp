// The studio on a real GL (Mesa through an offscreen context): over many
// rebuilds the driver holds only the lists of the garden on show, and the
// heap in use, the driver's included, stays flat.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <string>

#include "app/setup.h"
#include "export/test_files.h"
#include "platform/headless.h"
#include "platform/offscreen_gl.h"
#include "plants/lists.h"
#include "render/gl.h"
#include "render/glbind.h"
#include "render/glcapture.h"
#include "studio/studio.h"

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

TEST(StudioOnMesa, OldListsAreFreedAndTheHeapStaysFlatOverRepeatedRebuilds) {
#ifdef __SANITIZE_ADDRESS__
  constexpr int kRebuilds = 100;
#else
  constexpr int kRebuilds = 1000;
#endif
  UseHeadlessPlatform(800, 600);
  ResetGardenState();
  std::string error = BindGL();
  if (error.empty() && !OpenOffscreenGL(64, 64, error)) UnbindGL();
  if (!error.empty()) GTEST_SKIP() << "no Mesa context: " << error;
  g_mesaUsed = true;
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
  CloseOffscreenGL();
  UnbindGL();
  ResetGardenState();
  ResetPlatform();
  InstallGLCapture();
}

}  // namespace
