// Species' shape parameters do what their rows say: a table of parameters,
// each grown low and high in a one-plant garden through the GL capture and
// measured (height, spread, leaves, wood, leaf area), and the random
// spreads shown to be what lets a seed change the shape. Also the triangle
// estimate against what a plant draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "app/setup.h"
#include "garden/garden.h"
#include "garden/grow.h"
#include "garden/plant_kinds.h"
#include "garden/validate.h"
#include "platform/headless.h"
#include "render/glcapture.h"

namespace {

// What one plant draws, measured in its own frame.
struct Measure {
  double height = 0;       // top of its bounds
  double spread = 0;       // largest horizontal distance from its foot
  double leaves = 0;       // leaf primitives (cut-out, alpha-tested)
  double leafArea = 0;     // area of their triangles
  double woodArea = 0;     // area of the other triangles
  double trunkRadius = 0;  // largest horizontal distance of wood between heights 0.3 and 0.5
  double footRadius = 0;   // the same below 0.05
  double leafHeight = 0;   // mean height of the leaves' vertices above the plant's middle
  double triangles = 0;
  std::vector<float> coordinates;  // every vertex, to compare two shapes
};

double Area(const CapturedVertex& a, const CapturedVertex& b, const CapturedVertex& c) {
  const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
}

// Calls `each(a, b, c)` for every triangle of a primitive.
template <class Each>
void Triangles(const CapturedPrimitive& p, std::span<const CapturedVertex> v, Each each) {
  const std::size_t n = v.size();
  switch (p.mode) {
    case GL_TRIANGLES:
      for (std::size_t i = 0; i + 2 < n; i += 3) each(v[i], v[i + 1], v[i + 2]);
      break;
    case GL_TRIANGLE_STRIP:
      for (std::size_t i = 0; i + 2 < n; ++i) each(v[i], v[i + 1], v[i + 2]);
      break;
    case GL_QUADS:
      for (std::size_t i = 0; i + 3 < n; i += 4) {
        each(v[i], v[i + 1], v[i + 2]);
        each(v[i], v[i + 2], v[i + 3]);
      }
      break;
    default:
      break;
  }
}

class ShapeEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessPlatform(800, 600);
    InstallGLCapture();
    SetCaptureLogging(false);
    ResetGardenState();
  }
  void TearDown() override {
    SetCapturePrimitiveSink({});
    ResetGardenState();
    ResetPlatform();
  }

  // A garden of one plant of a species of `kind` with `parameters` set,
  // grown with `seed`.
  static Garden OnePlant(const std::string& kind, const SpeciesParameters& parameters, std::int32_t seed = 1,
                         std::int32_t quality = 6) {
    Garden g;
    g.species.push_back({.name = "test", .base = kind, .parameters = parameters});
    GardenPlant p = *NewPlant(g, "test");
    p.quality = quality;
    p.seed = seed;
    g.plants.push_back(p);
    return g;
  }

  static Measure Grow(const Garden& garden) {
    EXPECT_EQ(ValidateGarden(garden), "");
    ResetGardenState();
    const GrownGarden grown = GrowGarden(garden);
    Measure m;
    double leafY = 0, leafVertices = 0;
    double lowest = std::numeric_limits<double>::infinity();
    std::vector<CapturedVertex> leafPoints;
    SetCapturePrimitiveSink([&](const CapturedPrimitive& p, std::span<const CapturedVertex> v) {
      for (const CapturedVertex& x : v) {
        m.height = std::max<double>(m.height, x.y);
        lowest = std::min<double>(lowest, x.y);
        m.spread = std::max(m.spread, std::hypot(double{x.x}, double{x.z}));
        m.coordinates.insert(m.coordinates.end(), {x.x, x.y, x.z});
        if (p.alphaTest) {
          leafPoints.push_back(x);
        } else if (x.y > 0.3 && x.y < 0.5) {
          m.trunkRadius = std::max(m.trunkRadius, std::hypot(double{x.x}, double{x.z}));
        } else if (x.y < 0.05) {
          m.footRadius = std::max(m.footRadius, std::hypot(double{x.x}, double{x.z}));
        }
      }
      if (p.alphaTest) m.leaves += 1;
      Triangles(p, v, [&](const CapturedVertex& a, const CapturedVertex& b, const CapturedVertex& c) {
        m.triangles += 1;
        (p.alphaTest ? m.leafArea : m.woodArea) += Area(a, b, c);
      });
    });
    glPushMatrix();
    glLoadIdentity();
    glCallList(grown.plants.at(0).list);
    glPopMatrix();
    SetCapturePrimitiveSink({});
    const double middle = (m.height + lowest) / 2;
    for (const CapturedVertex& x : leafPoints) {
      leafY += x.y - middle;
      ++leafVertices;
    }
    m.leafHeight = leafVertices ? leafY / leafVertices : 0;
    return m;
  }
};

