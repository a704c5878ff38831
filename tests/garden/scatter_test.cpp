// Scatters expanded into plants (app/scatter.h): the same plants every
// time, at least the spacing apart and inside the area, as many as asked
// (or as fit), kinds by weight, each plant one of its kind's variants; the
// garden's own plants and its random sequence left alone; and the
// validator's one-line errors for unsound scatters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "garden/garden.h"
#include "garden/validate.h"
#include "garden/scatter.h"
#include "garden/scatter_area.h"
#include "render/random.h"

namespace {

using Points = std::vector<std::array<float, 2>>;

ScatterKind Kind(const char* kind, float weight = 1) { return *NewScatterKind(kind, weight); }

GardenScatter Scatter(ScatterArea area, std::int32_t count, float spacing) {
  GardenScatter s;
  s.name = "test";
  s.seed = 11;
  s.area = std::move(area);
  s.kinds = {Kind("pine"), Kind("fig"), Kind("grass")};
  s.count = count;
  s.spacing = spacing;
  s.variants = 4;
  return s;
}

// An L-shaped polygon: concave, its notch at x > 10, z > 10 empty.
const Points kLShape = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};

// The closest two feet among `plants`, found by sweeping them sorted by x.
double ClosestPair(const std::vector<GardenPlant>& plants, double reach) {
  std::vector<std::array<double, 2>> feet;
  for (const GardenPlant& p : plants) feet.push_back({p.position[0], p.position[2]});
  std::sort(feet.begin(), feet.end());
  double closest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < feet.size(); ++i) {
    for (std::size_t j = i + 1; j < feet.size() && feet[j][0] - feet[i][0] < reach; ++j) {
      closest = std::min(closest, std::hypot(feet[j][0] - feet[i][0], feet[j][1] - feet[i][1]));
    }
  }
  return closest;
}

// Whether (x, z) is inside the polygon (even-odd rule) or within `slack`
// of its edges.
bool InPolygon(const Points& poly, double x, double z, double slack) {
  bool inside = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const double xi = poly[i][0], zi = poly[i][1], xj = poly[j][0], zj = poly[j][1];
    if ((zi > z) != (zj > z) && x < (xj - xi) * (z - zi) / (zj - zi) + xi) inside = !inside;
    // Distance to the edge.
    const double ex = xj - xi, ez = zj - zi;
    const double t = std::clamp(((x - xi) * ex + (z - zi) * ez) / (ex * ex + ez * ez), 0.0, 1.0);
    if (std::hypot(x - (xi + t * ex), z - (zi + t * ez)) <= slack) return true;
  }
  return inside;
}

bool InRectangle(const ScatterRectangle& r, double x, double z, double slack) {
  // Back into the rectangle's own frame: the inverse of the turn about +y.
  const double a = r.rotation * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  const double dx = x - r.center[0], dz = z - r.center[1];
  const double lx = c * dx - s * dz, lz = s * dx + c * dz;
  return std::abs(lx) <= r.size[0] / 2 + slack && std::abs(lz) <= r.size[1] / 2 + slack;
}

bool InArea(const ScatterArea& area, const GardenPlant& p) {
  if (const auto* r = std::get_if<ScatterRectangle>(&area)) return InRectangle(*r, p.position[0], p.position[2], 1e-3);
  return InPolygon(std::get<ScatterPolygon>(area).points, p.position[0], p.position[2], 1e-3);
}

// ---- Placement ----

struct AreaCase {
  const char* what;
  ScatterArea area;
  std::int32_t count;
  float spacing;
};

std::vector<AreaCase> AreaCases() {
  return {
      {"square", ScatterRectangle{{0, 0}, {100, 100}, 0}, 2000, 1.2f},
      {"turned, off-centre rectangle", ScatterRectangle{{40, -25}, {80, 20}, 30}, 500, 1},
      {"concave polygon", ScatterPolygon{kLShape}, 100, 1},
      {"triangle, clockwise", ScatterPolygon{{{0, 0}, {-5, 30}, {30, 0}}}, 200, 0.8f},
      {"many plants, no spacing", ScatterRectangle{{0, 0}, {10, 10}, 45}, 10000, 0},
  };
}

