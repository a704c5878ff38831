// Grass generator: three tuft lists, one discarded draw, then the patch
// recorded by a recursion that only moves, turns and shrinks the frame and
// calls a tuft at its deepest drawing level.
#include "plants/grass.h"

#include <cmath>

#include "plants/mesh.h"
#include "render/random.h"

namespace {

const std::array kTable{
    ShapeParameter{"tufts", "height", "height of the blades", 0.2f, 4, 1, false, &PlantShape::tuftHeight},
    ShapeParameter{"tufts", "width", "width of a tuft against its height", 0.2f, 4, 1, false,
                   &PlantShape::tuftWidth},
    ShapeParameter{"patch", "spread", "how far the tufts spread", 0.5f, 8, 2, false, &PlantShape::patchSpread},
    ShapeParameter{"patch", "depth", "generations of the patch's branching (more: more tufts)", 2, 6, 4, true,
                   &PlantShape::patchDepth},
    ShapeParameter{"patch", "fewest", "fewest children of a generation, less one", 1, 6, 3, true,
                   &PlantShape::patchFewest},
    ShapeParameter{"patch", "more", "how many more children a generation may have at random", 1, 4, 3, true,
                   &PlantShape::patchMore},
};

// What the recursion reads from the generator call.
struct GrassState {
  std::int32_t NumLevel = 0;
  std::int32_t Fewest = 3;
  std::int32_t More = 3;
  GLuint Erba1 = 0, Erba2 = 0, Erba3 = 0;
};

// A tuft: an open cone of blades standing on the origin, height `H`.
GLuint CompileTuft(const char* Name, const PlantProcedure& MatGrass, std::int32_t Quality, float R, float H) {
  return CompileComponent(Name, [=] {
    MatGrass();
    glPushMatrix();
    glRotatef(-90, 1, 0, 0);
    CilindroMorph2(MeshRow::Grass, 0, 0, 0, 1, Quality, R, H, 1);
    glPopMatrix();
  });
}

// `ParentRndTmp` and `I` are the parent activation's child count less one
// and this activation's place among those children (unused at level 0).
void FractalTree(const GrassState& S, std::int32_t Level, std::int32_t ParentRndTmp, std::int32_t I) {
  if (Level >= S.NumLevel) return;
  if (Level == S.NumLevel - 1 && Level > 0) {
    // The fewest siblings: short tufts; one more: middle ones; more still:
    // only the last sibling carries a tall tuft.
    if (ParentRndTmp == S.Fewest)
      glCallList(S.Erba1);
    else if (ParentRndTmp == S.Fewest + 1)
      glCallList(S.Erba2);
    else if (I == ParentRndTmp)
      glCallList(S.Erba3);
  }
  float SavedSeed = 0;
  glPushMatrix();
  glRotatef(RandomAngle(180, 0), 0, 1, 0);
  glTranslatef(0, 1, 0);
  glScalef(0.7f, 0.7f, 0.7f);
  const std::int32_t RndTmp = Random(S.More) + S.Fewest;
  for (std::int32_t Child = 0; Child <= RndTmp; ++Child) {
    SavedSeedPair(SavedSeed);
    glPushMatrix();
    // Base yaws are multiples of 360 / RndTmp, so the first and the last
    // child share 0 = 360 degrees and differ only by their jitter.
    glRotatef(RandomAngle(40, 360.0 / RndTmp * Child), 0, 1, 0);
    glTranslatef(1.5f, 0, 1.5f);
    FractalTree(S, Level + 1, RndTmp, Child);
    glPopMatrix();
  }
  glPopMatrix();
}

// How far above the patch's origin the tufts stand: the climbs of every
// level above theirs (1, 0.7, 0.49, ...) less 0.005.
float TuftLift(std::int32_t NumLevel) {
  double lift = 0, step = 1;
  for (std::int32_t level = 0; level + 1 < NumLevel; ++level, step *= 0.7) lift += step;
  return static_cast<float>(lift - 0.005);
}

}  // namespace

ShapeTable GrassShapeTable() { return kTable; }

void GrassAdvancedFractal3D(GLuint& Grass, TLVRProcedure MatGrass1, TLVRProcedure MatGrass2, TLVRProcedure MatGrass3,
                            std::int32_t Quality, float Size, float Distance) {
  PlantShape shape = DefaultShape(kTable);
  shape.tuftHeight = Size;
  shape.patchSpread = Distance;
  GrassAdvancedFractal3D(Grass, {MatGrass1, MatGrass2, MatGrass3}, shape, Quality);
}

void GrassAdvancedFractal3D(GLuint& Grass, const std::array<PlantProcedure, 3>& MatGrass, const PlantShape& Shape,
                            std::int32_t Quality) {
  GrassState S;
  S.NumLevel = static_cast<std::int32_t>(Shape.patchDepth);
  S.Fewest = static_cast<std::int32_t>(Shape.patchFewest);
  S.More = static_cast<std::int32_t>(Shape.patchMore);
  const float Distance = Shape.patchSpread;

  const double Ratio = static_cast<double>(Shape.tuftHeight) / Distance;
  const float R = static_cast<float>(Ratio * Shape.tuftWidth);
  S.Erba1 = CompileTuft("Erba1", MatGrass[0], Quality, R, static_cast<float>(Ratio));
  S.Erba2 = CompileTuft("Erba2", MatGrass[1], Quality, R, static_cast<float>(Ratio * 2));
  S.Erba3 = CompileTuft("Erba3", MatGrass[2], Quality, R, static_cast<float>(Ratio * 2.5));

  DiscardedDraw();

  Grass = BeginList();
  glPushMatrix();
  glPushAttrib(GL_LIGHTING_BIT);
  glScalef(Distance, Distance, Distance);
  glTranslatef(0, -TuftLift(S.NumLevel), 0);  // brings the tufts down to the ground
  FractalTree(S, 0, 0, 0);
  glPopAttrib();
  glPopMatrix();
  glEndList();
}

double GrassTriangles(const PlantShape& Shape, std::int32_t Quality) {
  // Children of a generation on average (Random(more) + fewest + 1), and
  // one tuft at every activation of the deepest drawing generation at
  // most.
  const double children = Shape.patchFewest + 1 + (Shape.patchMore - 1) / 2;
  return std::pow(children, Shape.patchDepth - 1) * 2.0 * Quality;
}
