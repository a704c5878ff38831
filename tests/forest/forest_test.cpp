// Forests: the level each plant is drawn at, and the garden drawn from
// vertex buffers on Mesa against the same garden drawn from its display
// lists by the snapshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/scene.h"
#include "export/snapshot.h"
#include "export/test_files.h"
#include "forest/card_cache.h"
#include "forest/forest_view.h"
#include "forest/impostor.h"
#include "forest/level_choice.h"
#include "plants/detail.h"
#include "textures/image_write.h"

// LeakSanitizer's hook: Mesa keeps what it allocates.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

// The card cache of these tests: a folder of the build's for this process
// alone (the tests run in processes side by side), gone at its end.
const std::string kCardCache =
    std::string(GARDEN_BINARY_DIR) + "/test_scratch/card_cache/" + std::to_string(static_cast<long>(getpid()));
struct ScratchCardCache {
  ScratchCardCache() { setenv("XDG_CACHE_HOME", kCardCache.c_str(), 1); }
  ~ScratchCardCache() {
    std::error_code ec;
    std::filesystem::remove_all(kCardCache, ec);
  }
} scratchCardCache;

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
  // A forest's plants go on to their cards the same way.
  const struct {
    double coverage;
    std::int32_t expected;
  } far[] = {{0.01, 2}, {0.0037, 2}, {0.0035, kCardLevel}, {0.0001, kCardLevel}, {0.0043, kCardLevel}, {0.0045, 2}};
  level = -1;
  for (const auto& step : far) {
    level = ChooseDetailLevel(step.coverage, level, kForestCoverage);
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
// `instancing` off draws one plant a call.
RgbaImage Snapshot(const SnapshotRequest& base, const GardenScene* scene, std::int32_t level,
                   ForestView::FrameStats* stats = nullptr, bool instancing = true, bool* instanced = nullptr) {
  SnapshotRequest request = base;
  request.textureDir = exporttest::RunFolder();
  if (scene) {
    request.drawContents = [&] {
      ForestView forest(*scene);
      forest.SetInstancing(instancing);
      if (instanced) *instanced = forest.Instanced();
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

// Plants of one shape drawn in one call each (the driver here has
// instancing) give the picture one call a plant gives, lit the same, at
// every level and with plants turned and scaled; with far fewer calls.
TEST(ForestView, InstancedDrawingDrawsWhatOneCallAPlantDraws) {
  Garden garden;
  GardenScatter scatter;
  scatter.name = "stand";
  scatter.seed = 4;
  scatter.area = ScatterRectangle{{0, -2}, {16, 12}, 20};
  scatter.kinds = {*NewScatterKind("pine"), *NewScatterKind("bush"), *NewScatterKind("grass")};
  scatter.count = 90;
  scatter.spacing = 0.8f;
  scatter.rotation = {0, 360};
  scatter.scale = {0.5f, 1.2f};
  scatter.variants = 2;
  garden.scatters.push_back(scatter);
  const GardenScene scene = AllLevels(garden);
  const struct {
    const char* name;
    std::int32_t level;
    float depth;
  } cases[] = {{"level 0", 0, 0}, {"level 2, near", 2, -8}, {"by size, far", -1, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SnapshotRequest request;
    request.depth = c.depth;
    ForestView::FrameStats loop, instanced;
    bool used = false;
    const RgbaImage one = Snapshot(request, &scene, c.level, &loop, false);
    const RgbaImage many = Snapshot(request, &scene, c.level, &instanced, true, &used);
    ASSERT_TRUE(used) << "Mesa offers instancing";
    const Agreement g = Compare(one, many);
    std::printf("%s: intersection over union %.4f, mean colour difference %.3f, %zu draws against %zu\n", c.name,
                g.iou, g.difference, instanced.draws, loop.draws);
    EXPECT_GE(g.iou, 0.999);
    EXPECT_LE(g.difference, 0.5);
    EXPECT_EQ(instanced.plants, loop.plants);
    EXPECT_EQ(instanced.triangles, loop.triangles);
    EXPECT_LT(instanced.draws * 3, loop.draws);
  }
}

}  // namespace

// The plant's outline in a picture: the pixels that are not sky, with the
// gaps of a pixel or two between leaves and blades closed (a dilation by a
// pixel and an erosion by a pixel), as a person sees a far plant's shape.
std::vector<std::uint8_t> Silhouette(const RgbaImage& image) {
  const int w = image.width, h = image.height;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(w) * h), grown(mask.size()), closed(mask.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) mask[static_cast<std::size_t>(y) * w + x] = !Sky(image, x, y);
  }
  const auto sweep = [w, h](const std::vector<std::uint8_t>& from, std::vector<std::uint8_t>& to, bool any) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        bool hit = !any;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = std::clamp(x + dx, 0, w - 1), ny = std::clamp(y + dy, 0, h - 1);
            const bool on = from[static_cast<std::size_t>(ny) * w + nx] != 0;
            hit = any ? hit || on : hit && on;
          }
        }
        to[static_cast<std::size_t>(y) * w + x] = hit;
      }
    }
  };
  sweep(mask, grown, true);
  sweep(grown, closed, false);
  return closed;
}