TEST(ScatterPlacement, EveryPlantInsideTheAreaAndAtLeastTheSpacingApart) {
  for (const AreaCase& c : AreaCases()) {
    SCOPED_TRACE(c.what);
    const ScatteredPlants s = ScatterPlants(Scatter(c.area, c.count, c.spacing), 0);
    EXPECT_EQ(s.wanted, static_cast<std::size_t>(c.count));
    ASSERT_EQ(s.plants.size(), s.wanted) << "room for all of them";
    const auto outside = std::count_if(s.plants.begin(), s.plants.end(),
                                       [&](const GardenPlant& p) { return !InArea(c.area, p); });
    EXPECT_EQ(outside, 0);
    if (c.spacing > 0) {
      EXPECT_GE(ClosestPair(s.plants, c.spacing), c.spacing);
    }
    for (const GardenPlant& p : s.plants) ASSERT_EQ(p.position[1], 0);
  }
}

// The notch of the L and the space beyond a turned rectangle's corners get
// nothing, while the rest of the area fills evenly: each half of the L's
// arms gets its share.
TEST(ScatterPlacement, FillsTheAreaEvenly) {
  const ScatteredPlants s = ScatterPlants(Scatter(ScatterPolygon{kLShape}, 3000, 0), 0);
  ASSERT_EQ(s.plants.size(), 3000u);
  std::size_t lower = 0, upper = 0;  // the arm along x (z < 10) and the one along z
  for (const GardenPlant& p : s.plants) (p.position[2] < 10 ? lower : upper)++;
  // 200 and 100 square units: two thirds and one third.
  EXPECT_NEAR(static_cast<double>(lower) / 3000, 2.0 / 3, 0.03);
  EXPECT_NEAR(static_cast<double>(upper) / 3000, 1.0 / 3, 0.03);
}

