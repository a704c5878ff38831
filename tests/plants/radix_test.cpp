// Root generator: draws, segments, angles and the frame of the root list.
#include "plants/radix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plant_test.h"

namespace {

using namespace planttest;

using RadixGenerator = PlantTest;

// Draws by depth: one discarded, then 17 per activation above the ends
// (twist, and per root the saved-seed pair, heading and tilt); depth N has
// (4^N - 1) / 3 of them, the ends draw nothing. Segments only from level 1
// on. A negative depth ends at once, like depth 0.
TEST_F(RadixGenerator, DrawsAndSegmentsByDepth) {
  struct Case {
    std::int32_t NumLevel;
    std::uint64_t draws;
    std::uint64_t segments;
  };
  const Case cases[] = {
      {-1, 1, 0},    // the discarded draw only
      {0, 1, 0},     // the same
      {1, 18, 0},    // 1 + 17
      {2, 86, 4},    // 1 + 17 x 5; 4 level-1 segments
      {3, 358, 20},  // 1 + 17 x 21; 4 + 16 segments
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.NumLevel);
    FreshStart();
    GLuint Radix = 0;
    RadixAdvancedFractal3D(Radix, MarkWood, 15, 12, c.NumLevel, 0.2f);
    EXPECT_EQ(RandomDraws(), c.draws);
    // Segment list first, then the root list.
    ASSERT_EQ(Radix, 2u);
    const GLuint Ramo = 1;
    EXPECT_EQ(static_cast<std::uint64_t>(CallsTo(Radix, Ramo)), c.segments);
    ExpectBalanced(Radix);
    EXPECT_EQ(CapturedListExecutions(Ramo), c.segments);
    // The material runs once, while the segment is compiled, before any draw.
    ASSERT_EQ(Runs().size(), 1u);
    EXPECT_EQ(Runs()[0].draws, 0u);
    EXPECT_EQ(Count(Ramo, kWood), 1);
    EXPECT_EQ(Count(Radix, kWood), 0);
  }
}

// With no depth the root list holds only its frame.
TEST_F(RadixGenerator, DepthZeroIsOnlyTheFrame) {
  GLuint Radix = 0;
  RadixAdvancedFractal3D(Radix, MarkWood, 15, 12, 0, 0.2f);
  std::vector<std::string> names;
  for (const CapturedCall& c : CapturedListCalls(Radix)) names.emplace_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"glPushMatrix", "glPushAttrib", "glRotatef",
                                             "glTranslatef", "glPopAttrib", "glPopMatrix"}));
  const auto turn = Rotations(Radix, 1, 0, 0);
  ASSERT_EQ(turn.size(), 1u);
  EXPECT_EQ(turn[0], 180);
}

// NumLevel 1: the draws replayed in order — discarded, twist, then per root
// the pair, the heading (110, 225, 290, 365) and the tilt (Angle + 0..20).
TEST_F(RadixGenerator, AnglesFollowTheDrawOrder) {
  GLuint Radix = 0;
  RadixAdvancedFractal3D(Radix, MarkWood, 15, 12, 1, 0.2f);
  ResetRandom();
  SkipDraws(1);
  const double twist = NextAngle(180, 0);
  const auto yaws = Rotations(Radix, 0, 1, 0);
  const auto tilts = Rotations(Radix, 0, 0, 1);
  ASSERT_EQ(yaws.size(), 5u);   // the twist and four headings
  ASSERT_EQ(tilts.size(), 4u);  // one per root
  EXPECT_EQ(yaws[0], twist);
  const double headings[4] = {110, 225, 290, 365};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    SkipDraws(2);
    const double heading = NextAngle(40, headings[i]);
    const double tilt = NextAngle(20, 15);
    EXPECT_EQ(yaws[static_cast<std::size_t>(i) + 1], heading);
    EXPECT_EQ(tilts[static_cast<std::size_t>(i)], tilt);
  }
}

// The tilt range follows Angle.
TEST_F(RadixGenerator, TiltsFollowAngle) {
  for (std::int32_t A : {0, 15, -40}) {
    SCOPED_TRACE(A);
    FreshStart();
    GLuint Radix = 0;
    RadixAdvancedFractal3D(Radix, MarkWood, A, 6, 3, 1);
    const auto tilts = Rotations(Radix, 0, 0, 1);
    ASSERT_EQ(tilts.size(), 84u);  // four per activation at levels 0..2: 4 x (1 + 4 + 16)
    for (double t : tilts) {
      EXPECT_GE(t, A);
      EXPECT_LT(t, A + 20);
    }
  }
}

}  // namespace
