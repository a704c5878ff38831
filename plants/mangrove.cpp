// Mangrove generator: the tree of the fig generator on a bulging, pointed
// trunk (two units tall), compiled into its own list and combined with a
// root system in the plant list.
#include "plants/mangrove.h"

#include <array>

#include "plants/labels.h"
#include "plants/mesh.h"
#include "plants/radix.h"
#include "plants/shape_rows.h"
#include "plants/skeleton.h"

namespace {

// The mangrove's shape rows: a trunk two units tall by default, then branch, system, crown, leaf
// and root rows, each read below through its PlantShape field.
const std::array kTable{
    WithDefault(kTrunkHeight, 2), kTrunkRadius, kTrunkFlare,
    kBranchCount, kBranchTurnSpread, kBranchTilt, kBranchTiltSpread, kBranchTwist, kBranchRatio, kBranchLength,
    kBranchRadius, kBranchTaper,
    kSystemCount, kSystemStep, kSystemTurn, kSystemShrink,
    kCrownPairs, kCrownStep, kCrownTurn,
    kLeafSize, kLeafDroop,
    kRootCount, kRootAngle, kRootLevels, kRootSpread,
};

}  // namespace

ShapeTable MangroveShapeTable() { return kTable; }

void MangroveTypeAdvancedFractal3D(GLuint& MangroveType, TLVRProcedure MdlLeaf, TLVRProcedure MatTree,
                                   TLVRProcedure MatLeaf, std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  // Packs the three procedures into PlantCallbacks and grows the default shape.
  MangroveTypeAdvancedFractal3D(MangroveType, {MdlLeaf, MatTree, MatLeaf}, DefaultShape(kTable), Quality, NumLevel,
                                TSize);
}

void MangroveTypeAdvancedFractal3D(GLuint& MangroveType, const PlantCallbacks& Callbacks, const PlantShape& Shape,
                                   std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  // The bodies capture by value, so they own this copy of the callbacks.
  const PlantCallbacks C = Callbacks;
  const SegmentForm segment{.Row = MeshRow::Mangrove, .R = Shape.branchRadius, .H = Shape.branchLength,
                            .Widening = Shape.branchTaper};
  // The trunk differs from a segment by .Trunk and by taking its radius, height and flare from the
  // trunk rows.
  const SegmentForm trunk{.Row = MeshRow::Mangrove, .Trunk = true, .R = Shape.trunkRadius, .H = Shape.trunkHeight,
                          .Widening = Shape.trunkFlare};
  const float leafSize = Shape.leafSize;
  const CrownForm crown = CrownFormOf(Shape, Shape.branchLength, 230, 240);
  BranchLists L;
  L.Ramo = CompileComponent("Ramo", [=] { SegmentListBody(C.MatTree, segment, Quality, TSize); });
  const GLuint Foglie = CompileComponent("Foglie", [=] { LeafListBody(C.MatLeaf, C.MdlLeaf, leafSize); });

  // A segment dressed with pairs of leaf clusters climbing and turning.
  const GLuint Ramo = L.Ramo;
  // Needs Ramo and Foglie compiled first, since it calls both by id.
  L.Chioma = CompileComponent("Chioma", [=] { CrownListBody(Ramo, Foglie, crown); });

  // The pointed trunk, and the tap root hanging from height 0.25 to -0.75.
  L.Fusto = CompileComponent("Fusto", [=] {
    // The tap root sits in the trunk's kept body, so a lighter level lightens it along with the
    // trunk.
    SegmentListBody(C.MatTree, trunk, Quality, TSize);
    glPushMatrix();
    glTranslatef(0, 0.25f, 0);
    glRotatef(90, 1, 0, 0);
    CilindroMorph2(MeshRow::Mangrove, 0, 0, 0, 10, Quality, 0.06f, 1, TSize);
    glPopMatrix();
  });

  DiscardedDraw();

  // Albero holds only transforms and calls of the component lists, so re-recording them at another
  // level changes what it draws without recompiling it.
  const GLuint Albero = BeginList("Albero");
  GrowSystems(L, Shape, NumLevel, false);
  glEndList();

  GLuint Radici = 0;
  // The root count and levels are truncated from their float rows to integers.
  RadixAdvancedFractal3D(Radici, C.MatTree, Shape.rootAngle, static_cast<std::int32_t>(Shape.rootCount), Quality,
                         static_cast<std::int32_t>(Shape.rootLevels), TSize);
  LabelList(Radici, "Radici");

  const float spread = Shape.rootSpread;
  MangroveType = BeginList();
  glPushMatrix();
  // The lighting attribute push undoes the material changes made by the called lists when the
  // plant list ends.
  glPushAttrib(GL_LIGHTING_BIT);
  // The roots are then drawn 0.35 + 0.7 = 1.05 above the origin and scaled by rootSpread about
  // that point; for example, a spread of 1.5 widens and deepens them by half.
  glTranslatef(0, 0.35f, 0);
  glCallList(Albero);
  glPushMatrix();
  glTranslatef(0, 0.7f, 0);
  glScalef(spread, spread, spread);
  glCallList(Radici);
  glPopMatrix();
  glPopAttrib();
  glPopMatrix();
  glEndList();
}

double MangroveTriangles(const PlantShape& Shape, std::int32_t Quality, std::int32_t NumLevel,
                         double LeafTriangles) {
  // The tree is counted by StackTriangles with a tube per segment, a tube plus 2·crownPairs leaves
  // per crown, and two tubes for the trunk. The roots add one tube for each of RadixSegments'
  // segments.
  const double tube = TubeTriangles(Quality);
  const double roots =
      RadixSegments(static_cast<std::int32_t>(Shape.rootCount), static_cast<std::int32_t>(Shape.rootLevels));
  // The trunk list also holds the tap root.
  return StackTriangles(Shape, NumLevel, false, tube, tube + 2 * Shape.crownPairs * LeafTriangles, 2 * tube) +
         roots * tube;
}
