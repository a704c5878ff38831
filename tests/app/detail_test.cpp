// The garden's levels of detail against their targets: at level 1 every
// plant and the frame draw at most 40 % of level 0's triangles, at level 2
// at most 15 %, and every plant's bounding box keeps its size within 3 % on
// each axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "garden/garden.h"
#include "app/catalogue.h"
#include "app/frame.h"
#include "app/setup.h"
#include "platform/headless.h"
#include "plants/detail.h"
#include "render/glcapture.h"
#include "render/glstate.h"

namespace {

// The triangles emitted and their axis-aligned bounding box.
struct Extent {
  std::uint64_t triangles = 0;
  std::array<double, 3> lo{}, hi{};
};

Extent Emitted() {
  Extent e;
  // Starting at plus and minus infinity means the first vertex sets both bounds.
  e.lo.fill(std::numeric_limits<double>::infinity());
  e.hi.fill(-std::numeric_limits<double>::infinity());
  // Each primitive's mode and vertex count are turned into triangles.
  for (const CapturedPrimitive& p : CapturedPrimitives()) e.triangles += TrianglesFor(p.mode, p.count);
  for (const CapturedVertex& v : CapturedVertices()) {
    const double c[3] = {v.x, v.y, v.z};
    for (std::size_t i = 0; i < 3; ++i) {
      e.lo[i] = std::min(e.lo[i], c[i]);
      e.hi[i] = std::max(e.hi[i], c[i]);
    }
  }
  return e;
}

Extent Plant(GLuint list) {
  ExecuteCapturedList(list);
  return Emitted();
}

Extent Frame() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // With the identity model-view and the geometry cleared, only this DrawGarden call's output is
  // measured, in the garden's own coordinates.
  ClearCapturedGeometry();
  DrawGarden();
  return Emitted();
}

// With share 0.40, a base of 1000 triangles allows at most 400. A base axis 10 long may grow or
// shrink by at most 0.3.
void ExpectWithinTargets(const Extent& base, const Extent& e, double share) {
  EXPECT_LE(static_cast<double>(e.triangles), share * static_cast<double>(base.triangles));
  for (std::size_t i = 0; i < 3; ++i) {
    const double a = base.hi[i] - base.lo[i], b = e.hi[i] - e.lo[i];
    EXPECT_LE(std::abs(b - a), 0.03 * a) << "axis " << i;
  }
}

TEST(GardenDetail, LevelsMeetTheirTargets) {
  UseHeadlessPlatform(800, 600);
  InstallGLCapture();
  SetCaptureLogging(false);
  ResetGardenState();
  Width = 800;
  Height = 600;
  SetUpGardenGL();
  OpenGL_CreateList();

  std::vector<Extent> level0(DemoGarden().plants.size());
  // Level 0 is measured first, before RecordDetailLevel records the lists again at a lower level.
  for (std::size_t i = 0; i < DemoGarden().plants.size(); ++i) level0[i] = Plant(*DemoPlantList(DemoGarden().plants[i].name));
  const Extent frame0 = Frame();
  for (const auto& [level, share] : {std::pair{1, 0.40}, std::pair{2, 0.15}}) {
    SCOPED_TRACE(level);
    // After this call the same lookups through DemoPlantList replay the lists at `level`.
    RecordDetailLevel(level);
    for (std::size_t i = 0; i < DemoGarden().plants.size(); ++i) {
      SCOPED_TRACE(DemoGarden().plants[i].name);
      ExpectWithinTargets(level0[i], Plant(*DemoPlantList(DemoGarden().plants[i].name)), share);
    }
    ExpectWithinTargets(frame0, Frame(), share);
  }
  // Reset so that later tests start from a fresh platform and garden state.
  ResetPlatform();
  ResetGardenState();
}

}  // namespace