double SilhouetteIou(const RgbaImage& a, const RgbaImage& b) {
  const std::vector<std::uint8_t> sa = Silhouette(a), sb = Silhouette(b);
  std::size_t both = 0, either = 0;
  for (std::size_t i = 0; i < sa.size(); ++i) {
    both += sa[i] && sb[i];
    either += sa[i] || sb[i];
  }
  return either ? double(both) / double(either) : 1;
}

// The card of each of the demo's plant shapes, seen at the size where
// plants turn into cards, covers what its level-0 mesh covers: from a
// photographed direction and from between two of them (turned by half the
// step), and against the plant turned as the garden turns it.
TEST(ForestCards, CardsCoverWhatThePlantCoversWhereTheySwitch) {
  const GardenScene garden = AllLevels(DemoGarden());
  std::vector<GardenScene> alone;  // each shape by itself at the origin
  std::vector<std::string> names;
  for (const PlantMesh& p : garden.plants) {
    if (p.name == kGroundNode || p.sameAs != kOwnMeshes) continue;
    GardenScene& s = alone.emplace_back();
    s.garden = garden.garden;
    s.textures = garden.textures;
    s.level = garden.level;
    PlantMesh& plant = s.plants.emplace_back(p);
    plant.translation = {0, 0, 0};
    plant.scale = 1;
    names.push_back(p.name);
  }
  ASSERT_GE(alone.size(), 8u);
  const float turns[] = {0, 360.0f / kImpostorAzimuths, 180.0f / kImpostorAzimuths, 100};
  struct Result {
    std::string name;
    float turn = 0;
    double iou = 0;       // of the silhouettes
    double pixelIou = 0;  // of the pixels themselves
    std::size_t cards = 0;
  };
  std::vector<Result> results;
  SnapshotRequest request;
  request.textureDir = exporttest::RunFolder();
  request.drawContents = [&] {
    // A far plane beyond the farthest plant.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45, 800.0 / 600.0, 1, 1000);
    glMatrixMode(GL_MODELVIEW);
    for (std::size_t i = 0; i < alone.size(); ++i) {
      for (float turn : turns) {
        alone[i].plants[0].rotation = turn;
        ForestView view(alone[i]);
        ASSERT_TRUE(view.HasCards());
        // The plant moved away along the line of sight until its bounds
        // cover the share of the screen where it turns into its card.
        const std::vector<MeshPart>& parts = alone[i].plants[0].parts;
        std::array<float, 3> lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (const MeshPart& part : parts) {
          for (const auto& q : part.positions) {
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], q[k]), hi[k] = std::max(hi[k], q[k]);
          }
        }
        const float radius = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]) / 2;
        const double distance = CoverageDistance(radius, kImpostorCoverage, 45, 800.0 / 600.0);
        // Looking down by 30° as the garden's view does, at the middle of
        // the plant's bounds.
        glLoadIdentity();
        glTranslatef(0, 0, -static_cast<float>(distance));
        glRotatef(30, 1, 0, 0);
        glTranslatef(-(lo[0] + hi[0]) / 2, -(lo[1] + hi[1]) / 2, -(lo[2] + hi[2]) / 2);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view.Draw(0);
        glFinish();
        const RgbaImage mesh = ReadFrame(800, 600);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const ForestView::FrameStats stats = view.Draw(kCardLevel);
        glFinish();
        const RgbaImage card = ReadFrame(800, 600);
        results.push_back(
            {names[i], turn, SilhouetteIou(mesh, card), Compare(mesh, card).iou, stats.atLevel[kCardLevel]});
      }
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  };
  RgbaImage image;
  ASSERT_EQ(RenderSnapshot(request, image), "");
  ASSERT_EQ(results.size(), alone.size() * std::size(turns));
  // Crowns keep their outline; a cane or a tuft of grass at this size is a
  // few lines a pixel wide, which a half-pixel shift moves off themselves.
  const auto floor = [](const std::string& name) {
    return name.rfind("Canna", 0) == 0 || name == "Erba" ? 0.25 : 0.7;
  };
  double crowns = 0;
  std::size_t crownCount = 0;
  for (const Result& r : results) {
    std::printf("%s turned %.1f: intersection over union %.3f (pixels %.3f)\n", r.name.c_str(), r.turn, r.iou,
                r.pixelIou);
    EXPECT_EQ(r.cards, 1u) << r.name;
    EXPECT_GE(r.iou, floor(r.name)) << r.name << " turned " << r.turn;
    if (floor(r.name) > 0.5) crowns += r.iou, ++crownCount;
  }
  std::printf("crowns: mean intersection over union %.3f\n", crowns / double(crownCount));
  EXPECT_GE(crowns / double(crownCount), 0.8);
}

