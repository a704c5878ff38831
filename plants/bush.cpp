// The bush generator on the shared skeleton.
#include "plants/bush.h"

#include <array>

#include "plants/mesh.h"
#include "plants/shape_rows.h"
#include "plants/skeleton.h"

namespace {

// The shape rows the bush exposes: branching, crown and leaf rows, with no trunk or system rows.
// DefaultShape(kTable) gives the shape the short overload grows, and BushShapeTable hands the same
// rows out.
const std::array kTable{
    kBranchCount, kBranchTurnSpread, kBranchTilt, kBranchTiltSpread, kBranchTwist, kBranchRatio, kBranchLength,
    kBranchRadius, kBranchTaper, kCrownPairs, kCrownStep, kCrownTurn, kLeafSize, kLeafDroop,
};

// The root node draws no segment: the bush starts one segment below the
// ground, so its first fork stands on it.
Skeleton BushSkeleton(GLuint Ramo, GLuint Chioma, const PlantShape& Shape, std::int32_t NumLevel) {
  return BranchSystem(0, Shape.branchLength, Ramo, Chioma, Shape, NumLevel);
}

}  // namespace

ShapeTable BushShapeTable() { return kTable; }

void BushAdvancedFractal3D(GLuint& Bush, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  // Packs the three procedures into PlantCallbacks in the order leaf model, tree material, leaf
  // material, and grows the default shape.
  BushAdvancedFractal3D(Bush, {MdlLeaf, MatTree, MatLeaf}, DefaultShape(kTable), Quality, NumLevel, TSize);
}

void BushAdvancedFractal3D(GLuint& Bush, const PlantCallbacks& Callbacks, const PlantShape& Shape,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  // A local copy lets the [=] bodies below own their callbacks, as CompileComponent requires of
  // every kept body.
  const PlantCallbacks C = Callbacks;
  const SegmentForm segment{.Row = MeshRow::Bush, .R = Shape.branchRadius, .H = Shape.branchLength,
                            .Widening = Shape.branchTaper};
  const float leafSize = Shape.leafSize;
  const CrownForm crown = CrownFormOf(Shape, Shape.branchLength, 230, 240);
  const GLuint Ramo = CompileComponent("Ramo", [=] { SegmentListBody(C.MatTree, segment, Quality, TSize); });
  const GLuint Foglie = CompileComponent("Foglie", [=] { LeafListBody(C.MatLeaf, C.MdlLeaf, leafSize); });
  // The crown body calls Ramo and Foglie by id, so both must be compiled before it.
  const GLuint Chioma = CompileComponent("Chioma", [=] { CrownListBody(Ramo, Foglie, crown); });

  DiscardedDraw();

  // The skeleton refers to the Ramo and Chioma ids, so it can only be built once they exist.
  const Skeleton S = BushSkeleton(Ramo, Chioma, Shape, NumLevel);
  Bush = BeginList();
  PlaceSystem(-Shape.branchLength, 0, 1, [&S] { GrowSkeleton(S); });
  glEndList();
}

double BushTriangles(const PlantShape& Shape, std::int32_t Quality, std::int32_t NumLevel, double LeafTriangles) {
  const double tube = TubeTriangles(Quality);
  const double crown = tube + 2 * Shape.crownPairs * LeafTriangles;
  double total = 0;
  // Numbering the segment list 1 and the crown list 2 lets the calls counted on the same skeleton
  // be sorted by list: list 2 costs a crown and any other costs a tube. For example, with tube 40,
  // crownPairs 3 and LeafTriangles 10, a crown costs 40 + 2·3·10 = 100.
  for (const auto& [list, calls] : CountSkeletonCalls(BushSkeleton(1, 2, Shape, NumLevel))) {
    total += calls * (list == 2 ? crown : tube);
  }
  return total;
}
