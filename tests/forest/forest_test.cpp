// Forests: the level each plant is drawn at, and the garden drawn from
// vertex buffers on Mesa against the same garden drawn from its display
// lists by the snapshot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "export/scene.h"
#include "export/snapshot.h"
#include "export/test_files.h"
#include "forest/forest_view.h"
#include "forest/level_choice.h"
#include "plants/detail.h"
#include "textures/image_write.h"

// LeakSanitizer's hook: Mesa keeps what it allocates.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

// The distance at which a sphere covers `coverage` of the screen, as the
// web page places its switches.
double CoverageDistance(double radius, double coverage, double fovY, double aspect) {
  const double disc = std::sqrt(4 * aspect * coverage / 3.14159265358979323846);
  return radius / (std::tan(fovY * 3.14159265358979323846 / 360.0) * disc);
}

TEST(LevelChoice, CoverageIsTheScreenShareThePageSwitchesAt) {
  for (double coverage : {0.5, 0.1, 0.025, 0.001}) {
    for (double aspect : {4.0 / 3.0, 1.0, 16.0 / 9.0}) {
      const double d = CoverageDistance(2.5, coverage, 45, aspect);
      EXPECT_NEAR(ScreenCoverage(2.5, d, 45, aspect), coverage, coverage * 1e-9);
    }
  }
  // Twice as far, a quarter of the share.
  EXPECT_NEAR(ScreenCoverage(1, 20, 45, 1) / ScreenCoverage(1, 10, 45, 1), 0.25, 1e-12);
}

// A plant comes near and goes away again past both thresholds: it switches
// 10 % beyond each threshold in the direction it moves, never at it, and
// keeps its level in the band between.
TEST(LevelChoice, LevelsSwitchBeyondABandAroundEachThreshold) {
  const struct {
    double coverage;
    std::int32_t expected;
  } walk[] = {
      {0.001, 2},  {0.024, 2},  {0.026, 2},  {0.0274, 2}, {0.0276, 1},  // nearer past 0.025 (+10 %)
      {0.05, 1},   {0.105, 1},  {0.1099, 1}, {0.1101, 0}, {0.5, 0},     // past 0.1 (+10 %)
      {0.095, 0},  {0.0901, 0}, {0.0899, 1},                              // farther past 0.1 (-10 %)
      {0.024, 1},  {0.0226, 1}, {0.0224, 2},                              // past 0.025 (-10 %)
  };
  std::int32_t level = -1;
  for (const auto& step : walk) {
    level = ChooseDetailLevel(step.coverage, level);
    EXPECT_EQ(level, step.expected) << "coverage " << step.coverage;
  }
  // Without a level of its own yet, a plant takes the threshold as it is.
  for (const auto& [coverage, expected] : {std::pair{0.1001, 0}, {0.0999, 1}, {0.0251, 1}, {0.0249, 2}}) {
    EXPECT_EQ(ChooseDetailLevel(coverage, -1), expected) << coverage;
  }
}

bool Sky(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = image.At(x, y);
  return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

struct Agreement {
  double iou = 0;         // of the pixels that are not sky
  double difference = 0;  // mean colour difference where both are not sky, of 255
};

Agreement Compare(const RgbaImage& a, const RgbaImage& b) {
  std::size_t both = 0, either = 0;
  double difference = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const bool pa = !Sky(a, x, y), pb = !Sky(b, x, y);
      either += pa || pb;
      if (!(pa && pb)) continue;
      ++both;
      for (int c = 0; c < 3; ++c) difference += std::abs(a.At(x, y)[c] - b.At(x, y)[c]);
    }
  }
  return {either ? double(both) / double(either) : 1, both ? difference / double(both * 3) : 0};
}

