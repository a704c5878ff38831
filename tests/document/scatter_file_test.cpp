// Scatters in the .garden file: the normalized text and the version it
// carries, reading back the same scatters (and so the same plants), the
// defaults, what reading refuses and how it says so, and the shipped
// forests.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "garden/plant_kinds.h"
#include "garden/scatter.h"
#include "document/garden_file.h"

namespace {

// Adjacent string literals are joined at compile time, so GARDEN_SOURCE_DIR has to expand to a
// string literal. The shipped forest files are looked up in its gardens folder.
const std::string kGardens = GARDEN_SOURCE_DIR "/gardens/";

// A version 2 document whose scatters are `scatters` (the array's text).
std::string WithScatters(const std::string& scatters) {
  // The document has version 2 and an empty plants array. The version 1 case shows scatters need
  // version 2, so any error a case gets here comes only from the scatters text passed in.
  return R"({"format": "garden", "version": 2, "plants": [], "scatters": [)" + scatters + "]}";
}

// A sound scatter's members, to add to or spoil.
const std::string kArea = R"("area": {"shape": "rectangle", "size": [10, 10]})";
// One kind given by its name alone, so every other kind member takes its default.
const std::string kKinds = R"("kinds": [{"kind": "pine"}])";
// A complete scatter with a count. Each refusal case adds one member or takes one away to make a
// single fault. For example, adding a density turns it into the count-and-density conflict.
const std::string kSound = kArea + ", " + kKinds + R"(, "count": 10)";

// Returns n copies of s back to back, or an empty string when n is 0. The over-the-limit cases
// call it with the limit, then append one more item that has no trailing comma.
std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Between them the two scatters use most members. Woods sets a count, a rotated and offset
// rectangle, and per-kind levels and scale. Reeds leaves nearly everything at its default and uses
// a density over a concave polygon; its dent at (4, 3) bends the outline without making edges
// cross.
Garden TwoScatters() {
  Garden g;
  g.title = "Scattered";
  GardenScatter woods;
  woods.name = "woods";
  woods.seed = -7;
  woods.area = ScatterRectangle{{1.5f, -2}, {30, 12.5f}, 15};
  woods.kinds = {*NewScatterKind("pine", 2.5f), *NewScatterKind("grass", 4)};
  // Levels are set only on the pine. The expected text writes the grass with no levels member at
  // all.
  woods.kinds[0].levels = 3;
  woods.kinds[1].scale = ScatterRange{0.3f, 0.6f};
  woods.count = 200;
  woods.spacing = 0.8f;
  woods.rotation = {-90, 90};
  woods.scale = {1, 1.4f};
  woods.variants = 6;
  GardenScatter reeds;
  reeds.area = ScatterPolygon{{{0, 0}, {8, 0}, {8, 8}, {4, 3}, {0, 8}}};
  reeds.kinds = {*NewScatterKind("cane")};
  reeds.density = 0.5f;
  g.scatters = {woods, reeds};
  return g;
}

// The expected text writes every default out, such as the reeds' empty name, seed 0, spacing 0,
// rotation [0, 360], scale [1, 1] and variants 1. Each kind gets its kind's default quality (pine
// 12, grass 6, cane 8), so the writer has one text for each garden.
TEST(ScatterFile, WritesTheNormalizedTextAsVersionTwo) {
  EXPECT_EQ(GardenToJson(TwoScatters()), R"({
  "format": "garden",
  "version": 2,
  "title": "Scattered",
  "seed": 0,
  "lod": 0,
  "ground": {
    "size": 14,
    "repeat": 5
  },
  "plants": [],
  "scatters": [
    {
      "name": "woods",
      "seed": -7,
      "area": {
        "shape": "rectangle",
        "center": [1.5, -2],
        "size": [30, 12.5],
        "rotation": 15
      },
      "kinds": [
        {
          "kind": "pine",
          "weight": 2.5,
          "quality": 12,
          "levels": 3
        },
        {
          "kind": "grass",
          "weight": 4,
          "quality": 6,
          "scale": [0.3, 0.6]
        }
      ],
      "count": 200,
      "spacing": 0.8,
      "rotation": [-90, 90],
      "scale": [1, 1.4],
      "variants": 6
    },
    {
      "name": "",
      "seed": 0,
      "area": {
        "shape": "polygon",
        "points": [
          [0, 0],
          [8, 0],
          [8, 8],
          [4, 3],
          [0, 8]
        ]
      },
      "kinds": [
        {
          "kind": "cane",
          "weight": 1,
          "quality": 8,
          "levels": 10
        }
      ],
      "density": 0.5,
      "spacing": 0,
      "rotation": [0, 360],
      "scale": [1, 1],
      "variants": 1
    }
  ]
}
)");
  // Without scatters a garden is the version 1 it always was, so that
  // programs reading only that go on reading it.
  const std::string plain = GardenToJson(DemoGarden());
  EXPECT_NE(plain.find(R"("version": 1,)"), std::string::npos);
  EXPECT_EQ(plain.find("scatters"), std::string::npos);
}

