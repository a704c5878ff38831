// Yucca generator: draws and branching by depth, the level-dependent tilts,
// the rosette.
#include "plants/yucca.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plant_test.h"

namespace {

using namespace planttest;

using YuccaGenerator = PlantTest;

constexpr GLuint Ramo = 1, Foglie = 2, Chioma = 3, Fusto = 4, Plant = 5;

// Quality 12: the trunk's jittered foot makes 260 draws (2 x 10 bands x 13
// columns), then one is discarded; then the recursion's draws by depth: a
// three-way fork (levels 0 and 1) takes 13 (twist, and per branch the
// saved-seed pair, heading and tilt), a two-way fork (level 2) 9, a
// straight continuation (level 3 on) 4 (twist, pair, tilt), a rosette 1.
// Level 1 stretches its segment (glScalef(1, 2, 1)); levels 2 and deeper
// use it as it is. A negative depth gives a single rosette.
TEST_F(YuccaGenerator, BranchingByDepth) {
  struct Case {
    std::int32_t NumLevel;
    std::uint64_t draws;
    int trunks, stretched, segments, rosettes;
  };
  const Case cases[] = {
      {-2, 260 + 2, 0, 0, 0, 1},     // 1 discarded + 1 rosette
      {0, 260 + 2, 0, 0, 0, 1},      // the same
      {1, 260 + 17, 1, 0, 0, 3},     // 1 + 13 + 3 rosettes
      {2, 260 + 62, 1, 3, 3, 9},     // 1 + 13 + 3 x 13 + 9; 3 level-1 segments
      {3, 260 + 152, 1, 3, 12, 18},  // 1 + 13 + 39 + 9 x 9 + 18; 3 + 9 segments
      {4, 260 + 224, 1, 3, 30, 18},  // 1 + 13 + 39 + 81 + 18 x 4 + 18; 3 + 9 + 18
      {5, 260 + 296, 1, 3, 48, 18},  // one more level of 18 continuations: + 18 x 4; + 18
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.NumLevel);
    FreshStart();
    GLuint Dracena = 0;
    YuccaTypeAdvancedFractal3D(Dracena, MarkLeaf, MarkWood, MarkLeafMaterial, 12, c.NumLevel, 0.4f);
    ASSERT_EQ(Dracena, Plant);
    EXPECT_EQ(RandomDraws(), c.draws);
    EXPECT_EQ(CallsTo(Plant, Fusto), c.trunks);
    EXPECT_EQ(CallsTo(Plant, Ramo), c.segments);
    EXPECT_EQ(CallsTo(Plant, Chioma), c.rosettes);
    EXPECT_EQ(Count(Plant, "glScalef", {1, 2}), c.stretched);
    ExpectBalanced(Plant);
    // 24 leaves a rosette: 3 + 4 x 1 + 4 x 2 + 5 x 1 + 4 x 1.
    EXPECT_EQ(ExecutedLeaves().size(), 24u * static_cast<unsigned>(c.rosettes));
    // All callbacks run before the trunk's jitter draws: segment, leaf
    // material and model, trunk.
    ASSERT_EQ(Runs().size(), 4u);
    for (const MarkerRun& r : Runs()) EXPECT_EQ(r.draws, 0u);
  }
}

// Depth 4: tilts 30..50 on the forks of levels 0..2 (3 + 9 + 18), 8..12 on
// the eighteen straight continuations of level 3; headings only on forks.
TEST_F(YuccaGenerator, TiltsByLevel) {
  GLuint Dracena = 0;
  YuccaTypeAdvancedFractal3D(Dracena, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 4, 0.4f);
  int forks = 0, straight = 0;
  for (double t : Rotations(Plant, 0, 0, 1)) {
    if (t >= 30 && t < 50) ++forks;
    else if (t >= 8 && t < 12) ++straight;
    else ADD_FAILURE() << "tilt " << t;
  }
  EXPECT_EQ(forks, 30);     // 3 + 3 x 3 + 9 x 2
  EXPECT_EQ(straight, 18);  // one below each level-3 node
  // Twists: 1 + 3 + 9 + 18 inner activations and 18 rosettes; headings: 30.
  EXPECT_EQ(Rotations(Plant, 0, 1, 0).size(), 31u + 18u + 30u);  // the system itself adds none (turn 0)
  // Steps of 1 at levels 0 and 1, of 0.5 below; scale 0.7 down to level 2,
  // the straight continuations shrink by 0.85 only.
  EXPECT_EQ(Count(Plant, "glTranslatef", {0, 1}), 1 + 3);            // nodes at levels 0 and 1
  EXPECT_EQ(Count(Plant, "glTranslatef", {0, 0.5}), 9 + 18);         // nodes at levels 2 and 3
  EXPECT_EQ(Count(Plant, "glScalef", {0.7f, 0.7f}), 1 + 3 + 9);      // nodes at levels 0 to 2
  EXPECT_EQ(Count(Plant, "glScalef", {0.85f, 0.85f}), 18);           // nodes at level 3
}

// The rosette: a half segment, then 24 leaves in 20 passes climbing 0.01
// each from its top.
TEST_F(YuccaGenerator, Rosette) {
  GLuint Dracena = 0;
  YuccaTypeAdvancedFractal3D(Dracena, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 0, 0.4f);
  EXPECT_EQ(CallsTo(Chioma, Ramo), 1);  // the half segment
  EXPECT_EQ(CallsTo(Chioma, Foglie), 24);  // A 3 + B 4 x 1 + C 4 x 2 + D 5 x 1 + E 4 x 1
  EXPECT_EQ(Count(Chioma, "glTranslatef", {0, 0.01f}), 20);  // passes: 3 + 4 + 4 + 5 + 4
  // Tips: 255 (A), 240 (B), 220 and 195 (C), 175 (D), 155 (E); C's second
  // leaf, D and E flipped about z.
  auto tips = Rotations(Chioma, 1, 0, 0);
  std::sort(tips.begin(), tips.end());
  std::vector<double> expected;
  expected.insert(expected.end(), 4, 155);
  expected.insert(expected.end(), 5, 175);
  expected.insert(expected.end(), 4, 195);
  expected.insert(expected.end(), 4, 220);
  expected.insert(expected.end(), 4, 240);
  expected.insert(expected.end(), 3, 255);
  EXPECT_EQ(tips, expected);
  EXPECT_EQ(Rotations(Chioma, 0, 0, 1), std::vector<double>(13, 180));  // C 4 + D 5 + E 4
  ExpectBalanced(Chioma);
  EXPECT_EQ(ExecutedLeaves().size(), 24u);
  // The short segment's sphere (its bands first) sits on its top at 0.5.
  ExecuteCapturedList(Ramo);
  const CapturedPrimitive& lastBand = CapturedPrimitives()[11];
  for (std::size_t i = 0; i < lastBand.first + lastBand.count; ++i) {
    const CapturedVertex& v = CapturedVertices()[i];
    EXPECT_NEAR(std::hypot(v.x, v.y - 0.5, v.z), 0.057, 1e-6);
  }
  EXPECT_EQ(Count(Fusto, "glBegin"), 12 + 10);  // the trunk's joint sphere (Quality bands) and ten mesh bands
}

}  // namespace
