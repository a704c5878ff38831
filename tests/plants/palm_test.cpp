// Palm generator: draws, the stem, the crown's 27 leaves and the angles.
#include "plants/palm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plant_test.h"

namespace {

using namespace planttest;

using PalmGenerator = PlantTest;

constexpr GLuint Ramo = 1, Foglie = 2, Chioma = 3, Fusto = 4, Plant = 5;

// Draws: one discarded, 4 per stem node (twist, saved-seed pair, bend) and
// 1 for the crown's turn: 4N + 2 (the palm's trunk has no jitter). The
// trunk once below N - 1 segments, then the crown. A negative depth is
// taken as 0 (the crown alone) instead of never ending.
TEST_F(PalmGenerator, StemByDepth) {
  struct Case {
    std::int32_t NumLevel;
    std::uint64_t draws;
    int trunks, segments;
  };
  const Case cases[] = {
      {-3, 2, 0, 0},  // discarded + the crown's turn
      {0, 2, 0, 0},   // the same
      {1, 6, 1, 0},   // 4 x 1 + 2; the trunk carries the crown
      {4, 18, 1, 3},  // 4 x 4 + 2; the trunk and 3 segments
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.NumLevel);
    FreshStart();
    GLuint Palma = 0;
    PalmAdvancedFractal3D(Palma, MarkLeaf, MarkWood, MarkLeafMaterial, 12, c.NumLevel, 0.2f);
    ASSERT_EQ(Palma, Plant);
    EXPECT_EQ(RandomDraws(), c.draws);
    EXPECT_EQ(CallsTo(Plant, Fusto), c.trunks);
    EXPECT_EQ(CallsTo(Plant, Ramo), c.segments);
    EXPECT_EQ(CallsTo(Plant, Chioma), 1);  // the one tip
    ExpectBalanced(Plant);
    EXPECT_EQ(ExecutedLeaves().size(), 27u);  // whorls of 3 x 1, 4 x 1 and 5 x 4 leaves
    // Material twice (segment, trunk), leaf material and model once; all
    // before any draw.
    ASSERT_EQ(Runs().size(), 4u);
    for (const MarkerRun& r : Runs()) EXPECT_EQ(r.draws, 0u);
  }
}

// Component lists: each segment carries its joint sphere (Quality bands)
// over the ten mesh bands; the crown is one segment and 27 leaves.
TEST_F(PalmGenerator, ComponentLists) {
  GLuint Palma = 0;
  PalmAdvancedFractal3D(Palma, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 2, 0.2f);
  EXPECT_EQ(Count(Ramo, "glBegin"), 12 + 10);
  EXPECT_EQ(Count(Fusto, "glBegin"), 12 + 10);
  EXPECT_EQ(Count(Ramo, kWood), 1);  // one material per list
  EXPECT_EQ(Count(Fusto, kWood), 1);
  EXPECT_EQ(Count(Foglie, kLeafMaterial), 1);
  EXPECT_EQ(CallsTo(Chioma, Ramo), 1);  // the crown stands on one segment
  EXPECT_EQ(CallsTo(Chioma, Foglie), 27);  // 3 x 1 + 4 x 1 + 5 x 4
  // Three whorls of 3, 4 and 5 passes, each climbing 0.111.
  EXPECT_EQ(Count(Chioma, "glTranslatef", {0, 0.111f}), 12);
  // Tips: 255 for whorl A, 240 for B, 220/195/175/155 for C, the last three
  // of C flipped about z.
  auto tips = Rotations(Chioma, 1, 0, 0);
  std::sort(tips.begin(), tips.end());
  std::vector<double> expected;
  for (double tip : {155, 175, 195, 220}) expected.insert(expected.end(), 5, tip);
  expected.insert(expected.end(), 4, 240);
  expected.insert(expected.end(), 3, 255);
  EXPECT_EQ(tips, expected);
  EXPECT_EQ(Rotations(Chioma, 0, 0, 1), std::vector<double>(15, 180));  // 3 flipped x 5 passes
  ExpectBalanced(Chioma);
  // The joint sphere (its bands first) is centred on the segment's top.
  ExecuteCapturedList(Ramo);
  const CapturedPrimitive& lastBand = CapturedPrimitives()[11];
  for (std::size_t i = 0; i < lastBand.first + lastBand.count; ++i) {
    const CapturedVertex& v = CapturedVertices()[i];
    EXPECT_NEAR(std::hypot(v.x, v.y - 1, v.z), 0.057, 1e-6);
  }
}

// NumLevel 1, replayed: discarded draw, twist, pair, bend 15..35, crown twist.
TEST_F(PalmGenerator, AnglesFollowTheDrawOrder) {
  GLuint Palma = 0;
  PalmAdvancedFractal3D(Palma, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 1, 0.2f);
  ResetRandom();
  SkipDraws(1);
  const double twist = NextAngle(180, 0);
  SkipDraws(2);
  const double bend = NextAngle(20, 15);
  const double crownTwist = NextAngle(180, 0);
  EXPECT_EQ(Rotations(Plant, 0, 1, 0), (std::vector<double>{twist, crownTwist}));
  EXPECT_EQ(Rotations(Plant, 0, 0, 1), (std::vector<double>{bend}));
}

}  // namespace