TEST(ScatterPlacement, DensityAsksForItsShareOfTheArea) {
  struct Case {
    const char* what;
    ScatterArea area;
    float density;
    std::size_t wanted;
  };
  const std::vector<Case> cases = {
      {"rectangle", ScatterRectangle{{5, 5}, {20, 10}, 60}, 0.5f, 100},
      {"L of 300 square units", ScatterPolygon{kLShape}, 0.25f, 75},
      {"rounded to the nearest", ScatterRectangle{{0, 0}, {3, 3}, 0}, 0.5f, 5},  // 4.5
      {"none", ScatterRectangle{{0, 0}, {3, 3}, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GardenScatter s = Scatter(c.area, 0, 0.1f);
    s.count.reset();
    s.density = c.density;
    const ScatteredPlants placed = ScatterPlants(s, 0);
    EXPECT_EQ(placed.wanted, c.wanted);
    EXPECT_EQ(placed.plants.size(), c.wanted);
  }
}

// Ten thousand plants a metre apart do not fit on a 10 x 10 square: the
// expansion stops with what fits and says so.
TEST(ScatterPlacement, AFullAreaGivesWhatFits) {
  const ScatteredPlants s = ScatterPlants(Scatter(ScatterRectangle{{0, 0}, {10, 10}, 0}, 10000, 1), 0);
  EXPECT_EQ(s.wanted, 10000u);
  // Disks of diameter 1 packed as tightly as can be: about 115 on this
  // square; thrown at random they jam at a bit more than half of that.
  EXPECT_GT(s.plants.size(), 60u);
  EXPECT_LT(s.plants.size(), 140u);
  EXPECT_GE(ClosestPair(s.plants, 1), 1);

  Garden g;
  g.scatters = {Scatter(ScatterRectangle{{0, 0}, {10, 10}, 0}, 10000, 1)};
  const ScatterExpansion e = ExpandScatters(g);
  ASSERT_EQ(e.scatters.size(), 1u);
  EXPECT_EQ(e.scatters[0].wanted, 10000u);
  EXPECT_EQ(e.scatters[0].placed, s.plants.size());
}

// ---- What each plant is ----

// An editor switching an area's shape: a rectangle becomes the polygon of
// its corners, which covers the same ground and places the same plants
// inside it; any area becomes the unturned rectangle about it.
TEST(ScatterAreaShapes, SwitchingKeepsTheGround) {
  const ScatterRectangle turned{{40, -25}, {80, 20}, 30};
  const ScatterPolygon corners = PolygonOf(turned);
  ASSERT_EQ(corners.points.size(), 4u);
  EXPECT_EQ(CheckPolygon(corners.points), "");
  EXPECT_NEAR(AreaSize(corners), AreaSize(turned), 1e-2);
  for (const GardenPlant& p : ScatterPlants(Scatter(corners, 300, 1), 0).plants) {
    EXPECT_TRUE(InRectangle(turned, p.position[0], p.position[2], 1e-3));
  }
  const struct {
    const char* what;
    ScatterArea area;
    ScatterRectangle around;
  } cases[] = {
      {"L-shaped polygon", ScatterPolygon{kLShape}, {{10, 10}, {20, 20}, 0}},
      {"rectangle turned a quarter", ScatterRectangle{{1, 2}, {4, 6}, 90}, {{1, 2}, {6, 4}, 0}},
      {"unturned rectangle", ScatterRectangle{{-3, 5}, {2, 8}, 0}, {{-3, 5}, {2, 8}, 0}},
  };
  for (const auto& c : cases) {
    const ScatterRectangle r = RectangleAround(c.area);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(r.center[i], c.around.center[i], 1e-4) << c.what;
      EXPECT_NEAR(r.size[i], c.around.size[i], 1e-4) << c.what;
    }
    EXPECT_EQ(r.rotation, 0) << c.what;
  }
}

TEST(ScatterPlants, KindsFollowTheirWeights) {
  GardenScatter s = Scatter(ScatterRectangle{{0, 0}, {100, 100}, 0}, 20000, 0);
  s.kinds = {Kind("pine", 1), Kind("cane", 3), Kind("grass", 6)};
  std::map<std::string, double> share;
  for (const GardenPlant& p : ScatterPlants(s, 0).plants) share[p.kind] += 1.0 / 20000;
  EXPECT_NEAR(share["pine"], 0.1, 0.01);
  EXPECT_NEAR(share["cane"], 0.3, 0.015);
  EXPECT_NEAR(share["grass"], 0.6, 0.015);
}

// Every plant of a kind is one of its variants: exactly `variants` seeds per
// kind, shared by kind and arguments (SameGrowth), distinct between
// variants; arguments are the mix's; turns and scales within their ranges.
TEST(ScatterPlants, EachPlantIsOneOfItsKindsVariants) {
  GardenScatter s = Scatter(ScatterRectangle{{0, 0}, {60, 60}, 0}, 3000, 0.5f);
  s.variants = 8;
  s.kinds[0].quality = 5;
  s.kinds[0].levels = 2;
  s.kinds[2].scale = ScatterRange{0.2f, 0.4f};
  s.rotation = {-45, 90};
  s.scale = {1.5f, 2.5f};
  const ScatteredPlants placed = ScatterPlants(s, 0);
  std::map<std::string, std::set<std::int32_t>> seeds;
  std::map<std::pair<std::string, std::int32_t>, GardenPlant> first;
  for (const GardenPlant& p : placed.plants) {
    ASSERT_TRUE(p.seed);
    seeds[p.kind].insert(*p.seed);
    const auto [it, added] = first.try_emplace({p.kind, *p.seed}, p);
    EXPECT_TRUE(SameGrowth(p, it->second));
    const ScatterKind& kind = *std::find_if(s.kinds.begin(), s.kinds.end(), [&](auto& k) { return k.kind == p.kind; });
    EXPECT_EQ(p.quality, kind.quality);
    EXPECT_EQ(p.levels, kind.levels);
    const ScatterRange scale = kind.scale.value_or(s.scale);
    EXPECT_TRUE(p.scale >= scale[0] && p.scale <= scale[1]) << p.scale;
    EXPECT_TRUE(p.rotation >= -45 && p.rotation <= 90) << p.rotation;
  }
  ASSERT_EQ(seeds.size(), 3u);
  for (const auto& [kind, set] : seeds) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(set.size(), 8u);
    const std::vector<std::int32_t> variants = VariantSeeds(s.seed, kind, 8);
    EXPECT_EQ(set, std::set<std::int32_t>(variants.begin(), variants.end()));
  }
  // The kinds' defaults are the kinds' own arguments.
  EXPECT_EQ(s.kinds[1].quality, NewPlant("fig")->quality);
  EXPECT_EQ(s.kinds[1].levels, NewPlant("fig")->levels);
  EXPECT_EQ(s.kinds[2].levels, -1);
}

