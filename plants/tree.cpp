// The tree generator: its branch systems on the shared skeleton.
#include "plants/tree.h"

#include <array>

#include "plants/mesh.h"
#include "plants/shape_rows.h"
#include "plants/skeleton.h"

namespace {

// The tree has trunk, fork, system, crown and leaf rows but no root or stem rows, so DefaultShape
// leaves those fields at PlantShape's values. kSystemCount's default of 2 gives the second system.
const std::array kTable{
    kTrunkHeight, kTrunkRadius, kTrunkFlare,
    kBranchCount, kBranchTurnSpread, kBranchTilt, kBranchTiltSpread, kBranchTwist, kBranchRatio, kBranchLength,
    kBranchRadius, kBranchTaper,
    kSystemCount, kSystemStep, kSystemTurn, kSystemShrink,
    kCrownPairs, kCrownStep, kCrownTurn,
    kLeafSize, kLeafDroop,
};

}  // namespace

ShapeTable TreeShapeTable() { return kTable; }

void TreeAdvancedFractal3D(GLuint& Tree, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  // Fills the shape from the table's defaults, so this form grows the tree from its own constants.
  TreeAdvancedFractal3D(Tree, {MdlLeaf, MatTree, MatLeaf}, DefaultShape(kTable), Quality, NumLevel, TSize);
}

void TreeAdvancedFractal3D(GLuint& Tree, const PlantCallbacks& Callbacks, const PlantShape& Shape,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  const PlantCallbacks C = Callbacks;
  const SegmentForm segment{.Row = MeshRow::Tree, .R = Shape.branchRadius, .H = Shape.branchLength,
                            .Widening = Shape.branchTaper};
  const SegmentForm trunk{.Row = MeshRow::Tree, .Trunk = true, .R = Shape.trunkRadius, .H = Shape.trunkHeight,
                          .Widening = Shape.trunkFlare};
  const float leafSize = Shape.leafSize;
  const CrownForm crown = CrownFormOf(Shape, Shape.branchLength, 230, 240);
  BranchLists L;
  // Ramo is compiled before Chioma because the crown's body calls the Ramo list by id. Fusto comes
  // last, just before DiscardedDraw, which matches the header's draw order: trunk, discard,
  // recursions.
  L.Ramo = CompileComponent("Ramo", [=] { SegmentListBody(C.MatTree, segment, Quality, TSize); });
  const GLuint Foglie = CompileComponent("Foglie", [=] { LeafListBody(C.MatLeaf, C.MdlLeaf, leafSize); });
  const GLuint Ramo = L.Ramo;
  L.Chioma = CompileComponent("Chioma", [=] { CrownListBody(Ramo, Foglie, crown); });
  L.Fusto = CompileComponent("Fusto", [=] { SegmentListBody(C.MatTree, trunk, Quality, TSize); });

  // Removing or moving this draw would shift every later random draw and change the grown plant.
  DiscardedDraw();

  // GrowSystems records into the open list, so it has to run between BeginList and glEndList.
  Tree = BeginList();
  GrowSystems(L, Shape, NumLevel, false);
  glEndList();
}

double TreeTriangles(const PlantShape& Shape, std::int32_t Quality, std::int32_t NumLevel, double LeafTriangles) {
  const double tube = TubeTriangles(Quality);
  // Each crown draws its tip segment plus two clusters per pair. At Quality 8, 4 pairs of
  // 100-triangle leaves give 160 + 800 = 960.
  return StackTriangles(Shape, NumLevel, false, tube, tube + 2 * Shape.crownPairs * LeafTriangles, tube);
}
