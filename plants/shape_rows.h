// The parameter rows the generators' tables are made of. Generators that
// share a part (a trunk, forks, stacked systems, a crown, a stem) share its
// rows, each table taking the rows of the parts it has and, where its own
// constant differs, the row with its own default (WithDefault).
#pragma once

#include "plants/shape.h"

// Returns a copy of a shared row with only its default replaced, so the row's group, name, range
// and field stay as they are. `p` arrives by value, so the shared constant is never changed. The
// new default is expected to lie inside [low, high]; for example, the pine's
// WithDefault(kSystemCount, 3) lies within 1..4.
constexpr ShapeParameter WithDefault(ShapeParameter p, float standard) {
  p.standard = standard;
  return p;
}

// The trunk.
inline constexpr ShapeParameter kTrunkHeight{"trunk", "height", "length of the trunk, the lowest segment", 0.2f, 5, 1,
                                             false, &PlantShape::trunkHeight};
// The trunk's radius, height and flare become the trunk segment's R, H and Widening in both tree
// generators.
inline constexpr ShapeParameter kTrunkRadius{"trunk", "radius", "radius of the trunk at its top", 0.01f, 0.5f, 0.06f,
                                             false, &PlantShape::trunkRadius};
// A multiplier on the trunk mesh's own widening: 1 keeps the mesh's flare, 0 scales it away and 4
// makes it four times as strong.
inline constexpr ShapeParameter kTrunkFlare{"trunk", "flare",
                                            "how much the trunk widens towards its foot, against the default", 0, 4,
                                            1, false, &PlantShape::trunkFlare};

// Forks.
inline constexpr ShapeParameter kBranchCount{"branches", "count", "branches growing from each fork", 1, 6, 3, true,
                                             &PlantShape::branchCount};
// Added on top of each child's fixed heading as Random · spread. With the default 40, the child
// headed 110° lands between 110° and 150°.
inline constexpr ShapeParameter kBranchTurnSpread{"branches", "turn_spread",
                                                  "random extra turn of each branch about its parent, degrees", 0,
                                                  180, 40, false, &PlantShape::branchTurnSpread};
// The fixed part of the lean, to which the tilt spread is added. The defaults 30 and 20 lean each
// child from 30° to 50° about z.
inline constexpr ShapeParameter kBranchTilt{"branches", "tilt", "lean of each branch away from its parent, degrees",
                                            0, 90, 30, false, &PlantShape::branchTilt};
inline constexpr ShapeParameter kBranchTiltSpread{"branches", "tilt_spread", "random extra lean of each branch, degrees",
                                                  0, 90, 20, false, &PlantShape::branchTiltSpread};
// Used for every node's twist and every tip's twist, as Random · twist about y. 360 allows any
// turn and 0 makes the turn always 0.
inline constexpr ShapeParameter kBranchTwist{"branches", "twist", "random turn of each fork about its own axis, degrees",
                                             0, 360, 180, false, &PlantShape::branchTwist};
// Scales each node's whole frame, so sizes compound level by level: at 0.7, the fourth level is
// 0.7³ ≈ 0.34 the size of the first. The high bound 0.95 keeps every level smaller than its
// parent.
inline constexpr ShapeParameter kBranchRatio{"branches", "ratio", "size of a branch against its parent's", 0.3f,
                                             0.95f, 0.7f, false, &PlantShape::branchRatio};
// The distance each non-root node climbs and the height of the Ramo mesh. It is also the length
// passed to the crown, and in the pine it sets the joint sphere's height.
inline constexpr ShapeParameter kBranchLength{"branches", "length", "length of a branch segment", 0.2f, 4, 1, false,
                                              &PlantShape::branchLength};
// In the pine the joint sphere's radius follows this one: a radius of 0.12 gives 0.057 · 2 =
// 0.114.
inline constexpr ShapeParameter kBranchRadius{"branches", "radius", "radius of a branch segment at its top", 0.005f,
                                              0.5f, 0.06f, false, &PlantShape::branchRadius};
// A multiplier on the segment mesh's own widening, as the trunk's flare is for the trunk.
inline constexpr ShapeParameter kBranchTaper{"branches", "taper",
                                             "how much a segment widens towards its base, against the default", 0, 20,
                                             1, false, &PlantShape::branchTaper};

// Branch systems stacked on the trunk.
inline constexpr ShapeParameter kSystemCount{"systems", "count", "branch systems stacked up the trunk", 1, 4, 2, true,
                                             &PlantShape::systemCount};
