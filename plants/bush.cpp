// The bush generator and its recursion.
#include "plants/bush.h"

#include "plants/mesh.h"

namespace {

// What the recursion reads from the generator call.
struct BushState {
  std::int32_t NumLevel = 0;
  GLuint Ramo = 0;
  GLuint Chioma = 0;
};

constexpr float kChildYaw[3] = {110, -130, -20};

// One node: a crown at the tip; otherwise a segment (none at the root, so
// the bush has no trunk) and three children at its end, scaled 0.7.
void FractalTree(const BushState& S, std::int32_t Level) {
  if (Level >= S.NumLevel) {
    glPushMatrix();
    glRotatef(RandomAngle(180, 0), 0, 1, 0);
    glCallList(S.Chioma);
    glPopMatrix();
    return;
  }
  if (Level > 0) glCallList(S.Ramo);
  float SavedSeed = 0;
  glPushMatrix();
  glRotatef(RandomAngle(180, 0), 0, 1, 0);
  glTranslatef(0, 1, 0);
  glScalef(0.7f, 0.7f, 0.7f);
  for (float b : kChildYaw) {
    SavedSeedPair(SavedSeed);
    glPushMatrix();
    glRotatef(RandomAngle(40, b), 0, 1, 0);
    glRotatef(RandomAngle(20, 30), 0, 0, 1);
    FractalTree(S, Level + 1);
    glPopMatrix();
  }
  glPopMatrix();
}

}  // namespace

void BushAdvancedFractal3D(GLuint& Bush, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  const GLuint Ramo =
      CompileComponent("Ramo", [=] { SegmentListBody(MatTree, {.Row = MeshRow::Bush}, Quality, TSize); });
  const GLuint Foglie = CompileComponent("Foglie", [=] { LeafListBody(MatLeaf, MdlLeaf); });
  const GLuint Chioma = CompileComponent("Chioma", [=] { CrownListBody(Ramo, Foglie, 230, 240); });

  DiscardedDraw();

  const BushState S{NumLevel, Ramo, Chioma};
  Bush = BeginList();
  PlaceSystem(-1, 0, 1, [&S] { FractalTree(S, 0); });
  glEndList();
}
