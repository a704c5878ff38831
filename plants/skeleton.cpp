// The shared recursion of the branching and stem generators.
#include "plants/skeleton.h"

#include <algorithm>

#include "plants/scheme.h"
#include "render/random.h"

namespace {

// Draws the tip inside its own matrix scope, so its lift and twist do not carry over to the
// caller. Returning before the twist when List is 0 is what makes an empty tip take no random
// draw.
void DrawTip(const TipForm& Tip) {
  if (Tip.List == 0) return;
  glPushMatrix();
  if (Tip.LiftScale) {
    // The scale is applied before the translate, so LiftOffset is measured in the scaled units.
    glScalef((*Tip.LiftScale)[0], (*Tip.LiftScale)[1], (*Tip.LiftScale)[2]);
    glTranslatef(Tip.LiftOffset[0], Tip.LiftOffset[1], Tip.LiftOffset[2]);
  }
  glRotatef(RandomAngle(Tip.Twist, 0), 0, 1, 0);
  glCallList(Tip.List);
  glPopMatrix();
}

// Levels past the last listed node reuse that node: with Nodes {root, branch}, level 0 takes root
// and every deeper level takes branch.
const NodeForm& NodeOf(const Skeleton& S, std::int32_t Level) {
  return S.Nodes[std::min(static_cast<std::size_t>(Level), S.Nodes.size() - 1)];
}

}  // namespace

void GrowSkeleton(const Skeleton& S, std::int32_t Level) {
  if (Level >= S.NumLevel) {
    DrawTip(S.Tip);
    return;
  }
  const NodeForm& N = NodeOf(S, Level);
  // Level < NumLevel here, so NumLevel ≥ 1 and NumLevel − 1 cannot overflow.
  const bool plain = S.Split && !(Random(S.NumLevel - 1) + 1 > Level);
  const GLuint segment = plain ? S.Split->Segment : N.Segment;
  if (segment != 0) {
    // The doubled height stays inside its own push/pop, so neither the Advance step nor the
    // children are stretched.
    if (N.Stretched) {
      glPushMatrix();
      glScalef(1, 2, 1);
      glCallList(segment);
      glPopMatrix();
    } else {
      glCallList(segment);
    }
  }
  float SavedSeed = 0;
  // This scope holds the node's twist, step and shrink. Popping it at the end hands the caller
  // back its own frame for the next sibling.
  glPushMatrix();
  glRotatef(RandomAngle(N.Twist, 0), 0, 1, 0);
  glTranslatef(0, N.Advance, 0);
  glScalef(N.Scale[0], N.Scale[1], N.Scale[2]);
  // Each child gets a fresh push, so one sibling's heading and lean are never added to the next
  // sibling's.
  const auto child = [&](const ChildForm& C) {
    SavedSeedPair(SavedSeed);
    glPushMatrix();
    if (C.Headed) glRotatef(RandomAngle(C.HeadingSpread, C.Heading), 0, 1, 0);
    glRotatef(RandomAngle(C.TiltSpread, C.Tilt), 0, 0, 1);
    GrowSkeleton(S, Level + 1);
    // Runs in the child's rotated frame, after the child's whole subtree has been recorded.
    if (N.AfterChild != 0) glCallList(N.AfterChild);
    glPopMatrix();
  };
  if (plain) {
    child(S.Split->Child);
  } else {
    for (const ChildForm& C : N.Children) child(C);
  }
  glPopMatrix();
}

// Three children with the standard {110, −130, −20} keep those headings. Four start from 110 and
// step 90°: 110, 200, 290, 380. An empty standard starts from 0, and count 0 gives no headings.
std::vector<double> ChildHeadings(std::int32_t count, const std::vector<double>& standard) {
  if (count == static_cast<std::int32_t>(standard.size())) return standard;
  std::vector<double> headings;
  const double first = standard.empty() ? 0 : standard.front();
  for (std::int32_t i = 0; i < count; ++i) headings.push_back(first + 360.0 * i / count);
  return headings;
}

std::vector<ChildForm> Fork(const std::vector<double>& headings, double HeadingSpread, double Tilt,
                            double TiltSpread) {
  std::vector<ChildForm> children;
  for (double h : headings) {
    children.push_back({.Headed = true, .Heading = h, .HeadingSpread = HeadingSpread, .Tilt = Tilt,
                        .TiltSpread = TiltSpread});
  }
  return children;
}

