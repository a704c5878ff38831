// Root generator: one segment list, one discarded draw, then the root list
// recorded on the shared skeleton turned upside down.
#include "plants/radix.h"

#include "plants/mesh.h"
#include "plants/skeleton.h"

namespace {

// The root system: no segment at its first node, nothing at its ends.
// The fourth standard heading is 365, not 5: its angle handed to GL lies
// between 365 and 405.
Skeleton Roots(GLuint Ramo, double Angle, std::int32_t Count, std::int32_t NumLevel) {
  NodeForm root{.Segment = 0,
                .Children = Fork(ChildHeadings(Count, {110.0, 225.0, 290.0, 365.0}), 40, Angle, 20)};
  NodeForm branch = root;
  branch.Segment = Ramo;
  return {.NumLevel = NumLevel, .Nodes = {root, branch}};
}

}  // namespace

void RadixAdvancedFractal3D(GLuint& Radix, TLVRProcedure MatTree, std::int32_t Angle, std::int32_t Quality,
                            std::int32_t NumLevel, float TSize) {
  RadixAdvancedFractal3D(Radix, PlantProcedure(MatTree), Angle, 4, Quality, NumLevel, TSize);
}

void RadixAdvancedFractal3D(GLuint& Radix, const PlantProcedure& MatTree, double Angle, std::int32_t Count,
                            std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  const PlantProcedure Mat = MatTree;
  const GLuint Ramo = CompileComponent(
      "Radix.Ramo", [=] { SegmentListBody(Mat, {.Row = MeshRow::Radix}, Quality, TSize); });

  DiscardedDraw();

  const Skeleton S = Roots(Ramo, Angle, Count, NumLevel);
  Radix = BeginList();
  glPushMatrix();
  glPushAttrib(GL_LIGHTING_BIT);
  glRotatef(180, 1, 0, 0);  // the roots grow downward
  glTranslatef(0, -1, 0);
  GrowSkeleton(S);
  glPopAttrib();
  glPopMatrix();
  glEndList();
}

double RadixSegments(std::int32_t Count, std::int32_t NumLevel) {
  const auto calls = CountSkeletonCalls(Roots(1, 0, Count, NumLevel));
  const auto it = calls.find(1);
  return it == calls.end() ? 0 : it->second;
}
