// The second tree generator: its branch systems on the shared skeleton,
// with the split test.
#include "plants/tree2.h"

#include <array>

#include "plants/mesh.h"
#include "plants/shape_rows.h"
#include "plants/skeleton.h"

namespace {

// The same rows as the tree, but with three systems 0.8 of the trunk apart, each shrinking by 0.2.
// At trunkHeight 1 they stand at heights 0, 0.8 and 1.6 with scales 1, 0.8 and 0.6.
const std::array kTable{
    kTrunkHeight, kTrunkRadius, kTrunkFlare,
    kBranchCount, kBranchTurnSpread, kBranchTilt, kBranchTiltSpread, kBranchTwist, kBranchRatio, kBranchLength,
    kBranchRadius, kBranchTaper,
    WithDefault(kSystemCount, 3), WithDefault(kSystemStep, 0.8f), kSystemTurn, WithDefault(kSystemShrink, 0.2f),
    kCrownPairs, kCrownStep, kCrownTurn,
    kLeafSize, kLeafDroop,
};

}  // namespace

ShapeTable Tree2ShapeTable() { return kTable; }

void Tree2AdvancedFractal3D(GLuint& Tree, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf,
                            std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  Tree2AdvancedFractal3D(Tree, {MdlLeaf, MatTree, MatLeaf}, DefaultShape(kTable), Quality, NumLevel, TSize);
}

void Tree2AdvancedFractal3D(GLuint& Tree, const PlantCallbacks& Callbacks, const PlantShape& Shape,
                            std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  const PlantCallbacks C = Callbacks;
  // The joint sphere stays as much narrower than its segment as the
  // default's 0.057 is than 0.06.
  const SegmentForm segment{.Row = MeshRow::Tree2, .R = Shape.branchRadius, .H = Shape.branchLength,
                            .JointY = Shape.branchLength,
                            .JointRadius = static_cast<float>(0.057 * (Shape.branchRadius / 0.06f)),
                            .Widening = Shape.branchTaper};
  // The trunk sets no joint fields, and Tree2Triangles prices it as a plain tube.
  const SegmentForm trunk{.Row = MeshRow::Tree2, .Trunk = true, .R = Shape.trunkRadius, .H = Shape.trunkHeight,
                          .Widening = Shape.trunkFlare};
  const float leafSize = Shape.leafSize;
  const CrownForm crown = CrownFormOf(Shape, Shape.branchLength, 50, 60);
  BranchLists L;
  L.Ramo = CompileComponent("Ramo", [=] { SegmentListBody(C.MatTree, segment, Quality, TSize); });
  // The pine's own leaf list. The 0.35 drop sits inside a push/pop, so it lowers only the leaf and
  // does not carry into the crown that calls this list; thin geometry is switched on just around
  // the leaf.
  const GLuint Foglie = CompileComponent("Foglie", [=] {
    C.MatLeaf();
    ThinGeometryOn();
    glPushMatrix();
    glTranslatef(0, -0.35f, 0);
    ScaledLeaf(C.MdlLeaf, leafSize);
    glPopMatrix();
    ThinGeometryOff();
  });
  const GLuint Ramo = L.Ramo;
  // Chioma calls Ramo and Foglie by id, so both are compiled before it.
  L.Chioma = CompileComponent("Chioma", [=] { CrownListBody(Ramo, Foglie, crown); });
  L.Fusto = CompileComponent("Fusto", [=] { SegmentListBody(C.MatTree, trunk, Quality, TSize); });

  // This draw sits between the trunk's draws and the three recursions; moving it would change
  // every split test and angle drawn after it.
  DiscardedDraw();

  Tree = BeginList();
  // Passing true adds the split test, so nodes may continue as a single branch instead of forking.
  GrowSystems(L, Shape, NumLevel, true);
  glEndList();
}

double Tree2Triangles(const PlantShape& Shape, std::int32_t Quality, std::int32_t NumLevel, double LeafTriangles) {
  // Each Ramo call draws a tube and its joint sphere, and each is priced as TubeTriangles, so
  // Quality 8 gives 320 per segment. The trunk is a plain tube, and every count is an expectation
  // over the split draws.
  const double segment = 2 * TubeTriangles(Quality);  // the tube and its joint sphere
  return StackTriangles(Shape, NumLevel, true, segment, segment + 2 * Shape.crownPairs * LeafTriangles,
                        TubeTriangles(Quality));
}