// The snapshot of a garden, from its display lists or, with `level` set,
// from a forest view of `scene` at that level (-1: by size).
RgbaImage Snapshot(const SnapshotRequest& base, const GardenScene* scene, std::int32_t level,
                   ForestView::FrameStats* stats = nullptr) {
  SnapshotRequest request = base;
  request.textureDir = exporttest::RunFolder();
  if (scene) {
    request.drawContents = [&] {
      ForestView forest(*scene);
      const ForestView::FrameStats s = forest.Draw(level);
      if (stats) *stats = s;
    };
  }
  RgbaImage image;
  const std::string error = RenderSnapshot(request, image);
  EXPECT_EQ(error, "");
  return image;
}

GardenScene AllLevels(const Garden& garden) {
  SceneRequest request;
  request.garden = garden;
  request.allLevels = true;
  request.textureDir = exporttest::RunFolder();
  GardenScene scene;
  EXPECT_EQ(BuildGardenScene(request, scene), "");
  return scene;
}

// The demo's garden from vertex buffers draws the picture its display lists
// draw, at level 0 and at level 2, from the start view and from a view
// turned so that part of the garden is out of it; plants out of the view
// are left out.
TEST(ForestView, DrawsWhatTheDisplayListsDraw) {
  const GardenScene scene = AllLevels(DemoGarden());
  const struct {
    const char* name;
    std::int32_t level;
    float yrot, depth;
    bool someCulled;
  } cases[] = {
      {"start view", 0, 0, 0, false},
      {"level 2", 2, 0, 0, false},
      {"turned and near", 0, 70, -14, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SnapshotRequest request;
    request.yrot = c.yrot;
    request.depth = c.depth;
    request.garden.lod = c.level;
    const RgbaImage lists = Snapshot(request, nullptr, -1);
    request.garden.lod = 0;
    ForestView::FrameStats stats;
    const RgbaImage forest = Snapshot(request, &scene, c.level, &stats);
    const Agreement g = Compare(lists, forest);
    // For a person to look at.
    std::filesystem::create_directories(std::string(GARDEN_BINARY_DIR) + "/pictures");
    WriteBytes(std::string(GARDEN_BINARY_DIR) + "/pictures/forest-" + std::to_string(&c - cases) + ".png",
               EncodePNG(forest, PngSpeed::Fast));
    std::printf("%s: intersection over union %.4f, mean colour difference %.2f, %zu plants drawn, %zu left out, "
                "%zu draws\n", c.name, g.iou, g.difference, stats.plants, stats.culled, stats.draws);
    EXPECT_GE(g.iou, 0.99);
    EXPECT_LE(g.difference, 3.0);
    EXPECT_EQ(stats.culled > 0, c.someCulled);
    EXPECT_EQ(stats.plants + stats.culled, scene.plants.size());
    EXPECT_EQ(stats.atLevel[static_cast<std::size_t>(c.level)], stats.plants);
  }
}

// By size: the start view shows every plant large enough for level 0; far
// away none is, most take level 2, and the picture is close to that of the
// lists at level 2.
TEST(ForestView, PlantsFarAwayTakeLighterLevels) {
  const GardenScene scene = AllLevels(DemoGarden());
  SnapshotRequest request;
  ForestView::FrameStats near;
  Snapshot(request, &scene, -1, &near);
  EXPECT_EQ(near.plants, scene.plants.size());
  EXPECT_EQ(near.atLevel[0], near.plants);
  request.depth = 45;
  ForestView::FrameStats far;
  const RgbaImage forest = Snapshot(request, &scene, -1, &far);
  EXPECT_EQ(far.plants, scene.plants.size());
  EXPECT_EQ(far.atLevel[0], 0u);
  EXPECT_GT(far.atLevel[2], far.atLevel[1]);
  request.garden.lod = 2;
  const Agreement g = Compare(Snapshot(request, nullptr, -1), forest);
  std::printf("near: levels %zu %zu %zu; far: levels %zu %zu %zu, intersection over union with level 2 %.4f\n",
              near.atLevel[0], near.atLevel[1], near.atLevel[2], far.atLevel[0], far.atLevel[1], far.atLevel[2],
              g.iou);
  EXPECT_GE(g.iou, 0.97);
}

}  // namespace
