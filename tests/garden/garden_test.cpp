// The garden description and its one grow function: the validator's
// one-line errors, the random sequence a plant draws from (its own seed or
// the garden's), a scatter's variants grown once, and how a garden is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "garden/garden.h"
#include "garden/validate.h"
#include "garden/grow.h"
#include "garden/plant_kinds.h"
#include "app/setup.h"
#include "plants/lists.h"
#include "platform/headless.h"
#include "render/glcapture.h"

namespace {

TEST(GardenDescription, ValidatorNamesTheFieldAndWhy) {
  struct Case {
    const char* what;
    std::function<void(Garden&)> edit;
    const char* error;
  };
  const std::string megabyte(1 << 20, 'x');
  const std::vector<Case> cases = {
      {"the demo's garden", [](Garden&) {}, ""},
      {"an empty garden", [](Garden& g) { g.plants.clear(); }, ""},
      {"levels above the kind's", [](Garden& g) { g.plants[3].levels = 8; }, "plants[3].levels: 8 is above 7"},
      {"a cane's levels", [](Garden& g) { g.plants[9].levels = 41; }, "plants[9].levels: 41 is above 40"},
      {"grass with levels", [](Garden& g) { g.plants[6].levels = 2; }, "plants[6].levels: a grass has no levels"},
      {"quality 0", [](Garden& g) { g.plants[0].quality = 0; }, "plants[0].quality: 0 is below 1"},
      {"unknown kind", [](Garden& g) { g.plants[1].kind = "oak"; },
       "plants[1].kind: 'oak' is not a plant kind (one of bush, fig, palm, pine, dracaena, mangrove, grass, cane) nor a species of the garden"},
      {"scale 0", [](Garden& g) { g.plants[2].scale = 0; }, "plants[2].scale: 0 is not above 0"},
      {"a NaN position", [](Garden& g) { g.plants[2].position[1] = std::nanf(""); },
       "plants[2].position[1]: is not a finite number"},
      {"far away", [](Garden& g) { g.plants[2].position[0] = 1e6f; }, "plants[2].position[0]: 1e+06 is above 10000"},
      {"level of detail 3", [](Garden& g) { g.lod = 3; }, "lod: 3 is above 2"},
      {"a name with a newline", [](Garden& g) { g.plants[0].name = "a\nb"; },
       "plants[0].name: holds a control character (code 10)"},
      {"a name with a NUL", [](Garden& g) { g.plants[0].name = std::string("a\0b", 3); },
       "plants[0].name: holds a control character (code 0)"},
      {"a name that is not UTF-8", [](Garden& g) { g.plants[0].name = "\xC3("; }, "plants[0].name: is not UTF-8"},
      {"a megabyte of title", [&megabyte](Garden& g) { g.title = megabyte; }, "title: 1048576 bytes is longer than 256"},
      // Markup and quotes are text: every writer escapes them.
      {"markup in a name", [](Garden& g) { g.plants[0].name = "</script><script>alert(\"1\")</script>"; }, ""},
      {"letters beyond ASCII", [](Garden& g) { g.plants[0].name = "Fico d'India \xC3\xA8 \xE6\x97\xA5"; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Garden g = DemoGarden();
    c.edit(g);
    EXPECT_EQ(ValidateGarden(g), c.error);
  }
}

class GardenGrowth : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessPlatform(800, 600);
    InstallGLCapture();
    SetCaptureLogging(false);
    ResetGardenState();
  }
  void TearDown() override {
    ResetGardenState();
    ResetPlatform();
  }

  // Grows `garden` from a fresh start and returns what plant `index`'s list
  // emits, run once at the origin, as a flat list of coordinates.
  static std::vector<float> Shape(const Garden& garden, std::size_t index) {
    ResetGardenPlants();
    SetCaptureGeometry(false);
    const GrownGarden grown = GrowGarden(garden);
    SetCaptureGeometry(true);
    ClearCapturedGeometry();
    ExecuteCapturedList(grown.plants.at(index).list);
    std::vector<float> out;
    for (const CapturedVertex& v : CapturedVertices()) out.insert(out.end(), {v.x, v.y, v.z, v.s, v.t});
    ClearCapturedGeometry();
    return out;
  }

  static GardenPlant Plant(const char* kind, std::array<float, 3> at, std::optional<std::int32_t> seed = {}) {
    GardenPlant p = *NewPlant(kind, at);
    p.quality = 6;
    if (p.levels > 3) p.levels = 3;
    p.seed = seed;
    return p;
  }
};

// A plant with its own seed has one shape whatever stands before or after
// it and wherever it stands.
TEST_F(GardenGrowth, APlantWithItsOwnSeedKeepsItsShape) {
  const GardenPlant fig = Plant("fig", {0, 0, 0}, 42);
  Garden alone;
  alone.plants = {fig};
  const std::vector<float> shape = Shape(alone, 0);
  ASSERT_FALSE(shape.empty());

  Garden crowded;
  crowded.seed = 9;
  GardenPlant moved = fig;
  moved.position = {4, 0, -3};
  moved.rotation = 90;
  moved.scale = 2;
  crowded.plants = {Plant("bush", {1, 0, 1}), Plant("pine", {2, 0, 2}), moved, Plant("cane", {3, 0, 3})};
  EXPECT_EQ(Shape(crowded, 2), shape);

  Garden reordered;
  reordered.plants = {Plant("cane", {0, 0, 0}, 5), Plant("palm", {1, 0, 0}), fig};
  EXPECT_EQ(Shape(reordered, 2), shape);

  Garden otherSeed = alone;
  otherSeed.plants[0].seed = 43;
  EXPECT_NE(Shape(otherSeed, 0), shape);
}

// A plant without a seed draws from the garden's sequence in order: plants
// with their own seed do not move it, plants without do.
TEST_F(GardenGrowth, PlantsWithoutASeedShareTheGardensSequence) {
  Garden base;
  base.plants = {Plant("bush", {0, 0, 0}), Plant("fig", {1, 0, 0})};
  const std::vector<float> fig = Shape(base, 1);

  Garden seededBetween = base;
  seededBetween.plants.insert(seededBetween.plants.begin() + 1, Plant("palm", {2, 0, 0}, 3));
  EXPECT_EQ(Shape(seededBetween, 2), fig);

  Garden unseededBetween = base;
  unseededBetween.plants.insert(unseededBetween.plants.begin() + 1, Plant("palm", {2, 0, 0}));
  EXPECT_NE(Shape(unseededBetween, 2), fig);

  Garden otherGardenSeed = base;
  otherGardenSeed.seed = 1;
  EXPECT_NE(Shape(otherGardenSeed, 1), fig);
}

// Growing for one plant grows what it needs and gives the shape it has in
// the whole garden.
TEST_F(GardenGrowth, GrowingOnePlantGrowsWhatItNeeds) {
  Garden g;
  g.plants = {Plant("bush", {0, 0, 0}), Plant("palm", {1, 0, 0}, 3), Plant("fig", {2, 0, 0}),
              Plant("cane", {3, 0, 0})};
  const std::vector<float> fig = Shape(g, 2);
  ResetGardenPlants();
  SetCaptureGeometry(false);
  const GrownGarden only = GrowGarden(g, {.lod = 0, .only = 2});
  EXPECT_NE(only.plants[0].list, 0u) << "the fig draws after the bush";
  EXPECT_EQ(only.plants[1].list, 0u) << "the palm's own seed leaves the sequence alone";
  EXPECT_NE(only.plants[2].list, 0u);
  EXPECT_EQ(only.plants[3].list, 0u);
  SetCaptureGeometry(true);
  ClearCapturedGeometry();
  ExecuteCapturedList(only.plants[2].list);
  std::vector<float> out;
  for (const CapturedVertex& v : CapturedVertices()) out.insert(out.end(), {v.x, v.y, v.z, v.s, v.t});
  EXPECT_EQ(out, fig);
}

// A scatter's plants of one kind and variant grow once and share the list;
// what they share is the shape the variant grows alone. Plants without a
// seed still grow one by one from the garden's sequence, which the scatter
// leaves alone.
TEST_F(GardenGrowth, AScattersVariantsGrowOnceEach) {
  Garden g;
  g.plants = {Plant("bush", {0, 0, 0}), Plant("bush", {1, 0, 0}), Plant("fig", {2, 0, 0}, 8),
              Plant("fig", {3, 0, 0}, 8)};
  GardenScatter s;
  s.area = ScatterRectangle{{0, 0}, {40, 40}, 0};
  s.kinds = {*NewScatterKind("pine"), *NewScatterKind("grass")};
  s.kinds[0].quality = 4;
  s.kinds[0].levels = 2;
  s.kinds[1].quality = 3;
  s.count = 300;
  s.spacing = 0.5f;
  s.variants = 3;
  g.scatters = {s};

  ResetGardenPlants();
  SetCaptureGeometry(false);
  const GrownGarden grown = GrowGarden(g);
  ASSERT_EQ(grown.plants.size(), 304u);
  ASSERT_EQ(grown.garden.plants.size(), 304u);
  EXPECT_EQ(grown.scatters[0].placed, 300u);
  // Each of the six variants grows once, the first time it comes; the two
  // figs with one seed share a list, the two bushes without do not.
  std::map<std::pair<std::string, std::int32_t>, GLuint> variants;
  std::size_t grownOnes = 0, listsMade = 0;
  for (std::size_t i = 0; i < grown.plants.size(); ++i) {
    const GardenPlant& p = grown.garden.plants[i];
    const GrownPlant& gp = grown.plants[i];
    listsMade += gp.lists;
    if (gp.draws > 0) ++grownOnes;
    if (!p.seed) continue;
    const auto [it, first] = variants.try_emplace({p.kind, *p.seed}, gp.list);
    EXPECT_EQ(gp.list, it->second) << p.name;
    EXPECT_EQ(first, gp.draws > 0) << p.name;
  }
  EXPECT_EQ(variants.size(), 7u);
  EXPECT_EQ(grownOnes, 2u + 7u);
  EXPECT_NE(grown.plants[0].list, grown.plants[1].list);
  EXPECT_EQ(listsMade, PlantLists().size());

  // Growing the seven seeded shapes alone makes as many lists.
  Garden alone;
  for (const auto& [variant, list] : variants) {
    const auto it = std::find_if(grown.garden.plants.begin(), grown.garden.plants.end(), [&](const GardenPlant& p) {
      return p.seed && p.kind == variant.first && *p.seed == variant.second;
    });
    alone.plants.push_back(*it);
  }
  ResetGardenPlants();
  GrowGarden(alone);
  EXPECT_EQ(PlantLists().size(), listsMade - grown.plants[0].lists - grown.plants[1].lists);

  // A scattered plant's shared list draws what its variant draws alone, and
  // the garden's own plants draw what they draw without the scatter.
  const std::size_t last = grown.garden.plants.size() - 1;
  Garden variant;
  variant.plants = {grown.garden.plants[last]};
  EXPECT_EQ(Shape(g, last), Shape(variant, 0));
  Garden unscattered = g;
  unscattered.scatters.clear();
  EXPECT_EQ(Shape(g, 1), Shape(unscattered, 1));
}

// Placement: a turn and a scale only where they are not 0 and 1; ground
// covers after every standing plant.
TEST_F(GardenGrowth, DrawingPlacesPlantsAndPutsGroundCoversLast) {
  Garden g;
  g.ground.size = 0;
  GardenPlant grass = *NewPlant("grass");
  GardenPlant fig = *NewPlant("fig", {1, 2, 3});
  fig.rotation = 30;
  fig.scale = 2;
  GardenPlant cane = *NewPlant("cane", {4, 0, 0});
  g.plants = {grass, fig, cane};
  SetCaptureLogging(true);
  ClearCaptureLog();
  const std::vector<GLuint> lists = {101, 102, 103};
  DrawGardenContents(g, lists);
  std::vector<std::string> calls;
  for (const CapturedCall& c : CaptureLog()) {
    std::string line = c.name;
    for (int i = 0; i < c.argCount; ++i) line += " " + std::to_string(static_cast<float>(c.arg(i)));
    calls.push_back(line);
  }
  const std::vector<std::string> want = {
      "glPushMatrix", "glTranslatef 1.000000 2.000000 3.000000", "glRotatef 30.000000 0.000000 1.000000 0.000000",
      "glScalef 2.000000 2.000000 2.000000", "glCallList 102.000000", "glPopMatrix",
      "glPushMatrix", "glTranslatef 4.000000 0.000000 0.000000", "glCallList 103.000000", "glPopMatrix",
      "glPushMatrix", "glTranslatef 0.000000 0.000000 0.000000", "glCallList 101.000000", "glPopMatrix",
  };
  EXPECT_EQ(calls, want);
}

}  // namespace