// Which photographed view a camera direction takes: the nearest of the
// views around, or the view from above when the camera looks down steeply.
TEST(ForestCards, ACameraTakesTheNearestView) {
  const double step = 360.0 / kImpostorAzimuths;
  const struct {
    double azimuth, elevation;
    std::int32_t view;
  } cases[] = {
      {0, 30, 0},         {0, 0, 0},          {step * 0.49, 30, 0},  {step * 0.51, 30, 1},
      {-step * 0.49, 10, 0}, {-step * 0.51, 10, kImpostorAzimuths - 1}, {180, 45, kImpostorAzimuths / 2},
      {90, 59, kImpostorAzimuths / 4}, {90, 61, kTopView}, {0, 90, kTopView}, {0, -30, 0},
  };
  for (const auto& c : cases) {
    const double a = c.azimuth * 3.14159265358979323846 / 180, e = c.elevation * 3.14159265358979323846 / 180;
    const std::array<float, 3> d{static_cast<float>(std::sin(a) * std::cos(e)), static_cast<float>(std::sin(e)),
                                 static_cast<float>(std::cos(a) * std::cos(e))};
    EXPECT_EQ(NearestImpostorView(d), c.view) << c.azimuth << " " << c.elevation;
    // Any length.
    EXPECT_EQ(NearestImpostorView({d[0] * 40, d[1] * 40, d[2] * 40}), c.view);
  }
  // Each view's own direction takes that view, and the tiles do not overlap.
  for (std::int32_t v = 0; v < kImpostorViews; ++v) {
    EXPECT_EQ(NearestImpostorView(ImpostorViewDirection(v)), v);
    const ImpostorTile t = ImpostorTileOf(v);
    EXPECT_LE(t.x + kImpostorTile, kImpostorAtlasWidth);
    EXPECT_LE(t.y + kImpostorTile, kImpostorAtlasHeight);
    for (std::int32_t w = 0; w < v; ++w) {
      const ImpostorTile u = ImpostorTileOf(w);
      EXPECT_FALSE(t.x == u.x && t.y == u.y) << v << " " << w;
    }
    EXPECT_FLOAT_EQ(t.low[0] * kImpostorAtlasWidth, float(t.x));
    EXPECT_FLOAT_EQ(t.high[1] * kImpostorAtlasHeight, float(t.y + kImpostorTile));
  }
}

