// Palm generator: component lists, one discarded draw, then the stem
// recorded on the shared skeleton as a chain of single children that ends
// in the crown.
#include "plants/palm.h"

#include <array>

#include "plants/mesh.h"
#include "plants/shape_rows.h"
#include "plants/skeleton.h"
#include "plants/whorl.h"

namespace {

const std::array kTable{
    kTrunkRadius, kTrunkFlare, kStemLength, kStemRadius, kStemRatio, kStemBend, kStemBendSpread, kStemTwist,
    kFrondRings, kLeafSize, kLeafDroop,
};

// Leaves of whorls B and C (whorl A's leaves are placed without a turn).
constexpr WhorlLeaf kLeafB1{25, 0.25f, 240, false, 0.37f, 0.15f, 0.37f};
constexpr std::array<WhorlLeaf, 4> kLeavesC{{
    {50, 0, 220, false, 0.5f, 0.1f, 0.5f},
    {75, 0, 195, true, 0.6f, 0.2f, 0.6f},
    {100, -0.1f, 175, true, 0.65f, 0.65f, 0.65f},
    {125, -0.1f, 155, true, 0.65f, 0.65f, 0.65f},
}};

struct PalmLists {
  GLuint Ramo = 0, Chioma = 0, Fusto = 0;
};

// The stem: one segment per level, each bending away from the last.
Skeleton Stem(const PalmLists& L, const PlantShape& Shape, std::int32_t NumLevel) {
  const float ratio = Shape.stemRatio;
  NodeForm segment{.Segment = L.Ramo,
                   .Twist = Shape.stemTwist,
                   .Advance = Shape.stemLength,
                   .Scale = {ratio, ratio, ratio},
                   .Children = {{.Headed = false, .Tilt = Shape.stemBend, .TiltSpread = Shape.stemBendSpread}}};
  NodeForm trunk = segment;
  trunk.Segment = L.Fusto;
  return {.NumLevel = NumLevel, .Nodes = {trunk, segment}, .Tip = {.List = L.Chioma, .Twist = Shape.stemTwist}};
}

// Leaves in the crown: three in whorl A, four in B, four in each ring of C.
double CrownLeaves(const PlantShape& Shape) { return 3 + 4 + 4 * Shape.frondRings; }

}  // namespace

ShapeTable PalmShapeTable() { return kTable; }

void PalmAdvancedFractal3D(GLuint& Palm, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  PalmAdvancedFractal3D(Palm, {MdlLeaf, MatTree, MatLeaf}, DefaultShape(kTable), Quality, NumLevel, TSize);
}

void PalmAdvancedFractal3D(GLuint& Palm, const PlantCallbacks& Callbacks, const PlantShape& Shape,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  const PlantCallbacks C = Callbacks;
  // A segment with its joint sphere; the lowest one uses the flared trunk
  // mesh. The sphere stays as much narrower than its tube as 0.057 is than
  // 0.06.
  const auto compileSegment = [&](bool Trunk) {
    const float R = Trunk ? Shape.trunkRadius : Shape.stemRadius;
    const SegmentForm form{.Row = MeshRow::Palm, .Trunk = Trunk, .R = R, .H = Shape.stemLength,
                           .JointY = Shape.stemLength, .JointRadius = static_cast<float>(0.057 * (R / 0.06f)),
                           .Widening = Trunk ? Shape.trunkFlare : 1.0};
    return CompileComponent(Trunk ? "Fusto" : "Ramo", [=] { SegmentListBody(C.MatTree, form, Quality, TSize); });
  };
  PalmLists L;
  L.Ramo = compileSegment(false);

  const float leafSize = Shape.leafSize;
  const GLuint Foglie = CompileComponent("Foglie", [=] { LeafListBody(C.MatLeaf, C.MdlLeaf, leafSize); });

  // The crown: a segment and three whorls climbing it; the passes' moves
  // and turns accumulate, nothing is popped between them.
  const GLuint Ramo = L.Ramo;
  const float step = 0.111f * (Shape.stemLength / 1.0f);
  // The fronds hang from their tips' side: a larger tip angle lifts them,
  // so the droop turns them the other way.
  const float droop = -Shape.leafDroop;
  const float density = Shape.leafDensity;
  const auto rings = static_cast<std::int32_t>(Shape.frondRings);
  L.Chioma = CompileComponent("Chioma", [=] {
    std::int32_t leaf = 0;
    glPushMatrix();
    glPushAttrib(GL_LIGHTING_BIT);
    glCallList(Ramo);
    for (int I = 0; I < 3; ++I) {
      glTranslatef(0, step, 0);
      glRotatef(120, 0, 1, 0);
      if (!KeepsLeaf(leaf++, density)) continue;
      glPushMatrix();
      glTranslatef(0, 0.5f, 0);
      glRotatef(180, 0, 1, 0);
      glRotatef(255 + droop, 1, 0, 0);
      glScalef(0.25f, 0.25f, 0.25f);
      glCallList(Foglie);
      glPopMatrix();
    }
    for (int I = 0; I < 4; ++I) {
      glTranslatef(0, step, 0);
      glRotatef(90, 0, 1, 0);
      if (KeepsLeaf(leaf++, density)) DrawWhorlLeaf(kLeafB1, Foglie, droop);
    }
    for (int I = 0; I < rings; ++I) {
      glTranslatef(0, step, 0);
      glRotatef(72, 0, 1, 0);
      for (const WhorlLeaf& W : kLeavesC) {
        if (KeepsLeaf(leaf++, density)) DrawWhorlLeaf(W, Foglie, droop);
      }
    }
    glPopAttrib();
    glPopMatrix();
  });

  L.Fusto = compileSegment(true);

  DiscardedDraw();

  const Skeleton S = Stem(L, Shape, NumLevel);
  Palm = BeginList();
  PlaceSystem(0, 0, 1, [&S] { GrowSkeleton(S); });
  glEndList();
}

double PalmTriangles(const PlantShape& Shape, std::int32_t Quality, std::int32_t NumLevel, double LeafTriangles) {
  const PalmLists L{.Ramo = 1, .Chioma = 2, .Fusto = 3};
  const double segment = 2 * TubeTriangles(Quality);  // the tube and its joint sphere
  const double crown = segment + CrownLeaves(Shape) * LeafTriangles;
  double total = 0;
  for (const auto& [list, calls] : CountSkeletonCalls(Stem(L, Shape, NumLevel))) {
    total += calls * (list == L.Chioma ? crown : segment);
  }
  return total;
}
