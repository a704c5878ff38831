// Cane generator: component lists, one discarded draw, then the stalk
// recorded on the shared skeleton as a chain of single children, each
// drawing the leaf pair of the segment above it after that segment's own
// subtree.
#include "plants/cane.h"

#include <array>

#include "plants/mesh.h"
#include "plants/shape_rows.h"
#include "plants/skeleton.h"

namespace {

// The stalk is a slimmer version of the usual 0.057 sphere and 0.06 tube.
constexpr float kSphereRadius = static_cast<float>(0.057 / 1.15);
constexpr float kTubeRadius = static_cast<float>(0.06 / 1.15);

const std::array kTable{
    WithDefault(kStemLength, 0.9f),
    WithDefault(kStemRadius, kTubeRadius),
    ShapeParameter{"stem", "ratio", "thickness of a segment against the one below", 0.5f, 1, 0.9f, false,
                   &PlantShape::stemRatio},
    ShapeParameter{"stem", "shortening", "length of a segment against the one below", 0.5f, 1.2f, 0.95f, false,
                   &PlantShape::stemShortening},
    WithDefault(kStemBend, 5), WithDefault(kStemBendSpread, 15), kStemTwist,
    kLeafSize, kLeafDroop,
};

struct CaneLists {
  GLuint Ramo = 0, Chioma = 0, Foglia = 0;
};

// The stalk: a segment per level, each bent from the last, the leaf pair
// of the segment above drawn after its subtree; the top leaf at the tip.
Skeleton Stalk(const CaneLists& L, const PlantShape& Shape, std::int32_t NumLevel) {
  const std::array<float, 3> scale{Shape.stemRatio, Shape.stemShortening, Shape.stemRatio};
  NodeForm segment{.Segment = L.Ramo,
                   .Twist = Shape.stemTwist,
                   .Advance = Shape.stemLength,
                   .Scale = scale,
                   .Children = {{.Headed = false, .Tilt = Shape.stemBend, .TiltSpread = Shape.stemBendSpread}},
                   .AfterChild = L.Chioma};
  return {.NumLevel = NumLevel,
          .Nodes = {segment},
          .Tip = {.List = L.Foglia, .Twist = Shape.stemTwist, .LiftScale = scale, .LiftOffset = {0, 0.4f, 0.03f}}};
}

}  // namespace

ShapeTable CaneShapeTable() { return kTable; }

void CaneAdvancedFractal3D(GLuint& Cane, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  CaneAdvancedFractal3D(Cane, {MdlLeaf, MatTree, MatLeaf}, DefaultShape(kTable), Quality, NumLevel, TSize);
}

void CaneAdvancedFractal3D(GLuint& Cane, const PlantCallbacks& Callbacks, const PlantShape& Shape,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  const PlantCallbacks C = Callbacks;
  const float length = Shape.stemLength;
  // The joint sphere stays as much narrower than the tube as by default.
  const SegmentForm form{.Row = MeshRow::Cane, .R = Shape.stemRadius, .H = length, .JointY = length,
                         .JointRadius = static_cast<float>(kSphereRadius * (Shape.stemRadius / kTubeRadius))};
  CaneLists L;
  L.Ramo = CompileComponent("Ramo", [=] { SegmentListBody(C.MatTree, form, Quality, TSize); });
  const float leafSize = Shape.leafSize;
  const GLuint Foglie = CompileComponent("Foglie", [=] { LeafListBody(C.MatLeaf, C.MdlLeaf, leafSize); });

  // A segment with two opposite leaves at its foot and half way up.
  const GLuint Ramo = L.Ramo;
  // The leaves are tipped over past upright: a larger angle lifts them, so
  // the droop turns them the other way.
  const float droop = -Shape.leafDroop;
  const float density = Shape.leafDensity;
  L.Chioma = CompileComponent("Chioma", [=] {
    glPushMatrix();
    glPushAttrib(GL_LIGHTING_BIT);
    glCallList(Ramo);
    glPushMatrix();
    glTranslatef(0, -length, 0);
    for (int I = 0; I <= 1; ++I) {
      glTranslatef(0, length / 2, 0);
      glRotatef(static_cast<float>(I * 180), 0, 1, 0);
      if (!KeepsLeaf(I, density)) continue;
      glPushMatrix();
      glTranslatef(0, 0.5f, 0);
      glRotatef(180, 0, 1, 0);
      glRotatef(228 + droop, 1, 0, 0);
      glScalef(0.25f, 0.25f, 0.25f);
      glCallList(Foglie);
      glPopMatrix();
    }
    glPopMatrix();
    glPopAttrib();
    glPopMatrix();
  });

  // The top leaf, placed, with its own material and leaf state.
  L.Foglia = CompileComponent("Foglia", [=] {
    glPushMatrix();
    glPushAttrib(GL_LIGHTING_BIT);
    glTranslatef(0, 0.5f, 0);
    glRotatef(180, 0, 1, 0);
    glRotatef(270 + droop, 1, 0, 0);
    glScalef(0.25f, 0.25f, 0.25f);
    if (KeepsLeaf(2, density)) LeafListBody(C.MatLeaf, C.MdlLeaf, leafSize);
    glPopAttrib();
    glPopMatrix();
  });

  DiscardedDraw();

  const Skeleton S = Stalk(L, Shape, NumLevel);
  Cane = BeginList();
  PlaceSystem(0, 0, 1, [&S] { GrowSkeleton(S); });
  glEndList();
}

double CaneTriangles(const PlantShape& Shape, std::int32_t Quality, std::int32_t NumLevel, double LeafTriangles) {
  const CaneLists L{.Ramo = 1, .Chioma = 2, .Foglia = 3};
  const double segment = 2 * TubeTriangles(Quality);  // the tube and its joint sphere
  double total = 0;
  for (const auto& [list, calls] : CountSkeletonCalls(Stalk(L, Shape, NumLevel))) {
    total += calls * (list == L.Chioma ? segment + 2 * LeafTriangles : list == L.Foglia ? LeafTriangles : segment);
  }
  return total;
}
