// The tree generator and its two recursions.
#include "plants/tree.h"

#include "plants/mesh.h"

namespace {

// What the recursions read from the generator call.
struct TreeState {
  std::int32_t NumLevel = 0;
  GLuint Ramo = 0;
  GLuint Chioma = 0;
  GLuint Fusto = 0;
};

constexpr float kChildYaw[3] = {110, -130, -20};

// One node: a crown at the tip; otherwise this level's segment (LevelZero at
// the root, Ramo above it), then three children at the segment's end,
// scaled 0.7.
void Branch(const TreeState& S, std::int32_t Level, GLuint LevelZero) {
  if (Level >= S.NumLevel) {
    glPushMatrix();
    glRotatef(RandomAngle(180, 0), 0, 1, 0);
    glCallList(S.Chioma);
    glPopMatrix();
    return;
  }
  if (Level == 0) {
    if (LevelZero != 0) glCallList(LevelZero);
  } else {
    glCallList(S.Ramo);
  }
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
    Branch(S, Level + 1, LevelZero);
    glPopMatrix();
  }
  glPopMatrix();
}

// The main branch system, standing on the trunk.
void FractalTree(const TreeState& S, std::int32_t Level) { Branch(S, Level, S.Fusto); }

// The second branch system: a segment at every level, also the first.
void FractalTree2(const TreeState& S, std::int32_t Level) { Branch(S, Level, S.Ramo); }

}  // namespace

void TreeAdvancedFractal3D(GLuint& Tree, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  const GLuint Ramo =
      CompileComponent("Ramo", [=] { SegmentListBody(MatTree, {.Row = MeshRow::Tree}, Quality, TSize); });
  const GLuint Foglie = CompileComponent("Foglie", [=] { LeafListBody(MatLeaf, MdlLeaf); });
  const GLuint Chioma = CompileComponent("Chioma", [=] { CrownListBody(Ramo, Foglie, 230, 240); });
  const GLuint Fusto = CompileComponent(
      "Fusto", [=] { SegmentListBody(MatTree, {.Row = MeshRow::Tree, .Trunk = true}, Quality, TSize); });

  DiscardedDraw();

  const TreeState S{NumLevel, Ramo, Chioma, Fusto};
  Tree = BeginList();
  PlaceSystem(0, 0, 1, [&S] { FractalTree(S, 0); });
  PlaceSystem(1, 45, 0.75f, [&S] { FractalTree2(S, 0); });
  glEndList();
}