// System k stands at k · step · trunkHeight, so step 1 puts the second system on the trunk's top
// and 0 puts every system at the first's height. DefaultShape takes the count row's default of 2,
// not PlantShape's 1.
inline constexpr ShapeParameter kSystemStep{"systems", "step",
                                            "height between two systems, as a share of the trunk's height", 0, 2, 1,
                                            false, &PlantShape::systemStep};
// System k turns k · turn degrees: the tree's second system turns 45° and the pine's third turns
// 90°.
inline constexpr ShapeParameter kSystemTurn{"systems", "turn", "turn of each system against the one below, degrees",
                                            -180, 180, 45, false, &PlantShape::systemTurn};
// System k is scaled 1 − k · shrink. With at most 4 systems, the high bound 0.3 keeps the top
// system at 1 − 3 · 0.3 = 0.1, still above zero.
inline constexpr ShapeParameter kSystemShrink{"systems", "shrink",
                                              "how much smaller each system is than the lowest, as a share", 0, 0.3f,
                                              0.25f, false, &PlantShape::systemShrink};

// The leafy tips.
inline constexpr ShapeParameter kCrownPairs{"crown", "pairs", "pairs of leaf clusters on each leafy tip", 0, 8, 4,
                                            true, &PlantShape::crownPairs};
// The share of the tip segment climbed between one pair and the next; 0 puts every pair at the
// same height.
inline constexpr ShapeParameter kCrownStep{"crown", "step",
                                           "climb between two pairs of clusters, as a share of the segment", 0, 1,
                                           0.333f, false, &PlantShape::crownStep};
// Each pair is turned this much further than the pair below it, so the default 90 sets consecutive
// pairs at right angles.
inline constexpr ShapeParameter kCrownTurn{"crown", "turn", "turn between two pairs of clusters, degrees", -180, 180,
                                           90, false, &PlantShape::crownTurn};

// The leaves.
inline constexpr ShapeParameter kLeafSize{"leaves", "size", "size of each leaf cluster", 0.2f, 3, 1, false,
                                          &PlantShape::leafSize};
// Added to the angle the crown tips each cluster over by, so negative values tip the clusters
// less.
inline constexpr ShapeParameter kLeafDroop{"leaves", "droop", "degrees each leaf cluster hangs further down", -90, 90,
                                           0, false, &PlantShape::leafDroop};

// Roots.
inline constexpr ShapeParameter kRootCount{"roots", "count", "roots growing from each fork of the roots", 1, 6, 4,
                                           true, &PlantShape::rootCount};
inline constexpr ShapeParameter kRootAngle{"roots", "angle", "lean of each root, degrees", -30, 90, 15, false,
                                           &PlantShape::rootAngle};
// A whole count, like every count row, so CheckParameterValue refuses a fractional value such as
// 2.5.
inline constexpr ShapeParameter kRootLevels{"roots", "levels", "times the roots fork", 0, 4, 3, true,
                                            &PlantShape::rootLevels};
// A scale, not a count: 1.2 makes the root system 20% larger than it is at 1.
inline constexpr ShapeParameter kRootSpread{"roots", "spread", "size of the root system", 0.3f, 3, 1.2f, false,
                                            &PlantShape::rootSpread};

// Stems.
inline constexpr ShapeParameter kStemLength{"stem", "length", "length of a stem segment", 0.2f, 3, 1, false,
                                            &PlantShape::stemLength};
inline constexpr ShapeParameter kStemRadius{"stem", "radius", "radius of a stem segment", 0.005f, 0.3f, 0.06f, false,
                                            &PlantShape::stemRadius};
// The high bound 1 lets segments keep their size all the way up; any value below 1 makes each
// segment smaller than the one beneath it.
inline constexpr ShapeParameter kStemRatio{"stem", "ratio", "size of a stem segment against the one below", 0.5f, 1,
                                           0.7f, false, &PlantShape::stemRatio};
inline constexpr ShapeParameter kStemBend{"stem", "bend", "lean of each stem segment, degrees", 0, 60, 15, false,
                                          &PlantShape::stemBend};
// The random part added to the bend: at the defaults each stem segment leans between 15° and 35°.
inline constexpr ShapeParameter kStemBendSpread{"stem", "bend_spread", "random extra lean of each segment, degrees", 0,
                                                60, 20, false, &PlantShape::stemBendSpread};
inline constexpr ShapeParameter kStemTwist{"stem", "twist", "random turn of each segment about its axis, degrees", 0,
                                           360, 180, false, &PlantShape::stemTwist};

// The palm's crown.
inline constexpr ShapeParameter kFrondRings{"leaves", "rings", "rings of four long leaves at the top of the crown", 0,
                                            10, 5, true, &PlantShape::frondRings};
