// Levels of detail: lighter bodies recorded under the same ids keep every
// transform and every list call of level 0, keep only vertices level 0 has,
// never touch the random sequence, and level 0 recorded again is level 0.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "plant_test.h"
#include "plants/plants.h"

namespace planttest {
namespace {

// Every list the capture holds, with its recorded calls.
std::map<GLuint, std::vector<CapturedCall>> AllLists() {
  std::map<GLuint, std::vector<CapturedCall>> lists;
  for (GLuint id = 1; id < 10000; ++id)
    if (CapturedListExists(id)) lists[id] = CapturedListCalls(id);
  return lists;
}

// The calls that place things: matrix operations, attribute pushes and
// list calls. A lighter body may change everything else (its geometry).
std::vector<CapturedCall> Placement(const std::vector<CapturedCall>& calls) {
  static const std::set<std::string_view> kPlacing = {"glPushMatrix", "glPopMatrix", "glTranslatef", "glRotatef",
                                                      "glScalef",     "glCallList",  "glPushAttrib", "glPopAttrib",
                                                      "glLoadIdentity", "glMultMatrixf"};
  std::vector<CapturedCall> out;
  for (const CapturedCall& c : calls)
    if (kPlacing.count(c.name)) out.push_back(c);
  return out;
}

std::uint64_t Triangles(GLuint list) {
  ExecuteCapturedList(list);
  std::uint64_t n = 0;
  for (const CapturedPrimitive& p : CapturedPrimitives()) n += TrianglesFor(p.mode, p.count);
  return n;
}

struct GeneratorCase {
  const char* name;
  std::function<void(GLuint&)> build;
};

const std::vector<GeneratorCase>& Generators() {
  static const std::vector<GeneratorCase> cases = {
      {"bush", [](GLuint& id) { BushAdvancedFractal3D(id, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 3, 0.2f); }},
      {"tree", [](GLuint& id) { TreeAdvancedFractal3D(id, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 3, 0.2f); }},
      {"tree2", [](GLuint& id) { Tree2AdvancedFractal3D(id, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 3, 0.4f); }},
      {"palm", [](GLuint& id) { PalmAdvancedFractal3D(id, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 4, 0.2f); }},
      {"yucca", [](GLuint& id) { YuccaTypeAdvancedFractal3D(id, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 3, 0.4f); }},
      {"mangrove",
       [](GLuint& id) { MangroveTypeAdvancedFractal3D(id, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 3, 0.4f); }},
      {"cane", [](GLuint& id) { CaneAdvancedFractal3D(id, MarkLeaf, MarkWood, MarkLeafMaterial, 8, 6, 0.2f); }},
      {"grass", [](GLuint& id) { GrassAdvancedFractal3D(id, MarkWood, MarkWood, MarkLeafMaterial, 6, 1, 2); }},
      {"radix", [](GLuint& id) { RadixAdvancedFractal3D(id, MarkWood, 15, 12, 3, 0.4f); }},
  };
  return cases;
}

// At every level each list places what it places exactly as at level 0
// (the plant lists are not recorded again at all), each lighter level
// draws fewer triangles, the random sequence is where it was, and level 0
// recorded again gives back every list call for call.
TEST_F(PlantTest, LighterLevelsKeepTheSkeleton) {
  for (const GeneratorCase& g : Generators()) {
    SCOPED_TRACE(g.name);
    FreshStart();
    GLuint plant = 0;
    g.build(plant);
    const auto level0 = AllLists();
    const RandomState random = SaveRandom();
    std::uint64_t previous = Triangles(plant);
    for (std::int32_t level : {1, 2}) {
      SCOPED_TRACE(level);
      RecordDetailLevel(level);
      EXPECT_EQ(RecordedDetailLevel(), level);
      EXPECT_EQ(DetailLevel(), 0) << "the level applies only while bodies are recorded";
      const auto lighter = AllLists();
      ASSERT_EQ(lighter.size(), level0.size());
      for (const auto& [id, calls] : level0) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(SameCalls(Placement(lighter.at(id)), Placement(calls)));
      }
      EXPECT_TRUE(SameCalls(lighter.at(plant), level0.at(plant)));
      EXPECT_EQ(RandomDraws(), random.draws);
      EXPECT_EQ(SaveRandom().mt, random.mt);
      const std::uint64_t triangles = Triangles(plant);
      EXPECT_LT(triangles, previous);
      previous = triangles;
    }
    RecordDetailLevel(0);
    for (const auto& [id, calls] : AllLists()) EXPECT_TRUE(SameCalls(calls, level0.at(id))) << id;
  }
}

// A lighter tube keeps a subset of level 0's vertices: the same rings (the
// jittered or pointed foot included) at fewer edges and columns, with the
// seam closed. The trunk makes its jitter draws again while it is recorded
// and leaves the sequence as it found it.
TEST_F(PlantTest, LighterTubesKeepOnlyLevelZeroVertices) {
  struct Case {
    const char* name;
    bool trunk;
    MeshRow row;
  };
  for (const Case& c : {Case{"tree trunk", true, MeshRow::Tree}, Case{"mangrove trunk", true, MeshRow::Mangrove},
                        Case{"palm segment", false, MeshRow::Palm}, Case{"cane segment", false, MeshRow::Cane}}) {
    SCOPED_TRACE(c.name);
    FreshStart();
    const bool trunk = c.trunk;
    const MeshRow row = c.row;
    const GLuint tube = CompileComponent("tube", [=] {
      if (trunk)
        CilindroMorph(row, 0, 0, 0, 10, 12, 0.06f, 1, 0.2f);
      else
        CilindroMorph2(row, 0, 0, 0, 10, 12, 0.06f, 1, 0.2f);
    });
    using Point = std::tuple<float, float, float>;
    auto executed = [&] {
      ExecuteCapturedList(tube);
      std::set<Point> points;
      for (const CapturedVertex& v : CapturedVertices()) points.insert({v.x, v.y, v.z});
      return points;
    };
    const std::set<Point> level0 = executed();
    const std::uint64_t draws = RandomDraws();
    for (std::int32_t level : {1, 2}) {
      SCOPED_TRACE(level);
      RecordDetailLevel(level);
      EXPECT_EQ(RandomDraws(), draws);
      const std::set<Point> lighter = executed();
      EXPECT_LT(lighter.size(), level0.size() / 2);
      for (const Point& p : lighter) EXPECT_TRUE(level0.count(p)) << std::get<0>(p) << " " << std::get<1>(p);
      // The base ring and the top ring are both there, and the base ring is
      // level 0's at every kept column.
      auto ends = [](const std::set<Point>& points) {
        std::set<float> heights;
        for (const Point& p : points) heights.insert(std::get<2>(p));
        return std::pair{*heights.begin(), *heights.rbegin()};
      };
      EXPECT_EQ(ends(lighter), ends(level0));
      const float base = ends(level0).first;
      auto ring = [base](const std::set<Point>& points) {
        std::size_t n = 0;
        for (const Point& p : points) n += std::get<2>(p) == base ? 1 : 0;
        return n;
      };
      EXPECT_GE(ring(lighter), std::min<std::size_t>(3, ring(level0))) << "a pointed foot is one point";
    }
  }
}

// Leaves and joint spheres take fewer steps over the same extent.
TEST(DetailSteps, HalveThenQuarterWithinBounds) {
  FreshStart();
  std::map<std::int32_t, std::array<std::int32_t, 3>> seen;
  const GLuint list = CompileComponent("steps", [&seen] {
    for (std::int32_t steps : {1, 3, 8, 12, 16, 32}) seen[steps][static_cast<std::size_t>(DetailLevel())] = DetailSteps(steps);
  });
  (void)list;
  RecordDetailLevel(1);
  RecordDetailLevel(2);
  const std::map<std::int32_t, std::array<std::int32_t, 3>> expected = {
      {1, {1, 1, 1}}, {3, {3, 2, 2}}, {8, {8, 4, 2}}, {12, {12, 6, 3}}, {16, {16, 8, 4}}, {32, {32, 16, 4}}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace planttest