// Saved and read back, a garden holds the same scatters and so grows the
// same plants.
TEST(ScatterFile, ReadsBackTheSameScattersAndPlants) {
  const Garden written = TwoScatters();
  Garden read;
  // An empty string from ParseGarden means the text was accepted; anything else is the one-line
  // error.
  ASSERT_EQ(ParseGarden(GardenToJson(written), read), "");
  EXPECT_EQ(read, written);
  // Comparing the written texts as well as the structures catches a member that compares equal but
  // writes differently.
  EXPECT_EQ(GardenToJson(read), GardenToJson(written));
  const Garden plants = ExpandScatters(read).garden;
  EXPECT_EQ(plants, ExpandScatters(written).garden);
  // Woods places its count of 200. Reeds has a density of 0.5 per square unit: the shoelace sum
  // over the five points is 88, halved to 44, and 0.5 times 44 gives 22.
  ASSERT_EQ(plants.plants.size(), 200u + 22u);  // the polygon covers 44 square units
}

// The document gives only an area size, two kinds and a count, so the rest must match a
// default-built GardenScatter. The center becomes [0, 0] and the rotation 0. The fig keeps its
// quality of 3 while the cane takes its kind's default.
TEST(ScatterFile, FillsWhatIsLeftOutWithDefaults) {
  Garden g;
  ASSERT_EQ(ParseGarden(WithScatters(R"({"area": {"shape": "rectangle", "size": [10, 4]}, )"
                                     R"("kinds": [{"kind": "cane"}, {"kind": "fig", "quality": 3}], "count": 3})"),
                        g),
            "");
  ASSERT_EQ(g.scatters.size(), 1u);
  GardenScatter want;
  want.area = ScatterRectangle{{0, 0}, {10, 4}, 0};
  want.kinds = {*NewScatterKind("cane"), *NewScatterKind("fig")};
  want.kinds[1].quality = 3;
  want.count = 3;
  EXPECT_EQ(g.scatters[0], want);
}

TEST(ScatterFile, RefusesBadScattersWithOneLineSayingWhereAndWhy) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  // Each error gives the path down to the first offending member, then the reason. In the crossing
  // case, edge 1-2 runs from (4, 0) to (0, 4) and edge 3-0 from (4, 4) to (0, 0), and they meet at
  // (2, 2). The 1001 polygon points are all [0, 0], yet the count limit is what gets reported.
  const std::vector<Case> cases = {
      {"scatters in version 1",
       R"({"format": "garden", "version": 1, "plants": [], "scatters": [{)" + kSound + "}]}",
       "scatters: need version 2 (the file says 1)"},
      {"scatters not an array", R"({"format": "garden", "version": 2, "plants": [], "scatters": {}})",
       "scatters: expected an array, got an object"},
      {"a scatter not an object", WithScatters("3"), "scatters[0]: expected an object, got a number"},
      {"an unknown field", WithScatters("{" + kSound + R"(, "colour": "red"})"), "scatters[0].colour: unknown field"},
      {"no area", WithScatters("{" + kKinds + R"(, "count": 1})"), "scatters[0].area: missing"},
      {"no shape", WithScatters(R"({"area": {"size": [1, 1]}, )" + kKinds + R"(, "count": 1})"),
       "scatters[0].area.shape: missing"},
      {"an unknown shape", WithScatters(R"({"area": {"shape": "circle"}, )" + kKinds + R"(, "count": 1})"),
       "scatters[0].area.shape: 'circle' is not a shape (rectangle or polygon)"},
      {"points on a rectangle",
       WithScatters(R"({"area": {"shape": "rectangle", "size": [1, 1], "points": []}, )" + kKinds + R"(, "count": 1})"),
       "scatters[0].area.points: unknown field"},
      {"a rectangle without a size", WithScatters(R"({"area": {"shape": "rectangle"}, )" + kKinds + R"(, "count": 1})"),
       "scatters[0].area.size: missing"},
      {"a polygon without points", WithScatters(R"({"area": {"shape": "polygon"}, )" + kKinds + R"(, "count": 1})"),
       "scatters[0].area.points: missing"},
      {"a point of three numbers",
       WithScatters(R"({"area": {"shape": "polygon", "points": [[0, 0], [1, 2, 3], [0, 1]]}, )" + kKinds +
                    R"(, "count": 1})"),
       "scatters[0].area.points[1]: expected [x, z], got 3 values"},
      {"two points",
       WithScatters(R"({"area": {"shape": "polygon", "points": [[0, 0], [1, 0]]}, )" + kKinds + R"(, "count": 1})"),
       "scatters[0].area.points: a polygon needs at least 3 points"},
      {"crossing edges",
       WithScatters(R"({"area": {"shape": "polygon", "points": [[0, 0], [4, 0], [0, 4], [4, 4]]}, )" + kKinds +
                    R"(, "count": 1})"),
       "scatters[0].area.points: edge 1-2 meets edge 3-0"},
      {"too many points",
       WithScatters(R"({"area": {"shape": "polygon", "points": [)" + Repeat("[0, 0], ", kMaxPolygonPoints) +
                    R"([0, 0]]}, )" + kKinds + R"(, "count": 1})"),
       "scatters[0].area.points: 1001 points are more than 1000"},
      {"no kinds", WithScatters("{" + kArea + R"(, "count": 1})"), "scatters[0].kinds: missing"},
      {"an empty mix", WithScatters("{" + kArea + R"(, "kinds": [], "count": 1})"),
       "scatters[0].kinds: a scatter needs at least one kind"},
      {"a kind without a kind", WithScatters("{" + kArea + R"(, "kinds": [{"weight": 2}], "count": 1})"),
       "scatters[0].kinds[0].kind: missing"},
      {"levels for grass", WithScatters("{" + kArea + R"(, "kinds": [{"kind": "grass", "levels": 2}], "count": 1})"),
       "scatters[0].kinds[0].levels: a grass has no levels"},
      {"an unknown kind field", WithScatters("{" + kArea + R"(, "kinds": [{"kind": "fig", "seed": 2}], "count": 1})"),
       "scatters[0].kinds[0].seed: unknown field"},
      {"a scale of one number",
       WithScatters("{" + kArea + R"(, "kinds": [{"kind": "fig", "scale": [2]}], "count": 1})"),
       "scatters[0].kinds[0].scale: expected [low, high], got 1 values"},
      {"a fraction of a plant", WithScatters("{" + kArea + ", " + kKinds + R"(, "count": 2.5})"),
       "scatters[0].count: expected a whole number, got 2.5"},
      {"count and density", WithScatters("{" + kSound + R"(, "density": 1})"),
       "scatters[0].density: a scatter takes a count or a density, not both"},
      {"neither count nor density", WithScatters("{" + kArea + ", " + kKinds + "}"),
       "scatters[0].count: missing (a scatter takes a count or a density)"},
      {"a rotation of one number", WithScatters("{" + kSound + R"(, "rotation": 90})"),
       "scatters[0].rotation: expected [low, high], got a number"},
      {"too many variants", WithScatters("{" + kSound + R"(, "variants": 65})"),
       "scatters[0].variants: 65 is above 64"},
      {"too many scatters", WithScatters(Repeat("{" + kSound + "}, ", kMaxScatters) + "{" + kSound + "}"),
       "scatters: 1001 scatters are more than 1000"},
      {"too many plants", WithScatters(R"({"area": {"shape": "rectangle", "size": [10, 10]}, )" + kKinds +
                                       R"(, "count": 100001})"),
       "scatters[0].count: 100001 is above 100000"},
  };
  // Each case starts from the demo garden rather than an empty one, so the second check can see
  // whether a refused parse wrote anything into it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Garden garden = DemoGarden();
    EXPECT_EQ(ParseGarden(c.text, garden), c.error);
    EXPECT_EQ(garden, DemoGarden()) << "a refused document changed the garden";
  }
}