// What a row compares, and which way the parameter moves it.
enum class Sign { Up, Down };
struct Effect {
  const char* kind;
  const char* parameter;
  float low, high;
  const char* what;
  double Measure::*measure;
  Sign sign;
};

TEST_F(ShapeEffects, EachParameterShapesThePlantAsItsRowSays) {
  const std::vector<Effect> effects = {
      {"fig", "trunk.height", 0.5f, 2.5f, "taller", &Measure::height, Sign::Up},
      {"fig", "trunk.radius", 0.03f, 0.2f, "a thicker trunk", &Measure::trunkRadius, Sign::Up},
      {"fig", "trunk.flare", 0, 3, "a wider foot", &Measure::footRadius, Sign::Up},
      {"fig", "branches.count", 2, 5, "more leaves", &Measure::leaves, Sign::Up},
      {"fig", "branches.tilt", 5, 70, "a lower crown", &Measure::height, Sign::Down},
      {"fig", "branches.ratio", 0.5f, 0.85f, "taller", &Measure::height, Sign::Up},
      {"fig", "branches.length", 0.6f, 2, "taller", &Measure::height, Sign::Up},
      {"fig", "branches.radius", 0.02f, 0.15f, "more wood", &Measure::woodArea, Sign::Up},
      {"fig", "branches.taper", 0, 10, "more wood", &Measure::woodArea, Sign::Up},
      {"fig", "systems.count", 1, 3, "more leaves", &Measure::leaves, Sign::Up},
      {"pine", "systems.step", 0.3f, 1.5f, "taller", &Measure::height, Sign::Up},
      {"pine", "systems.shrink", 0, 0.3f, "shorter", &Measure::height, Sign::Down},
      {"fig", "crown.pairs", 1, 6, "more leaves", &Measure::leaves, Sign::Up},
      {"fig", "crown.step", 0.1f, 0.6f, "taller", &Measure::height, Sign::Up},
      {"fig", "leaves.size", 0.5f, 2, "more leaf area", &Measure::leafArea, Sign::Up},
      {"fig", "leaves.droop", -60, 60, "leaves hanging lower", &Measure::leafHeight, Sign::Down},
      {"palm", "leaves.droop", -40, 40, "leaves hanging lower", &Measure::leafHeight, Sign::Down},
      {"dracaena", "leaves.droop", -40, 40, "leaves hanging lower", &Measure::leafHeight, Sign::Down},
      {"cane", "leaves.droop", -40, 40, "leaves hanging lower", &Measure::leafHeight, Sign::Down},
      {"pine", "leaves.droop", -40, 40, "leaves hanging lower", &Measure::leafHeight, Sign::Down},
      {"palm", "leaves.rings", 1, 8, "more leaves", &Measure::leaves, Sign::Up},
      {"mangrove", "roots.count", 2, 5, "more wood", &Measure::woodArea, Sign::Up},
      {"mangrove", "roots.levels", 1, 4, "more wood", &Measure::woodArea, Sign::Up},
      {"mangrove", "roots.spread", 0.6f, 2.5f, "wider", &Measure::spread, Sign::Up},
      {"palm", "stem.length", 0.5f, 2, "taller", &Measure::height, Sign::Up},
      {"palm", "stem.radius", 0.03f, 0.2f, "more wood", &Measure::woodArea, Sign::Up},
      {"palm", "stem.ratio", 0.55f, 1, "taller", &Measure::height, Sign::Up},
      {"palm", "stem.bend", 0, 45, "wider", &Measure::spread, Sign::Up},
      {"cane", "stem.shortening", 0.6f, 1.1f, "taller", &Measure::height, Sign::Up},
      {"dracaena", "branches.tilt", 5, 70, "a lower crown", &Measure::height, Sign::Down},
      {"grass", "tufts.height", 0.5f, 3, "taller", &Measure::height, Sign::Up},
      {"grass", "tufts.width", 0.5f, 3, "more leaf area", &Measure::leafArea, Sign::Up},
      {"grass", "patch.spread", 1, 5, "wider", &Measure::spread, Sign::Up},
      {"grass", "patch.depth", 3, 5, "more tufts", &Measure::leaves, Sign::Up},
      {"grass", "patch.fewest", 2, 5, "more tufts", &Measure::leaves, Sign::Up},
  };
  for (const Effect& e : effects) {
    SCOPED_TRACE(std::string(e.kind) + " " + e.parameter + ": " + e.what);
    const Measure low = Grow(OnePlant(e.kind, {{e.parameter, e.low}}));
    const Measure high = Grow(OnePlant(e.kind, {{e.parameter, e.high}}));
    if (e.sign == Sign::Up) {
      EXPECT_GT(high.*e.measure, low.*e.measure);
    } else {
      EXPECT_LT(high.*e.measure, low.*e.measure);
    }
  }
}

