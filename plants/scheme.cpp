// The generators' shared random expressions and list bodies.
#include "plants/scheme.h"

#include "plants/labels.h"
#include "plants/lists.h"

#include "render/geometry.h"
#include "render/glstate.h"
#include "render/random.h"

// With K 40 and B 110, a draw of 0.5 gives 130; the sum is formed in double and rounded to float
// only at the end.
float RandomAngle(double K, double B) {
  const double r = static_cast<double>(Random());
  return static_cast<float>(r * K + B);
}

void SavedSeedPair(float& SavedSeed) {
  // The RandomF draw comes first and its result is dropped; swapping the two calls would shift
  // every later draw.
  static_cast<void>(RandomF(SavedSeed));
  SavedSeed = RandomAngle(3.0, 0.0);
}

void DiscardedDraw() { static_cast<void>(Random(0)); }

GLuint BeginList(const char* label) {
  const GLuint id = NewPlantList();
  // A null label leaves the list unlabelled.
  if (label) LabelList(id, label);
  glNewList(id, GL_COMPILE);
  return id;
}

void ThinGeometryOn() {
  TwoSideOn();
  glDisable(GL_CULL_FACE);
  SetGLSprite();
}

void ThinGeometryOff() {
  // Undoes ThinGeometryOn in reverse order, so the two calls nest as a bracket.
  SetGLSpriteOff();
  glEnable(GL_CULL_FACE);
  TwoSideOff();
}

void ScaledLeaf(const PlantProcedure& MdlLeaf, float Size) {
  // At exactly 1, no push, scale or pop is recorded.
  if (Size == 1) {
    MdlLeaf();
    return;
  }
  glPushMatrix();
  glScalef(Size, Size, Size);
  MdlLeaf();
  glPopMatrix();
}

void LeafListBody(const PlantProcedure& MatLeaf, const PlantProcedure& MdlLeaf, float Size) {
  MatLeaf();
  ThinGeometryOn();
  ScaledLeaf(MdlLeaf, Size);
  ThinGeometryOff();
}

CrownForm CrownFormOf(const PlantShape& Shape, float SegmentLength, float TiltFirst, float TiltSecond) {
  // The cast truncates crownPairs, so 4.7 gives 4 passes; a crownStep of 0.333 on a segment of
  // length 1.5 climbs about 0.5 per pass.
  return {.Pairs = static_cast<std::int32_t>(Shape.crownPairs),
          .Step = Shape.crownStep * SegmentLength,
          .Turn = Shape.crownTurn,
          .TiltFirst = TiltFirst + Shape.leafDroop,
          .TiltSecond = TiltSecond + Shape.leafDroop,
          .Density = Shape.leafDensity};
}

void CrownListBody(GLuint Ramo, GLuint Foglie, const CrownForm& Form) {
  glPushMatrix();
  glPushAttrib(GL_LIGHTING_BIT);
  glCallList(Ramo);
  // Counts both clusters of every pass, so four passes hand KeepsLeaf the indexes 0 to 7.
  std::int32_t cluster = 0;
  for (std::int32_t pass = 0; pass < Form.Pairs; ++pass) {
    // Nothing is popped between passes, so moves and turns accumulate: the third pass sits 3·Step
    // up and 3·Turn around.
    glTranslatef(0, Form.Step, 0);
    glRotatef(Form.Turn, 0, 1, 0);
    if (KeepsLeaf(cluster++, Form.Density)) {
      glPushMatrix();
      glRotatef(0, 0, 1, 0);
      glRotatef(Form.TiltFirst, 1, 0, 0);
      glCallList(Foglie);
      glPopMatrix();
    }
    if (KeepsLeaf(cluster++, Form.Density)) {
      glPushMatrix();
      glRotatef(180, 0, 1, 0);
      glRotatef(Form.TiltSecond, 1, 0, 0);
      glCallList(Foglie);
      glPopMatrix();
    }
  }
  glPopAttrib();
  glPopMatrix();
}

void SegmentListBody(const PlantProcedure& MatTree, const SegmentForm& Form, std::int32_t Quality, float TSize) {
  MatTree();
  glPushMatrix();
  // The joint sphere sits inside the tube's ends; the lightest level leaves
  // it out.
  if (Form.JointRadius != 0 && DetailLevel() < 2) {
    Sfera(0, Form.JointY, 0, Form.JointRadius, DetailSteps(10), DetailSteps(Quality), TSize);
  }
  // Turned after the sphere, so the sphere stays centred on y while only the tube is rotated.
  glRotatef(-90, 1, 0, 0);
  if (Form.Widening != 1) {
    MeshProfile profile = Form.Trunk ? TrunkProfile(Form.Row) : SegmentProfile(Form.Row);
    // A Widening of 1.5 turns a delta of 0.2 into 0.3.
    for (double& delta : profile.Delta) delta *= Form.Widening;
    TaperedTube(profile, 0, 0, 0, 10, Quality, Form.R, Form.H, TSize);
  } else if (Form.Trunk) {
    CilindroMorph(Form.Row, 0, 0, 0, 10, Quality, Form.R, Form.H, TSize);
  } else {
    CilindroMorph2(Form.Row, 0, 0, 0, 10, Quality, Form.R, Form.H, TSize);
  }
  glPopMatrix();
}
