#include "plants/tree2.h"

#include <gtest/gtest.h>

#include "plant_test.h"

namespace {

using namespace planttest;

using Tree2Test = PlantTest;

constexpr GLuint kRamo = 1, kFoglie = 2, kChioma = 3, kFusto = 4, kPlant = 5;

GLuint BuildTree2(std::int32_t NumLevel) {
  GLuint Tree = 0;
  Tree2AdvancedFractal3D(Tree, MarkLeaf, MarkWood, MarkLeafMaterial, 12, NumLevel, 0.4f);
  return Tree;
}

// Each inner node draws its split test K = Random(NumLevel - 1) + 1, which
// lies in 1..max(1, NumLevel - 1); it splits when K > Level. A split takes
// 14 draws (test, yaw, and per child the saved-seed pair, yaw and lean), a
// single continuation 6 (test, yaw, pair, yaw, lean), a tip 1. The trunk's
// foot draws 260 (2 x 10 bands x 13 columns), then one is discarded, then
// the three systems draw in turn.
TEST_F(Tree2Test, ShallowTreesHaveAFixedShape) {
  // Depth 1: the root always splits. Depth 2: the root splits, the three
  // level-1 nodes continue as single segments (K is always 1).
  struct Case {
    std::int32_t numLevel;
    std::uint64_t draws;
    int crowns;  // per block
    int fusto;   // in the first block
    int ramo[3];
  };
  const Case cases[] = {
      // each system is one tip
      {0, 260 + 1 + 3 * 1, 1, 0, {0, 0, 0}},
      // each system: a split root and 3 tips; the root's segment is the
      // trunk in the first block and Ramo in the others
      {1, 260 + 1 + 3 * 17, 3, 1, {0, 1, 1}},
      // each system: a split root, 3 singles on Ramo, 3 tips
      {2, 260 + 1 + 3 * (14 + 3 * 6 + 3), 3, 1, {3, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "NumLevel " << c.numLevel);
    FreshStart();
    ASSERT_EQ(BuildTree2(c.numLevel), kPlant);
    EXPECT_EQ(RandomDraws(), c.draws);
    const auto blocks = PlantBlocks(kPlant);
    ASSERT_EQ(blocks.size(), 3u);  // the lowest and the two upper branch systems
    for (std::size_t b = 0; b < 3; ++b) {
      EXPECT_EQ(CallsTo(blocks[b], kChioma), c.crowns) << "block " << b;
      EXPECT_EQ(CallsTo(blocks[b], kRamo), c.ramo[b]) << "block " << b;
      EXPECT_EQ(CallsTo(blocks[b], kFusto), b == 0 ? c.fusto : 0) << "block " << b;
    }
  }
}

TEST_F(Tree2Test, SplitAndSingleNodesDrawInOrder) {
  BuildTree2(2);
  ResetRandom();
  SkipDraws(261);
  // Root: split test, yaw; per child: pair, yaw, lean, then the single
  // node below it: split test, yaw, pair, yaw about −130, lean, tip yaw.
  std::vector<double> yaws, leans;
  SkipDraws(1);
  yaws.push_back(NextAngle(180, 0));
  for (double b : {110.0, -130.0, -20.0}) {
    SkipDraws(2);
    yaws.push_back(NextAngle(40, b));
    leans.push_back(NextAngle(20, 30));
    SkipDraws(1);
    yaws.push_back(NextAngle(180, 0));
    SkipDraws(2);
    yaws.push_back(NextAngle(40, -130));
    leans.push_back(NextAngle(20, 30));
    yaws.push_back(NextAngle(180, 0));
  }
  const auto blocks = PlantBlocks(kPlant);
  ASSERT_EQ(blocks.size(), 3u);  // the lowest and the two upper branch systems
  EXPECT_EQ(Rotations(blocks[0], 0, 1, 0), yaws);
  EXPECT_EQ(Rotations(blocks[0], 0, 0, 1), leans);
}

TEST_F(Tree2Test, DeepTreeDrawsMatchItsSplits) {
  BuildTree2(4);
  std::uint64_t draws = 261;  // the trunk's foot and the discarded draw
  for (const auto& block : PlantBlocks(kPlant)) {
    // Every inner node scales its children by 0.7 (the systems' own scales
    // are 0.8 and 0.6) and every child leans once.
    const int nodes = Count(block, "glScalef", {0.7f});
    const int children = static_cast<int>(Rotations(block, 0, 0, 1).size());
    const int tips = CallsTo(block, kChioma);
    const int splits = (children - nodes) / 2;
    const int singles = nodes - splits;
    EXPECT_EQ(children + 1, nodes + tips);
    EXPECT_EQ(CallsTo(block, kRamo) + CallsTo(block, kFusto), nodes);
    // K <= 3: level 3 never splits, so 3 (only the root splits) to 27
    // (levels 0 to 2 all split) tips.
    EXPECT_GE(tips, 3);
    EXPECT_LE(tips, 27);
    draws += static_cast<std::uint64_t>(14 * splits + 6 * singles + tips);
  }
  EXPECT_EQ(RandomDraws(), draws);
}

TEST_F(Tree2Test, SegmentCarriesAJointSphereAndLeavesHangLower) {
  const GLuint tree = BuildTree2(3);
  EXPECT_EQ(Find(kRamo, kWood), 0);
  const long turn = Find(kRamo, "glRotatef", {-90});
  const long sphere = Find(kRamo, "glBegin", {GL_TRIANGLE_STRIP});
  ASSERT_GE(turn, 0);
  EXPECT_LT(sphere, turn);
  EXPECT_EQ(Count(kFusto, "glBegin"), 10);  // ten mesh bands, no sphere on the trunk

  const auto& leaves = CapturedListCalls(kFoglie);
  const long drop = Find(leaves, "glTranslatef", {0});
  ASSERT_GE(drop, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(leaves[static_cast<std::size_t>(drop)].arg(1)), -0.35f);
  EXPECT_LT(drop, Find(leaves, kLeaf));
  EXPECT_EQ(Rotations(kChioma, 1, 0, 0), (std::vector<double>{50, 60, 50, 60, 50, 60, 50, 60}));

  ExpectBalanced(tree);
  EXPECT_EQ(RunsOf(kLeaf), 1);  // recorded once into the leaf list, however often it is called
}

}  // namespace
