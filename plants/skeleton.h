// The one recursion the branching and stem generators record their plant
// lists with. A node draws its segment, makes a random twist about its
// axis, steps to the segment's end, shrinks, and hands each child its
// random heading and lean before the child's own subtree; a tip draws the
// crown (or nothing). What varies between the fig, the bush, the pine, the
// mangrove and its roots, the palm, the cane and the dracaena is data: the
// forms of each level's node, of the tip, and the pine's split test.
//
// Random draws, in order: per node the split draw (with a split test), the
// twist, then per child the saved-seed pair, its heading (when it has one)
// and its lean, followed by the child's subtree; per tip its twist (a tip
// without a list draws nothing).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "plants/scheme.h"
#include "plants/shape.h"
#include "render/gl.h"

// One child of a node: its heading about the parent's axis, Random ·
// HeadingSpread + Heading degrees (none without `Headed`), then its lean
// about z, Random · TiltSpread + Tilt degrees.
struct ChildForm {
  bool Headed = true;
  double Heading = 0;
  double HeadingSpread = 40;
  double Tilt = 30;
  double TiltSpread = 20;
};

struct NodeForm {
  GLuint Segment = 0;      // drawn first; 0: none
  bool Stretched = false;  // the segment under glScalef(1, 2, 1)
  double Twist = 180;      // Random · Twist degrees about y
  float Advance = 1;       // step to the segment's end
  std::array<float, 3> Scale{0.7f, 0.7f, 0.7f};
  std::vector<ChildForm> Children;
  GLuint AfterChild = 0;   // called after each child's subtree, in its frame; 0: none
};

struct TipForm {
  GLuint List = 0;  // the crown; 0: the tip draws and draws from the sequence nothing
  double Twist = 180;
  // Before the twist: glScalef(Lift scale), glTranslatef(Lift offset) when set.
  std::optional<std::array<float, 3>> LiftScale{};
  std::array<float, 3> LiftOffset{0, 0, 0};
};

// The pine's split test: each node draws Random(NumLevel − 1) + 1 first; a
// draw not above the node's level makes it a plain continuation: `Segment`
// drawn (even at level 0) and the single child `Child`.
struct SplitForm {
  GLuint Segment = 0;
  ChildForm Child;
};

struct Skeleton {
  std::int32_t NumLevel = 0;
  std::vector<NodeForm> Nodes;  // the node of level L is Nodes[min(L, size − 1)]
  TipForm Tip{};
  std::optional<SplitForm> Split{};
};

// Records the subtree of `Level` (0: the whole system) into the list being
// compiled.
void GrowSkeleton(const Skeleton& S, std::int32_t Level = 0);

// The headings of `count` children: `standard` when it has that many,
// otherwise spread evenly around from its first.
std::vector<double> ChildHeadings(std::int32_t count, const std::vector<double>& standard);

// Children with `headings` and one heading spread, tilt and tilt spread.
std::vector<ChildForm> Fork(const std::vector<double>& headings, double HeadingSpread, double Tilt,
                            double TiltSpread);

// A system of forks with a leafy tip, as the fig, the bush, the pine and
// the mangrove grow them from a shape's branch group: the root node draws
// `Root` (the trunk, a plain segment, or nothing when 0) and steps
// `RootAdvance`; every other node draws `Ramo` and steps a branch's
// length; each node forks into branchCount children (headings 110°, −130°,
// −20° for three) and a tip twists and draws `Chioma`.
Skeleton BranchSystem(GLuint Root, float RootAdvance, GLuint Ramo, GLuint Chioma, const PlantShape& Shape,
                      std::int32_t NumLevel);

// How often each list the skeleton calls runs, by list id, expected over
// the split test's draws (exact without one): what a triangle estimate
// multiplies by. Works on any ids, real or stand-ins; makes no GL call and
// no random draw.
std::map<GLuint, double> CountSkeletonCalls(const Skeleton& S);

// The lists a branching plant's systems call: its segment, its leafy tip
// and its trunk.
struct BranchLists {
  GLuint Ramo = 0, Chioma = 0, Fusto = 0;
};

// System k (from 0) of the branch systems stacked on a trunk (the fig's
// two, the pine's three, the mangrove's two): the lowest stands on the
// trunk (its root draws Fusto and climbs the trunk's height), the others
// start on a plain segment. With `Split`, the pine's split test.
Skeleton StackedSystem(const BranchLists& L, const PlantShape& Shape, std::int32_t NumLevel, std::int32_t k,
                       bool Split);

// Records the whole stack into the list being compiled: system k placed by
// PlaceSystem at k · systemStep · trunkHeight, turned k · systemTurn and
// scaled 1 − k · systemShrink.
void GrowSystems(const BranchLists& L, const PlantShape& Shape, std::int32_t NumLevel, bool Split);

// Triangles the stack draws (expected, with a split test), given those of
// one call of each list.
double StackTriangles(const PlantShape& Shape, std::int32_t NumLevel, bool Split, double Segment, double Crown,
                      double Trunk);
