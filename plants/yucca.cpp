// Yucca generator: component lists, one discarded draw, then the plant
// recorded on the shared skeleton, whose node forms change with the level:
// the trunk and the next level fork in three, the third in two, and above
// it the stems grow on nearly straight.
#include "plants/yucca.h"

#include <array>
#include <algorithm>
#include <span>

#include "plants/mesh.h"
#include "plants/shape_rows.h"
#include "plants/skeleton.h"
#include "plants/whorl.h"

namespace {

const std::array kTable{
    kTrunkHeight, kTrunkRadius, kTrunkFlare,
    kBranchCount, kBranchTurnSpread, kBranchTilt, kBranchTiltSpread, kBranchTwist, kBranchRatio, kBranchRadius,
    ShapeParameter{"stem", "length", "length of an upper stem segment (the second level's is twice as long)", 0.1f,
                   2, 0.5f, false, &PlantShape::stemLength},
    ShapeParameter{"stem", "ratio", "size of an upper stem segment against the one below", 0.5f, 1, 0.85f, false,
                   &PlantShape::stemRatio},
    WithDefault(kStemBend, 8), WithDefault(kStemBendSpread, 4),
    kLeafSize, kLeafDroop,
};

// The rosette's whorls: passes, turn per pass (degrees) and the leaves of
// every pass. Whorl A's leaf is placed without a turn (see the rosette).
constexpr float kSixth = static_cast<float>(1.0 / 6.0);
constexpr float kTwelfth = static_cast<float>(1.0 / 12.0);
constexpr float kMinusThirtieth = static_cast<float>(-1.0 / 30.0);
constexpr std::array<WhorlLeaf, 1> kLeavesB{{{25, kTwelfth, 240, false, 0.37f, 0.15f, 0.37f}}};
constexpr std::array<WhorlLeaf, 2> kLeavesC{{
    {50, 0, 220, false, 0.5f, 0.1f, 0.5f},
    {75, 0, 195, true, 0.6f, 0.2f, 0.6f},
}};
constexpr std::array<WhorlLeaf, 1> kLeavesD{{{100, kMinusThirtieth, 175, true, 0.65f, 0.65f, 0.65f}}};
constexpr std::array<WhorlLeaf, 1> kLeavesE{{{125, kMinusThirtieth, 155, true, 0.65f, 0.65f, 0.65f}}};

struct Whorl {
  int passes;
  float step;
  std::span<const WhorlLeaf> leaves;
};
constexpr std::array<Whorl, 4> kTurnedWhorls{{
    {4, 90, kLeavesB},
    {4, 90, kLeavesC},
    {5, 72, kLeavesD},
    {4, 90, kLeavesE},
}};
constexpr double kRosetteLeaves = 3 + 4 * 1 + 4 * 2 + 5 * 1 + 4 * 1;

struct YuccaLists {
  GLuint Ramo = 0, Chioma = 0, Fusto = 0;
};

// Levels 0 and 1 fork in branchCount (the second drawing its half-length
// segment stretched to full length), level 2 in one fewer, and every level
// above grows one straight stem.
Skeleton Plant(const YuccaLists& L, const PlantShape& Shape, std::int32_t NumLevel) {
  const auto count = static_cast<std::int32_t>(Shape.branchCount);
  const float ratio = Shape.branchRatio;
  const float stemRatio = Shape.stemRatio;
  const float length = Shape.stemLength;
  const auto fork = [&](std::int32_t n, const std::vector<double>& standard) {
    return Fork(ChildHeadings(std::max(n, 1), standard), Shape.branchTurnSpread, Shape.branchTilt,
                Shape.branchTiltSpread);
  };
  const NodeForm trunk{.Segment = L.Fusto,
                       .Twist = Shape.branchTwist,
                       .Advance = Shape.trunkHeight,
                       .Scale = {ratio, ratio, ratio},
                       .Children = fork(count, {110, -130, -20})};
  NodeForm second = trunk;
  second.Segment = L.Ramo;
  second.Stretched = true;
  second.Advance = 2 * length;
  NodeForm third = second;
  third.Stretched = false;
  third.Advance = length;
  third.Children = fork(count - 1, {110, -20});
  const NodeForm stem{.Segment = L.Ramo,
                      .Twist = Shape.branchTwist,
                      .Advance = length,
                      .Scale = {stemRatio, stemRatio, stemRatio},
                      .Children = {{.Headed = false, .Tilt = Shape.stemBend, .TiltSpread = Shape.stemBendSpread}}};
  return {.NumLevel = NumLevel, .Nodes = {trunk, second, third, stem},
          .Tip = {.List = L.Chioma, .Twist = Shape.branchTwist}};
}

}  // namespace