// The spreads and twists are how much the random draws move the shape:
// with all of them at 0 two seeds grow the same plant; raising any one of
// them alone makes the seed matter again.
TEST_F(ShapeEffects, SpreadsAreWhatTheSeedChanges) {
  struct Kind {
    const char* name;
    std::vector<const char*> spreads;
  };
  const std::vector<Kind> kinds = {
      {"bush", {"branches.turn_spread", "branches.tilt_spread", "branches.twist"}},
      {"palm", {"stem.bend_spread", "stem.twist"}},
  };
  for (const Kind& k : kinds) {
    SpeciesParameters still;
    for (const char* s : k.spreads) still[s] = 0;
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Grow(OnePlant(k.name, still, 1)).coordinates, Grow(OnePlant(k.name, still, 2)).coordinates);
    for (const char* s : k.spreads) {
      SCOPED_TRACE(s);
      SpeciesParameters one = still;
      one[s] = 30;
      EXPECT_NE(Grow(OnePlant(k.name, one, 1)).coordinates, Grow(OnePlant(k.name, one, 2)).coordinates);
    }
  }
}

// The estimate a plant is refused by is close to what it draws: at the
// defaults and at shapes that make it bushier.
TEST_F(ShapeEffects, TriangleEstimateBoundsWhatAPlantDraws) {
  struct Case {
    const char* kind;
    SpeciesParameters parameters;
  };
  const std::vector<Case> cases = {
      {"fig", {}}, {"fig", {{"branches.count", 4}, {"systems.count", 3}}}, {"bush", {}}, {"pine", {}},
      {"pine", {{"crown.pairs", 7}}}, {"palm", {}}, {"dracaena", {{"branches.count", 4}}}, {"mangrove", {}},
      {"mangrove", {{"roots.count", 5}, {"roots.levels", 4}}}, {"grass", {}}, {"cane", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Garden g = OnePlant(c.kind, c.parameters);
    const Measure m = Grow(g);
    const std::optional<ResolvedSpecies> r = ResolveSpecies(g, "test");
    ASSERT_TRUE(r);
    const double estimate = r->kind->triangles(r->shape, g.plants[0].quality, g.plants[0].levels);
    EXPECT_GE(estimate, 0.6 * m.triangles);
    EXPECT_LE(estimate, 1.6 * m.triangles);
  }
}

// Each parameter at either end of its range, and all of a kind's at their
// lows or highs at once, grows a sound plant (finite, inside a sane box)
// or is refused by the triangle bound before anything grows; nothing
// crashes or hangs.
TEST_F(ShapeEffects, ParametersAtTheEndsOfTheirRangesGrowOrAreRefused) {
  const auto check = [&](const std::string& kind, const SpeciesParameters& parameters) {
    const Garden g = OnePlant(kind, parameters, 1, 4);
    if (const std::string e = ValidateGarden(g); !e.empty()) {
      EXPECT_NE(e.find("triangles, more than"), std::string::npos) << e;
      return;
    }
    const Measure m = Grow(g);
    EXPECT_GT(m.triangles, 0);
    EXPECT_TRUE(std::isfinite(m.height) && std::isfinite(m.spread));
    EXPECT_LT(m.spread, 1000);
  };
  for (const PlantKind& k : PlantKinds()) {
    SpeciesParameters lows, highs;
    for (const ShapeParameter& p : k.shape()) {
      SCOPED_TRACE(std::string(k.name) + " " + ParameterPath(p));
      check(k.name, {{ParameterPath(p), p.low}});
      check(k.name, {{ParameterPath(p), p.high}});
      lows[ParameterPath(p)] = p.low;
      highs[ParameterPath(p)] = p.high;
    }
    SCOPED_TRACE(std::string(k.name) + " at every low, then every high");
    check(k.name, lows);
    check(k.name, highs);
  }
}

// Every kind at its defaults stays within the bound at every quality and
// level it takes; a species that would pass it is refused before growing,
// with the estimate.
TEST(TriangleBound, HoldsForEveryDefaultAndRefusesTheBushiest) {
  for (const PlantKind& k : PlantKinds()) {
    SCOPED_TRACE(k.name);
    EXPECT_LE(k.triangles(k.DefaultShape(), kMaxQuality, k.HasLevels() ? k.maxLevels : -1), kMaxPlantTriangles);
  }
  Garden g;
  g.species.push_back({.name = "thicket", .base = "fig", .parameters = {{"branches.count", 6}}});
  GardenPlant p = *NewPlant(g, "thicket");
  p.levels = 7;
  g.plants.push_back(p);
  EXPECT_EQ(ValidateGarden(g),
            "plants[0]: a thicket at quality 12 and levels 7 would draw about 447,897,504 triangles, more than "
            "16,000,000");
}

}  // namespace