// More variants keep the first ones; a kind's seeds do not depend on its
// place in the mix or on the other kinds.
TEST(ScatterPlants, VariantSeedsStayPut) {
  const std::vector<std::int32_t> eight = VariantSeeds(5, "pine", 8);
  const std::vector<std::int32_t> twelve = VariantSeeds(5, "pine", 12);
  EXPECT_EQ(std::set<std::int32_t>(twelve.begin(), twelve.end()).size(), 12u);
  EXPECT_TRUE(std::equal(eight.begin(), eight.end(), twelve.begin()));
  EXPECT_NE(VariantSeeds(5, "fig", 8), eight);
  EXPECT_NE(VariantSeeds(6, "pine", 8), eight);

  GardenScatter a = Scatter(ScatterRectangle{{0, 0}, {30, 30}, 0}, 300, 0.5f);
  GardenScatter b = a;
  std::reverse(b.kinds.begin(), b.kinds.end());
  std::set<std::int32_t> pinesA, pinesB;
  for (const GardenPlant& p : ScatterPlants(a, 0).plants) {
    if (p.kind == "pine") pinesA.insert(*p.seed);
  }
  for (const GardenPlant& p : ScatterPlants(b, 0).plants) {
    if (p.kind == "pine") pinesB.insert(*p.seed);
  }
  EXPECT_EQ(pinesA, pinesB);
}

// ---- The garden around them ----

TEST(ExpandScatters, IsTheSameEveryTimeAndLeavesTheGardenAlone) {
  Garden g = DemoGarden();
  g.scatters = {Scatter(ScatterRectangle{{0, 0}, {50, 50}, 10}, 1000, 1),
                Scatter(ScatterPolygon{kLShape}, 100, 1)};
  g.scatters[1].name.clear();
  ResetRandom();
  SeedRandom(3);
  for (int i = 0; i < 5; ++i) genrand_MT19937();
  const RandomState before = SaveRandom();

  const ScatterExpansion once = ExpandScatters(g);
  const ScatterExpansion twice = ExpandScatters(g);
  EXPECT_EQ(once.garden, twice.garden);

  const RandomState after = SaveRandom();
  EXPECT_EQ(after.mt, before.mt);
  EXPECT_EQ(after.mti, before.mti);
  EXPECT_EQ(after.draws, before.draws);
  EXPECT_EQ(after.RandSeed, before.RandSeed);

  const Garden& e = once.garden;
  EXPECT_TRUE(e.scatters.empty());
  ASSERT_EQ(e.plants.size(), DemoGarden().plants.size() + 1100);
  EXPECT_TRUE(std::equal(DemoGarden().plants.begin(), DemoGarden().plants.end(), e.plants.begin()));
  EXPECT_EQ(e.title, g.title);
  EXPECT_EQ(e.ground, g.ground);
  // Each scatter's plants follow in turn, named after it.
  const std::size_t first = DemoGarden().plants.size();
  EXPECT_EQ(e.plants[first].name, e.plants[first].kind + " 0 (test)");
  EXPECT_EQ(e.plants[first + 1000].name, e.plants[first + 1000].kind + " 0 (scatter 1)");
  EXPECT_EQ(ValidateGarden(e), "");

  // Another seed, another garden; the same seed elsewhere in the list,
  // the same plants.
  Garden other = g;
  other.scatters[0].seed = 12;
  EXPECT_NE(ExpandScatters(other).garden.plants[first].position, e.plants[first].position);
  Garden alone;
  alone.scatters = {g.scatters[0]};
  const ScatterExpansion lone = ExpandScatters(alone);
  EXPECT_TRUE(std::equal(lone.garden.plants.begin(), lone.garden.plants.end(), e.plants.begin() + first));
}

// ---- Validation ----

