#include "plants/bush.h"

#include <gtest/gtest.h>

#include "plant_test.h"
#include "plants/tree.h"

namespace {

using namespace planttest;

using BushTest = PlantTest;

constexpr GLuint kRamo = 1, kFoglie = 2, kChioma = 3, kPlant = 4;

GLuint BuildBush(std::int32_t NumLevel) {
  GLuint Bush = 0;
  BushAdvancedFractal3D(Bush, MarkLeaf, MarkWood, MarkLeafMaterial, 12, NumLevel, 0.2f);
  return Bush;
}

// Draws: one discarded, then 13 per inner node (yaw, and per child the
// saved-seed pair, yaw and tilt) and one per tip (its yaw). Depth N has
// (3^N - 1) / 2 inner nodes and 3^N tips; only the inner nodes below the
// root call the segment.
TEST_F(BushTest, DrawsSegmentsAndCrownsFollowTheDepth) {
  struct Case {
    std::int32_t numLevel;
    std::uint64_t draws;
    int segments, crowns;
  };
  const Case cases[] = {
      {0, 2, 0, 1},           // 1 discarded + 1 tip; the root is the crown
      {1, 17, 0, 3},          // 1 + 13 root + 3 tips; the root has no segment
      {2, 1 + 52 + 9, 3, 9},  // 1 + 13 x (1 + 3) inner + 9 tips; 3 level-1 segments
      {4, 602, 39, 81},       // 1 + 13 x 40 inner + 81 tips; 3 + 9 + 27 segments
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "NumLevel " << c.numLevel);
    FreshStart();
    ASSERT_EQ(BuildBush(c.numLevel), kPlant);
    EXPECT_EQ(RandomDraws(), c.draws);
    const auto& plant = CapturedListCalls(kPlant);
    EXPECT_EQ(CallsTo(plant, kRamo), c.segments);
    EXPECT_EQ(CallsTo(plant, kChioma), c.crowns);
    EXPECT_EQ(Count(plant, "glBegin"), 0);  // only transforms and list calls
    // Standing one unit below the list's origin, inside one block.
    ASSERT_EQ(PlantBlocks(plant).size(), 1u);  // one branch system
    const long drop = Find(plant, "glTranslatef", {0});
    ASSERT_GE(drop, 0);
    EXPECT_EQ(plant[static_cast<std::size_t>(drop)].arg(1), -1);
    // Executed, every crown shows eight leaves (four passes of two); the
    // stacks come back.
    ExpectBalanced(kPlant);
    EXPECT_EQ(CapturedListExecutions(kFoglie), 8u * static_cast<unsigned>(c.crowns));
    // Each callback runs once, while its component list is compiled.
    EXPECT_EQ(RunsOf(kWood), 1);
    EXPECT_EQ(RunsOf(kLeaf), 1);
    EXPECT_EQ(RunsOf(kLeafMaterial), 1);
  }
}

TEST_F(BushTest, RecursionAnglesReplayTheSequenceInOrder) {
  BuildBush(1);
  // The discarded draw, the root's twist, then per branch the saved-seed
  // pair, heading and tilt, and the tip's twist.
  ResetRandom();
  SkipDraws(1);
  std::vector<double> yaws{NextAngle(180, 0)};
  std::vector<double> tilts;
  for (double b : {110.0, -130.0, -20.0}) {
    SkipDraws(2);
    yaws.push_back(NextAngle(40, b));
    tilts.push_back(NextAngle(20, 30));
    yaws.push_back(NextAngle(180, 0));
  }
  EXPECT_EQ(Rotations(kPlant, 0, 1, 0), yaws);
  EXPECT_EQ(Rotations(kPlant, 0, 0, 1), tilts);
}

TEST_F(BushTest, EachPlantContinuesTheSequenceOfThePlantsBeforeIt) {
  // Same calls in a fresh run: same bushes. A second bush in one run, or a
  // tree built first, gives a different bush.
  const auto yawsOf = [](GLuint list) { return Rotations(list, 0, 1, 0); };
  const GLuint first = BuildBush(3);
  const auto firstYaws = yawsOf(first);
  const GLuint second = BuildBush(3);
  EXPECT_NE(yawsOf(second), firstYaws);

  FreshStart();
  EXPECT_EQ(yawsOf(BuildBush(3)), firstYaws);

  FreshStart();
  GLuint tree = 0;
  TreeAdvancedFractal3D(tree, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 2, 0.2f);
  GLuint bush = 0;
  BushAdvancedFractal3D(bush, MarkLeaf, MarkWood, MarkLeafMaterial, 12, 3, 0.2f);
  EXPECT_NE(yawsOf(bush), firstYaws);
}

}  // namespace