// The forests: one scatter of every kind, eight variants each, all of its
// plants placed on the ground, small enough to grow at once.
TEST(ShippedForests, EveryKindInEightVariantsOnTheGround) {
  // Each forest file is paired with the count its single scatter must carry.
  for (const auto& [name, count] : std::map<std::string, std::size_t>{{"forest-1000.garden", 1000},
                                                                       {"forest-10000.garden", 10000}}) {
    SCOPED_TRACE(name);
    Garden forest;
    ASSERT_EQ(LoadGardenFile(kGardens + name, forest), "");
    ASSERT_EQ(forest.scatters.size(), 1u);
    const GardenScatter& s = forest.scatters[0];
    // The expected count is cast to the scatter's signed 32-bit count type before comparing.
    EXPECT_EQ(s.count, static_cast<std::int32_t>(count));
    EXPECT_EQ(s.variants, 8);
    std::set<std::string> kinds;
    for (const ScatterKind& k : s.kinds) {
      kinds.insert(k.kind);
      // Every kind in the mix must keep its quality at 6 or below.
      EXPECT_LE(k.quality, 6) << k.kind;
    }
    // The set collapses repeated kinds, so matching the registry's size means each plant kind
    // appears at least once.
    EXPECT_EQ(kinds.size(), PlantKinds().size());

    const ScatterExpansion e = ExpandScatters(forest);
    // The placed number equals the count only when the spacing leaves room in the area for every
    // requested plant.
    EXPECT_EQ(e.scatters[0].placed, count) << "the area holds them all at its spacing";
    std::map<std::string, std::set<std::int32_t>> seeds;
    // Plants must stay within the square ground, at most half its size from the origin along x and
    // along z. The middle coordinate is not checked.
    const float half = forest.ground.size / 2;
    for (const GardenPlant& p : e.garden.plants) {
      // Seeds are gathered per kind. Eight distinct seeds for a kind show it was grown in exactly
      // the eight variants the scatter asks for.
      seeds[p.kind].insert(*p.seed);
      ASSERT_TRUE(std::abs(p.position[0]) <= half && std::abs(p.position[2]) <= half) << p.name;
    }
    for (const auto& [kind, set] : seeds) EXPECT_EQ(set.size(), 8u) << kind;
  }
}

}  // namespace