// Walks the levels instead of recursing. `nodes` is the expected number of nodes at each level;
// each node calls its Segment once and its AfterChild once per child.
std::map<GLuint, double> CountSkeletonCalls(const Skeleton& S) {
  std::map<GLuint, double> calls;
  double nodes = 1;  // nodes at the level in hand, expected
  for (std::int32_t level = 0; level < S.NumLevel; ++level) {
    const NodeForm& N = NodeOf(S, level);
    double children = static_cast<double>(N.Children.size());
    if (S.Split) {
      // The split draw Random(NumLevel − 1) + 1 is above `level` for
      // NumLevel − 1 − level of its NumLevel − 1 values (always at level 0).
      const double split = S.NumLevel > 1 ? static_cast<double>(S.NumLevel - 1 - level) / (S.NumLevel - 1) : 1;
      // Mixes a full fork with a single plain child by the chance of each. With NumLevel 3 and
      // three children, this gives 3 children at level 0, 0.5 · 3 + 0.5 = 2 at level 1 and 1 at
      // level 2. That makes 1, 3 and 6 nodes and 6 tips, against 27 tips without a split.
      children = split * children + (1 - split);
    }
    calls[N.Segment] += nodes;
    calls[N.AfterChild] += nodes * children;
    nodes *= children;
    // A childless level ends the walk, because no node below it is grown; the tip then receives 0
    // calls.
    if (nodes == 0) break;
  }
  calls[S.Tip.List] += nodes;
  // Id 0 stands for an absent Segment, AfterChild or tip list, so its tallies are dropped.
  calls.erase(0);
  return calls;
}

Skeleton BranchSystem(GLuint Root, float RootAdvance, GLuint Ramo, GLuint Chioma, const PlantShape& Shape,
                      std::int32_t NumLevel) {
  const float ratio = Shape.branchRatio;
  NodeForm branch{.Segment = Ramo,
                  .Twist = Shape.branchTwist,
                  .Advance = Shape.branchLength,
                  .Scale = {ratio, ratio, ratio},
                  .Children = Fork(ChildHeadings(static_cast<std::int32_t>(Shape.branchCount), {110, -130, -20}),
                                   Shape.branchTurnSpread, Shape.branchTilt, Shape.branchTiltSpread)};
  // The root node copies the branch's twist, scale and fork, and differs only in the list it draws
  // and how far it climbs.
  NodeForm root = branch;
  root.Segment = Root;
  root.Advance = RootAdvance;
  return {.NumLevel = NumLevel, .Nodes = {root, branch}, .Tip = {.List = Chioma, .Twist = Shape.branchTwist}};
}

Skeleton StackedSystem(const BranchLists& L, const PlantShape& Shape, std::int32_t NumLevel, std::int32_t k,
                       bool Split) {
  const bool onTrunk = k == 0;
  // Only system 0 stands on the trunk; each higher system starts on a plain Ramo segment one
  // branch length long.
  Skeleton S = BranchSystem(onTrunk ? L.Fusto : L.Ramo, onTrunk ? Shape.trunkHeight : Shape.branchLength, L.Ramo,
                            L.Chioma, Shape, NumLevel);
  if (Split) {
    // The plain continuation reuses the −130° heading together with the fork's spreads and lean.
    S.Split = SplitForm{.Segment = L.Ramo,
                        .Child = {.Heading = -130, .HeadingSpread = Shape.branchTurnSpread, .Tilt = Shape.branchTilt,
                                  .TiltSpread = Shape.branchTiltSpread}};
  }
  return S;
}

void GrowSystems(const BranchLists& L, const PlantShape& Shape, std::int32_t NumLevel, bool Split) {
  // The float count is truncated toward zero, so a count of 2.7 grows two systems.
  for (std::int32_t k = 0; k < static_cast<std::int32_t>(Shape.systemCount); ++k) {
    const auto K = static_cast<float>(k);
    const Skeleton S = StackedSystem(L, Shape, NumLevel, k, Split);
    // With the tree's defaults (count 2, step 1, turn 45, shrink 0.25), system 1 stands at
    // trunkHeight, turned 45° and scaled 0.75.
    PlaceSystem(K * Shape.systemStep * Shape.trunkHeight, K * Shape.systemTurn, 1 - K * Shape.systemShrink,
                [&S] { GrowSkeleton(S); });
  }
}

double StackTriangles(const PlantShape& Shape, std::int32_t NumLevel, bool Split, double Segment, double Crown,
                      double Trunk) {
  // CountSkeletonCalls makes no GL call, so these ids only need to be distinct and nonzero to tell
  // the three lists apart when their calls are priced.
  const BranchLists L{.Ramo = 1, .Chioma = 2, .Fusto = 3};
  double total = 0;
  for (std::int32_t k = 0; k < static_cast<std::int32_t>(Shape.systemCount); ++k) {
    for (const auto& [list, calls] : CountSkeletonCalls(StackedSystem(L, Shape, NumLevel, k, Split))) {
      // Multiplies each list's expected calls by its triangles. Ramo calls from every system fall
      // under one id and are priced as segments.
      total += calls * (list == L.Chioma ? Crown : list == L.Fusto ? Trunk : Segment);
    }
  }
  return total;
}