// A baked atlas readied for filtering: covered texels become opaque, clear
// ones near them take their colour and stay clear, clear ones far from any
// keep theirs.
TEST(ForestCards, ClearTexelsNearThePlantTakeItsColour) {
  constexpr std::int32_t w = 8, h = 3;
  std::vector<std::uint8_t> rgba(w * h * 4, 0);
  const auto px = [&](int x, int y) { return &rgba[static_cast<std::size_t>((y * w + x) * 4)]; };
  px(0, 1)[0] = 200, px(0, 1)[3] = 90;  // red, half covered
  px(1, 1)[1] = 100, px(1, 1)[3] = 255;  // green
  PrepareCardAtlas(rgba, w, h);
  EXPECT_EQ(px(0, 1)[3], 255);
  EXPECT_EQ(px(1, 1)[3], 255);
  EXPECT_EQ(px(0, 1)[0], 200);  // covered texels keep their colour
  // Beside both: their mean; one texel further: the mean of those beside it.
  EXPECT_EQ(px(0, 0)[0], 100);
  EXPECT_EQ(px(0, 0)[1], 50);
  EXPECT_EQ(px(0, 0)[3], 0);
  EXPECT_EQ(px(2, 1)[1], 100);
  EXPECT_EQ(px(2, 1)[0], 0);
  EXPECT_EQ(px(3, 1)[1], 100);
  EXPECT_EQ(px(3, 1)[3], 0);
  // Beyond the spread, untouched.
  EXPECT_EQ(px(7, 1)[1], 0);
}

namespace {

// Atlases stored and found again by a key that follows what they show; a
// file cut short or of another size is not a card.
TEST(ForestCards, TheCacheFindsWhatItStoredAndNothingElse) {
  const std::string folder = kCardCache + "/unit";
  std::filesystem::remove_all(folder);
  MeshPart part;
  part.material.texture = 7;
  part.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  part.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  part.texcoords = {{0, 0}, {1, 0}, {0, 1}};
  part.indices = {0, 1, 2};
  SceneTexture texture;
  texture.name = 7;
  texture.image = RgbaImage(2, 2);
  const std::map<GLuint, std::uint64_t> hashes = TextureHashes({texture});
  const std::uint64_t key = CardKey({part}, hashes, {0, 0.5f, 0}, 1);
  EXPECT_EQ(CardKey({part}, hashes, {0, 0.5f, 0}, 1), key);
  MeshPart moved = part;
  moved.positions[2][1] = 1.5f;
  SceneTexture repainted = texture;
  repainted.image.rgba[0] = 9;
  EXPECT_NE(CardKey({moved}, hashes, {0, 0.5f, 0}, 1), key);
  EXPECT_NE(CardKey({part}, TextureHashes({repainted}), {0, 0.5f, 0}, 1), key);
  EXPECT_NE(CardKey({part}, hashes, {0, 0.5f, 0}, 2), key);

  std::vector<std::uint8_t> atlas(static_cast<std::size_t>(kImpostorAtlasWidth) * kImpostorAtlasHeight * 4);
  for (std::size_t i = 0; i < atlas.size(); ++i) atlas[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> found;
  EXPECT_FALSE(LoadCard(folder, key, found));
  StoreCard(folder, key, atlas);
  ASSERT_TRUE(LoadCard(folder, key, found));
  EXPECT_EQ(found, atlas);
  EXPECT_FALSE(LoadCard(folder, key + 1, found));
  // Cut short: not a card.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::resize_file(entry.path(), std::filesystem::file_size(entry.path()) / 2);
  }
  EXPECT_FALSE(LoadCard(folder, key, found));
  // No folder: nothing stored, nothing found.
  StoreCard("", key, atlas);
  EXPECT_FALSE(LoadCard("", key, found));
}

// A view made again takes every card from the cache and draws the same
// picture as the one that baked them.
TEST(ForestCards, AViewMadeAgainTakesItsCardsFromTheCache) {
  std::filesystem::remove_all(kCardCache);
  const GardenScene scene = AllLevels(DemoGarden());
  SnapshotRequest request;
  request.textureDir = exporttest::RunFolder();
  std::size_t baked = SIZE_MAX, cached = 0;
  RgbaImage first, second;
  request.drawContents = [&] {
    for (int pass = 0; pass < 2; ++pass) {
      ForestView view(scene);
      (pass == 0 ? baked : cached) = view.CardsFromCache();
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      view.Draw(kCardLevel);
      glFinish();
      (pass == 0 ? first : second) = ReadFrame(800, 600);
    }
  };
  RgbaImage image;
  ASSERT_EQ(RenderSnapshot(request, image), "");
  EXPECT_EQ(baked, 0u);
  EXPECT_EQ(cached, 10u);  // the demo's ten shapes
  EXPECT_EQ(first.rgba, second.rgba);
}

}  // namespace