ShapeTable YuccaShapeTable() { return kTable; }

void YuccaTypeAdvancedFractal3D(GLuint& YuccaType, TLVRProcedure MdlLeaf, TLVRProcedure MatTree,
                                TLVRProcedure MatLeaf, std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  YuccaTypeAdvancedFractal3D(YuccaType, {MdlLeaf, MatTree, MatLeaf}, DefaultShape(kTable), Quality, NumLevel,
                             TSize);
}

void YuccaTypeAdvancedFractal3D(GLuint& YuccaType, const PlantCallbacks& Callbacks, const PlantShape& Shape,
                                std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  const PlantCallbacks C = Callbacks;
  const float length = Shape.stemLength;
  // Joint spheres stay as much narrower than their tubes as 0.057 is than 0.06.
  const SegmentForm segment{.Row = MeshRow::Yucca, .R = Shape.branchRadius, .H = length, .JointY = length,
                            .JointRadius = static_cast<float>(0.057 * (Shape.branchRadius / 0.06f))};
  const SegmentForm trunk{.Row = MeshRow::Yucca, .Trunk = true, .R = Shape.trunkRadius, .H = Shape.trunkHeight,
                          .JointY = Shape.trunkHeight,
                          .JointRadius = static_cast<float>(0.057 * (Shape.trunkRadius / 0.06f)),
                          .Widening = Shape.trunkFlare};
  YuccaLists L;
  L.Ramo = CompileComponent("Ramo", [=] { SegmentListBody(C.MatTree, segment, Quality, TSize); });
  const float leafSize = Shape.leafSize;
  const GLuint Foglie = CompileComponent("Foglie", [=] { LeafListBody(C.MatLeaf, C.MdlLeaf, leafSize); });

  // The rosette: a segment and five whorls above its top; the passes'
  // moves and turns accumulate, nothing is popped between them.
  const GLuint Ramo = L.Ramo;
  const float droop = Shape.leafDroop;
  const float density = Shape.leafDensity;
  L.Chioma = CompileComponent("Chioma", [=] {
    std::int32_t leaf = 0;
    glPushMatrix();
    glPushAttrib(GL_LIGHTING_BIT);
    glCallList(Ramo);
    glTranslatef(0, length, 0);
    for (int I = 0; I < 3; ++I) {
      glTranslatef(0, 0.01f, 0);
      glRotatef(120, 0, 1, 0);
      if (!KeepsLeaf(leaf++, density)) continue;
      glPushMatrix();
      glTranslatef(0, kSixth, 0);
      glRotatef(180, 0, 1, 0);
      glRotatef(255 + droop, 1, 0, 0);
      glScalef(0.25f, 0.25f, 0.25f);
      glCallList(Foglie);
      glPopMatrix();
    }
    for (const Whorl& W : kTurnedWhorls) {
      for (int I = 0; I < W.passes; ++I) {
        glTranslatef(0, 0.01f, 0);
        glRotatef(W.step, 0, 1, 0);
        for (const WhorlLeaf& Leaf : W.leaves) {
          if (KeepsLeaf(leaf++, density)) DrawWhorlLeaf(Leaf, Foglie, droop);
        }
      }
    }
    glPopAttrib();
    glPopMatrix();
  });

  // The trunk, with its jittered foot (this mesh draws from the sequence).
  L.Fusto = CompileComponent("Fusto", [=] { SegmentListBody(C.MatTree, trunk, Quality, TSize); });

  DiscardedDraw();

  const Skeleton S = Plant(L, Shape, NumLevel);
  YuccaType = BeginList();
  PlaceSystem(0, 0, 1, [&S] { GrowSkeleton(S); });
  glEndList();
}

double YuccaTriangles(const PlantShape& Shape, std::int32_t Quality, std::int32_t NumLevel, double LeafTriangles) {
  const YuccaLists L{.Ramo = 1, .Chioma = 2, .Fusto = 3};
  const double segment = 2 * TubeTriangles(Quality);  // the tube and its joint sphere
  double total = 0;
  for (const auto& [list, calls] : CountSkeletonCalls(Plant(L, Shape, NumLevel))) {
    total += calls * (list == L.Chioma ? segment + kRosetteLeaves * LeafTriangles : segment);
  }
  return total;
}