TEST(ScatterValidation, NamesTheFieldAndWhy) {
  struct Case {
    const char* what;
    std::function<void(GardenScatter&)> edit;
    std::string error;
  };
  const auto polygon = [](Points points) { return [points](GardenScatter& s) { s.area = ScatterPolygon{points}; }; };
  const std::vector<Case> cases = {
      {"sound", [](GardenScatter&) {}, ""},
      {"a sound concave polygon", polygon(kLShape), ""},
      {"two points", polygon({{0, 0}, {1, 0}}), "scatters[0].area.points: a polygon needs at least 3 points"},
      {"crossing edges", polygon({{0, 0}, {10, 0}, {0, 10}, {10, 10}}),
       "scatters[0].area.points: edge 1-2 meets edge 3-0"},
      {"a corner on another edge", polygon({{0, 0}, {10, 0}, {10, 10}, {5, 0}}),
       "scatters[0].area.points: edge 0-1 meets edge 2-3"},
      {"a spike back along an edge", polygon({{0, 0}, {10, 0}, {5, 0}, {5, 5}}),
       "scatters[0].area.points: edge 0-1 runs back along edge 1-2"},
      {"a repeated point", polygon({{0, 0}, {10, 0}, {10, 0}, {0, 10}}),
       "scatters[0].area.points: point 2 repeats point 1"},
      {"on one line", polygon({{0, 0}, {5, 0}, {10, 0}}),
       "scatters[0].area.points: edge 0-1 runs back along edge 2-0"},
      {"a point far away", polygon({{0, 0}, {20000, 0}, {0, 10}}),
       "scatters[0].area.points[1][0]: 20000 is above 10000"},
      {"a flat rectangle", [](GardenScatter& s) { s.area = ScatterRectangle{{0, 0}, {10, 0}, 0}; },
       "scatters[0].area.size[1]: 0 is not above 0"},
      {"a rectangle off the map", [](GardenScatter& s) { s.area = ScatterRectangle{{9990, 0}, {40, 10}, 0}; },
       "scatters[0].area: a corner lies at (10010, -5), beyond 10000"},
      {"no kinds", [](GardenScatter& s) { s.kinds.clear(); }, "scatters[0].kinds: a scatter needs at least one kind"},
      {"an unknown kind", [](GardenScatter& s) { s.kinds[1].kind = "oak"; },
       "scatters[0].kinds[1].kind: 'oak' is not a plant kind (one of bush, fig, palm, pine, dracaena, mangrove, "
       "grass, cane) nor a species of the garden"},
      {"a kind twice", [](GardenScatter& s) { s.kinds.push_back(Kind("fig")); },
       "scatters[0].kinds[3].kind: 'fig' is already scatters[0].kinds[1]"},
      {"a weight of 0", [](GardenScatter& s) { s.kinds[0].weight = 0; },
       "scatters[0].kinds[0].weight: 0 is not above 0"},
      {"levels for grass", [](GardenScatter& s) { s.kinds[2].levels = 3; },
       "scatters[0].kinds[2].levels: a grass has no levels"},
      {"too many levels", [](GardenScatter& s) { s.kinds[0].levels = 8; }, "scatters[0].kinds[0].levels: 8 is above 7"},
      {"a kind's scale backwards", [](GardenScatter& s) { s.kinds[0].scale = ScatterRange{2, 1}; },
       "scatters[0].kinds[0].scale: low 2 is above high 1"},
      {"count and density", [](GardenScatter& s) { s.density = 1; },
       "scatters[0].density: a scatter takes a count or a density, not both"},
      {"neither", [](GardenScatter& s) { s.count.reset(); },
       "scatters[0].count: missing (a scatter takes a count or a density)"},
      {"a negative count", [](GardenScatter& s) { s.count = -1; }, "scatters[0].count: -1 is below 0"},
      {"a dense forest",
       [](GardenScatter& s) {
         s.count.reset();
         s.density = 50;
       },
       "scatters[0].density: 50 per square unit over 10000 square units is 500000 plants, more than 100000"},
      {"a negative spacing", [](GardenScatter& s) { s.spacing = -1; }, "scatters[0].spacing: -1 is below 0"},
      {"rotation backwards", [](GardenScatter& s) { s.rotation = {90, 45}; },
       "scatters[0].rotation: low 90 is above high 45"},
      {"rotation too far", [](GardenScatter& s) { s.rotation = {0, 400}; },
       "scatters[0].rotation[1]: 400 is above 360"},
      {"scale 0", [](GardenScatter& s) { s.scale = {0, 1}; }, "scatters[0].scale[0]: 0 is not above 0"},
      {"no variants", [](GardenScatter& s) { s.variants = 0; }, "scatters[0].variants: 0 is below 1"},
      {"a name too long for its plants", [](GardenScatter& s) { s.name = std::string(201, 'x'); },
       "scatters[0].name: 201 bytes is longer than 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Garden g;
    g.scatters = {Scatter(ScatterRectangle{{0, 0}, {100, 100}, 0}, 1000, 1)};
    c.edit(g.scatters[0]);
    EXPECT_EQ(ValidateGarden(g), c.error);
  }
}

// Every plant a scatter asks for counts towards kMaxPlants, placed or not.
TEST(ScatterValidation, PlantsAskedForCountTowardsTheLimit) {
  Garden g;
  g.plants.assign(10, *NewPlant("fig"));
  g.scatters = {Scatter(ScatterRectangle{{0, 0}, {10, 10}, 0}, 50000, 1),
                Scatter(ScatterRectangle{{0, 0}, {10, 10}, 0}, 49990, 1)};
  EXPECT_EQ(ValidateGarden(g), "");
  g.scatters[1].count = 49991;
  EXPECT_EQ(ValidateGarden(g), "scatters[1]: brings the garden to 100001 plants, more than 100000");
}

}  // namespace
