#include "plants/tree.h"

#include <gtest/gtest.h>

#include "plant_test.h"

namespace {

using namespace planttest;

using TreeTest = PlantTest;

// A fresh capture names lists from 1, in compile order.
constexpr GLuint kRamo = 1, kFoglie = 2, kChioma = 3, kFusto = 4, kPlant = 5;

GLuint BuildTree(std::int32_t Quality, std::int32_t NumLevel) {
  GLuint Tree = 0;
  TreeAdvancedFractal3D(Tree, MarkLeaf, MarkWood, MarkLeafMaterial, Quality, NumLevel, 0.2f);
  return Tree;
}

// Draws: the trunk's jittered foot 2 x 10 bands x (Quality + 1) columns,
// one discarded, then per recursion 13 per inner node and 1 per tip: depth
// N has (3^N - 1) / 2 inner nodes and 3^N tips. The main system stands on
// the trunk and calls the segment below its root; the upper one calls it
// at every inner node.
TEST_F(TreeTest, DrawsAndListCallsFollowTheDepth) {
  struct Case {
    std::int32_t quality, numLevel;
    std::uint64_t draws;
    int ramo1, chioma1, ramo2, chioma2;  // per recursion: main, then the upper one
  };
  const Case cases[] = {
      // 260 + 1 + 2 x (13 x 40 + 81); segments 3 + 9 + 27, then 1 + 3 + 9 + 27
      {12, 4, 260 + 1 + 601 + 601, 39, 81, 40, 81},
      // 260 + 1 + 2 x 1 tip; each root is a crown
      {12, 0, 260 + 1 + 1 + 1, 0, 1, 0, 1},
      // 20 x 9 + 1 + 2 x (13 x 4 + 9); segments 3, then 1 + 3
      {8, 2, 180 + 1 + 61 + 61, 3, 9, 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Quality " << c.quality << " NumLevel " << c.numLevel);
    FreshStart();
    ASSERT_EQ(BuildTree(c.quality, c.numLevel), kPlant);
    EXPECT_EQ(RandomDraws(), c.draws);
    const auto blocks = PlantBlocks(kPlant);
    ASSERT_EQ(blocks.size(), 2u);  // the main and the upper branch system
    EXPECT_EQ(CallsTo(blocks[0], kFusto), c.numLevel > 0 ? 1 : 0);  // the main root's segment
    EXPECT_EQ(CallsTo(blocks[0], kRamo), c.ramo1);
    EXPECT_EQ(CallsTo(blocks[0], kChioma), c.chioma1);
    EXPECT_EQ(CallsTo(blocks[1], kFusto), 0);  // the upper system stands on the trunk
    EXPECT_EQ(CallsTo(blocks[1], kRamo), c.ramo2);
    EXPECT_EQ(CallsTo(blocks[1], kChioma), c.chioma2);
    // The plant list holds only transforms and list calls.
    EXPECT_EQ(Count(kPlant, "glBegin"), 0);  // no geometry of its own
  }
}

TEST_F(TreeTest, ComponentListsRecordTheCallbacksOnceEach) {
  BuildTree(12, 2);
  EXPECT_EQ(RunsOf(kWood), 2);  // segment and trunk
  EXPECT_EQ(RunsOf(kLeafMaterial), 1);  // the leaf list
  EXPECT_EQ(RunsOf(kLeaf), 1);
  // Wood lists begin with the material; the leaf list calls the model
  // between the thin-geometry bracket's culling switch-off and switch-on.
  EXPECT_EQ(Find(kRamo, kWood), 0);
  EXPECT_EQ(Find(kFusto, kWood), 0);
  EXPECT_EQ(Find(kFoglie, kLeafMaterial), 0);
  const long model = Find(kFoglie, kLeaf);
  EXPECT_LT(Find(kFoglie, "glDisable", {GL_CULL_FACE}), model);
  EXPECT_GT(Find(kFoglie, "glEnable", {GL_CULL_FACE}), model);
  // The crown: a segment and eight leaf clusters (four passes of two)
  // tipped 230° and 240°.
  EXPECT_EQ(CallsTo(kChioma, kRamo), 1);
  EXPECT_EQ(CallsTo(kChioma, kFoglie), 8);
  EXPECT_EQ(Rotations(kChioma, 1, 0, 0), (std::vector<double>{230, 240, 230, 240, 230, 240, 230, 240}));
  // The trunk's mesh is recorded in its list (ten bands, no joint sphere),
  // the plant list only calls it.
  EXPECT_EQ(Count(kFusto, "glBegin"), 10);
}

TEST_F(TreeTest, RecursionAnglesReplayTheSequenceInOrder) {
  BuildTree(12, 1);
  // Replay: the trunk's 260 draws and the discarded one, then the root's
  // yaw and, per child, the saved-seed pair, yaw and lean; each child is a
  // tip with one yaw.
  ResetRandom();
  SkipDraws(261);
  std::vector<double> yaws{NextAngle(180, 0)};
  std::vector<double> leans;
  for (double b : {110.0, -130.0, -20.0}) {
    SkipDraws(2);
    yaws.push_back(NextAngle(40, b));
    leans.push_back(NextAngle(20, 30));
    yaws.push_back(NextAngle(180, 0));
  }
  const auto blocks = PlantBlocks(kPlant);
  ASSERT_EQ(blocks.size(), 2u);  // the main and the upper branch system
  EXPECT_EQ(Rotations(blocks[0], 0, 1, 0), yaws);
  EXPECT_EQ(Rotations(blocks[0], 0, 0, 1), leans);
  // The upper system starts turned 45° and continues the sequence.
  const auto upper = Rotations(blocks[1], 0, 1, 0);
  ASSERT_FALSE(upper.empty());
  EXPECT_EQ(upper[0], 45);
  EXPECT_EQ(upper[1], NextAngle(180, 0));
}

TEST_F(TreeTest, PlantListLeavesTheStacksAsItFoundThem) {
  const GLuint tree = BuildTree(6, 3);
  EXPECT_EQ(CapturedStackDepth(GL_MODELVIEW), 1);
  EXPECT_EQ(CapturedAttribStackDepth(), 0);
  ExpectBalanced(tree);
  // 3^3 = 27 crowns per recursion, eight leaves each.
  EXPECT_EQ(CapturedListExecutions(kChioma), 54u);   // 2 x 27
  EXPECT_EQ(CapturedListExecutions(kFoglie), 432u);  // 54 x 8
}

TEST_F(TreeTest, SameArgumentsGiveTheSameTreeOnlyInAFreshRun) {
  const GLuint first = BuildTree(12, 3);
  const auto firstLog = CapturedListCalls(first);
  const auto firstTrunk = CapturedListCalls(kFusto);
  const GLuint second = BuildTree(12, 3);
  // (compared by angles: the second tree's list ids differ anyway)
  EXPECT_NE(Rotations(second, 0, 1, 0), Rotations(firstLog, 0, 1, 0));
  EXPECT_FALSE(SameCalls(second - 1, firstTrunk)) << "the second trunk's foot differs";

  FreshStart();
  const GLuint again = BuildTree(12, 3);
  EXPECT_TRUE(SameCalls(again, firstLog));
  EXPECT_TRUE(SameCalls(kFusto, firstTrunk));
}

TEST_F(TreeTest, NegativeDepthBuildsTheSameTipsAsDepthZero) {
  const GLuint tree = BuildTree(12, -2);
  EXPECT_EQ(RandomDraws(), 263u);  // 260 trunk + 1 discarded + 2 recursions x 1 tip
  EXPECT_EQ(CallsTo(tree, kChioma), 2);  // one crown per recursion
}

}  // namespace
