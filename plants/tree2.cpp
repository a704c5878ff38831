// The second tree generator and its two recursions.
#include "plants/tree2.h"

#include "plants/mesh.h"
#include "render/random.h"

namespace {

// What the recursions read from the generator call.
struct Tree2State {
  std::int32_t NumLevel = 0;
  GLuint Ramo = 0;
  GLuint Chioma = 0;
  GLuint Fusto = 0;
};

constexpr float kChildYaw[3] = {110, -130, -20};

// One child: the saved-seed pair, then yaw and lean, then its subtree.
void Child(const Tree2State& S, std::int32_t Level, GLuint LevelZero, float& SavedSeed, float BaseYaw);

// One node: a crown at the tip; otherwise the split test decides between
// three children (the segment at the root is LevelZero) and a single
// continuation on a segment.
void Branch(const Tree2State& S, std::int32_t Level, GLuint LevelZero) {
  if (Level >= S.NumLevel) {
    glPushMatrix();
    glRotatef(RandomAngle(180, 0), 0, 1, 0);
    glCallList(S.Chioma);
    glPopMatrix();
    return;
  }
  // Level < NumLevel here, so NumLevel ≥ 1 and NumLevel − 1 cannot overflow.
  const std::int32_t K = Random(S.NumLevel - 1) + 1;
  float SavedSeed = 0;
  if (K > Level) {
    if (Level == 0) {
      if (LevelZero != 0) glCallList(LevelZero);
    } else {
      glCallList(S.Ramo);
    }
    glPushMatrix();
    glRotatef(RandomAngle(180, 0), 0, 1, 0);
    glTranslatef(0, 1, 0);
    glScalef(0.7f, 0.7f, 0.7f);
    for (float b : kChildYaw) Child(S, Level, LevelZero, SavedSeed, b);
    glPopMatrix();
  } else {
    glCallList(S.Ramo);
    glPushMatrix();
    glRotatef(RandomAngle(180, 0), 0, 1, 0);
    glTranslatef(0, 1, 0);
    glScalef(0.7f, 0.7f, 0.7f);
    Child(S, Level, LevelZero, SavedSeed, -130);
    glPopMatrix();
  }
}

void Child(const Tree2State& S, std::int32_t Level, GLuint LevelZero, float& SavedSeed, float BaseYaw) {
  SavedSeedPair(SavedSeed);
  glPushMatrix();
  glRotatef(RandomAngle(40, BaseYaw), 0, 1, 0);
  glRotatef(RandomAngle(20, 30), 0, 0, 1);
  Branch(S, Level + 1, LevelZero);
  glPopMatrix();
}

// The lowest branch system, standing on the trunk.
void FractalTree(const Tree2State& S, std::int32_t Level) { Branch(S, Level, S.Fusto); }

// The upper branch systems: a plain segment at the root.
void FractalTree2(const Tree2State& S, std::int32_t Level) { Branch(S, Level, S.Ramo); }

}  // namespace

void Tree2AdvancedFractal3D(GLuint& Tree, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf,
                            std::int32_t Quality, std::int32_t NumLevel, float TSize) {
  const GLuint Ramo = CompileComponent("Ramo", [=] {
    SegmentListBody(MatTree, {.Row = MeshRow::Tree2, .JointY = 1, .JointRadius = 0.057f}, Quality, TSize);
  });
  const GLuint Foglie = CompileComponent("Foglie", [=] {
    MatLeaf();
    ThinGeometryOn();
    glPushMatrix();
    glTranslatef(0, -0.35f, 0);
    MdlLeaf();
    glPopMatrix();
    ThinGeometryOff();
  });
  const GLuint Chioma = CompileComponent("Chioma", [=] { CrownListBody(Ramo, Foglie, 50, 60); });
  const GLuint Fusto = CompileComponent(
      "Fusto", [=] { SegmentListBody(MatTree, {.Row = MeshRow::Tree2, .Trunk = true}, Quality, TSize); });

  DiscardedDraw();

  const Tree2State S{NumLevel, Ramo, Chioma, Fusto};
  Tree = BeginList();

  PlaceSystem(0, 0, 1, [&S] { FractalTree(S, 0); });
  PlaceSystem(0.8f, 45, 0.8f, [&S] { FractalTree2(S, 0); });
  PlaceSystem(1.6f, 90, 0.6f, [&S] { FractalTree2(S, 0); });
  glEndList();
}
