// The tapered branch meshes: one loop for every generator's row.
#include "plants/mesh.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "plants/detail.h"
#include "plants/scheme.h"
#include "platform/checked.h"
#include "render/gl.h"
#include "render/random.h"

namespace {

constexpr std::array<double, 10> LinearDeltas(double step) {
  std::array<double, 10> d{};
  for (int k = 0; k < 10; ++k) d[static_cast<std::size_t>(k)] = step * k;
  return d;
}

constexpr std::array<double, 10> kTrunkDeltas{0, 0.005, 0.010, 0.015, 0.020, 0.025, 0.030, 0.05, 0.1, 0.25};

constexpr std::array<double, 10> WithLast(std::array<double, 10> d, double last) {
  d[9] = last;
  return d;
}

constexpr MeshProfile kSegment002{LinearDeltas(0.002), false, false, false};
constexpr MeshProfile kSegmentCane{LinearDeltas(0.0002), false, false, false};
constexpr MeshProfile kSegmentYucca{LinearDeltas(0.001), false, false, false};
constexpr MeshProfile kGrassBlade{{}, false, false, true};

constexpr MeshProfile kTrunkTree{kTrunkDeltas, false, true, false};
constexpr MeshProfile kTrunkYucca{WithLast(kTrunkDeltas, 0.325), false, true, false};
constexpr MeshProfile kTrunkPalm{WithLast(kTrunkDeltas, 0.175), false, false, false};
constexpr MeshProfile kTrunkMangrove{{0, 0.005, 0.010, 0.015, 0.020, 0.05, 0.1, 0.15, 0.1, 0}, true, false, false};

// Ring radii of the current column: R1[i] at the top edge of band i, R2[i]
// at its bottom edge. Indexes 0..9.
std::array<float, 10> R1;
std::array<float, 10> R2;
// Radial offsets of the top (R3) and bottom (R4) vertex of band i at column
// j. Indexes [0..255, 0..255].
std::array<std::array<float, 256>, 256> R3;
std::array<std::array<float, 256>, 256> R4;

float& Ring(std::array<float, 10>& ring, long long i) { return ring[CheckIndex(i, 0, 9, "mesh ring index")]; }

float& Grid(std::array<std::array<float, 256>, 256>& grid, long long i, long long j) {
  const std::size_t row = CheckIndex(i, 0, 255, "mesh offset band index");
  return grid[row][CheckIndex(j, 0, 255, "mesh offset column index")];
}

void FillRings(const MeshProfile& p, float R) {
  R1[0] = R;
  R2[0] = R;
  for (std::size_t k = 1; k < 10; ++k) {
    R2[k] = (p.PointFoot && k == 9) ? 0.0f : static_cast<float>(static_cast<double>(R) + p.Delta[k]);
    R1[k] = R2[k - 1];
  }
}

// A vertex as the tube loops compute it.
struct TubeVertex {
  float nx, ny;  // normal (z is 0)
  float s, t;
  float x, y, z;
};

void Emit(const TubeVertex& v, float nx, float ny, float t) {
  glNormal3f(nx, ny, 0);
  glTexCoord2f(v.s, t);
  glVertex3f(v.x, v.y, v.z);
}

// The grass tuft at a lighter level; the thin-geometry bracket lights both
// sides and the normals face out of each card.
//   Level 1: two crossed cards through opposite columns of the cone (0 and
//   NumLine / 2, NumLine / 4 and 3 NumLine / 4), with the cone's vertices.
//   Level 2: one slanted triangle from two columns of the top ring a third
//   of a turn apart to the bottom ring a third further. No one triangle
//   keeps a ring's width whichever way the tuft is turned, so its corners
//   stand 2π / (3√3) ≈ 1.21 times farther out than the ring's: then the
//   triangle is, on average over every turn, exactly as wide as the ring,
//   and the patch keeps its extent.
void GrassCards(float X, float Y, float Z, std::int32_t NumLine, float R, float H, float TSize) {
  const double MinorStep = static_cast<float>(2.0 * std::numbers::pi / NumLine);
  const double spread = DetailLevel() == 1 ? 1.0 : 2.0 * std::numbers::pi / (3.0 * std::sqrt(3.0));
  auto vertex = [&](std::int32_t J, bool top) {
    const double A = static_cast<double>(J) * MinorStep;
    const double radius = (top ? static_cast<double>(R) : static_cast<double>(R) / 3) * spread;
    const float x = static_cast<float>(static_cast<double>(static_cast<float>(std::cos(A))) * radius);
    const float y = static_cast<float>(static_cast<double>(static_cast<float>(std::sin(A))) * radius);
    return TubeVertex{0,
                      0,
                      static_cast<float>(static_cast<double>(R) * A / TSize),
                      top ? static_cast<float>(1.0 / TSize) : 0.0f,
                      static_cast<float>(static_cast<double>(x) + X),
                      static_cast<float>(static_cast<double>(y) + Y),
                      static_cast<float>((top ? static_cast<double>(H) : 0.0) + Z)};
  };
  // The normal across the card whose middle column is at `middle` columns.
  auto across = [&](double middle) {
    return std::array<float, 2>{static_cast<float>(std::cos(middle * MinorStep)),
                                static_cast<float>(std::sin(middle * MinorStep))};
  };
  ThinGeometryOn();
  if (DetailLevel() == 1) {
    for (std::int32_t quarter : {0, 1}) {
      const std::int32_t J0 = quarter * NumLine / 4, J1 = J0 + NumLine / 2;
      const auto n = across(J0 + NumLine / 4.0);
      glBegin(GL_TRIANGLE_STRIP);
      for (const TubeVertex& v : {vertex(J0, true), vertex(J0, false), vertex(J1, true), vertex(J1, false)})
        Emit(v, n[0], n[1], v.t);
      glEnd();
    }
  } else {
    const std::int32_t third = NumLine / 3;
    const auto n = across(third / 2.0);
    glBegin(GL_TRIANGLES);
    for (const TubeVertex& v : {vertex(0, true), vertex(2 * third, false), vertex(third, true)}) Emit(v, n[0], n[1], v.t);
    glEnd();
  }
  ThinGeometryOff();
}

// Whether the ring radii grow by the same step from band to band (a
// segment) rather than flaring towards the base (a trunk).
bool Linear(const MeshProfile& p) {
  for (std::size_t k = 2; k < 10; ++k) {
    if (std::abs(p.Delta[k] - static_cast<double>(k) * p.Delta[1]) > 1e-12) return false;
  }
  return !p.PointFoot;
}

// The band edges (0 = top end, NumCircle = base) and columns a lighter tube
// keeps. A segment's radius grows evenly, so its top, middle and base edges
// (level 1) or only its ends (level 2) give the same taper; a trunk keeps
// the edges where its foot flares. Columns are spread evenly over the
// level-0 columns, the first and the last (the seam) always among them.
std::vector<std::int32_t> KeptEdges(const MeshProfile& p, std::int32_t NumCircle) {
  if (!Linear(p) && NumCircle == 10) {
    if (DetailLevel() == 1) return {0, 5, 8, 9, 10};
    return {0, 8, 10};
  }
  if (DetailLevel() == 1 && NumCircle >= 2) return {0, NumCircle / 2, NumCircle};
  return {0, NumCircle};
}

std::vector<std::int32_t> KeptColumns(std::int32_t NumLine) {
  const std::int32_t q = std::min(NumLine, std::max(3, NumLine / (DetailLevel() == 1 ? 2 : 3)));
  std::vector<std::int32_t> columns;
  for (std::int32_t k = 0; k <= q; ++k) {
    columns.push_back(static_cast<std::int32_t>(std::lround(static_cast<double>(k) * NumLine / q)));
  }
  return columns;
}

// The grass blade: one narrowing band per NumCircle, in the thin-geometry
// bracket, without ring arrays.
void GrassTube(float X, float Y, float Z, std::int32_t NumCircle, std::int32_t NumLine, float R, float H,
               float TSize) {
  if (DetailLevel() > 0 && NumCircle == 1 && NumLine >= 4) {
    GrassCards(X, Y, Z, NumLine, R, H, TSize);
    return;
  }
  const float MajorStep = static_cast<float>(static_cast<double>(H) / NumCircle);
  const float MinorStep = static_cast<float>(2.0 * std::numbers::pi / NumLine);
  ThinGeometryOn();
  for (std::int32_t I = 0; I < NumCircle; ++I) {
    const float Z0 = static_cast<float>(static_cast<double>(H) - static_cast<double>(I) * MajorStep);
    const float Z1 = static_cast<float>(static_cast<double>(Z0) - MajorStep);
    glBegin(GL_TRIANGLE_STRIP);
    for (std::int32_t J = 0; J <= NumLine; ++J) {
      const double A = static_cast<double>(J) * MinorStep;
      const float NX = static_cast<float>(std::cos(A));
      const float NY = static_cast<float>(std::sin(A));
      const float XX = static_cast<float>(static_cast<double>(NX) * R);
      const float YY = static_cast<float>(static_cast<double>(NY) * R);
      const float S = static_cast<float>(static_cast<double>(R) * A / TSize);
      glNormal3f(static_cast<float>(static_cast<double>(NX) + X), static_cast<float>(static_cast<double>(NY) + Y), 0);
      glTexCoord2f(S, static_cast<float>(1.0 / TSize));
      glVertex3f(static_cast<float>(static_cast<double>(XX) + X), static_cast<float>(static_cast<double>(YY) + Y),
                 static_cast<float>(static_cast<double>(Z0) + Z));
      glNormal3f(static_cast<float>(static_cast<double>(NX) + X), static_cast<float>(static_cast<double>(NY) + Y), 0);
      glTexCoord2f(S, 0);
      glVertex3f(static_cast<float>(static_cast<double>(XX) / 3 + X), static_cast<float>(static_cast<double>(YY) / 3 + Y),
                 static_cast<float>(static_cast<double>(Z1) + Z));
    }
    glEnd();
  }
  ThinGeometryOff();
}

}  // namespace

const MeshProfile& SegmentProfile(MeshRow Row) {
  switch (Row) {
    case MeshRow::Grass: return kGrassBlade;
    case MeshRow::Cane: return kSegmentCane;
    case MeshRow::Yucca: return kSegmentYucca;
    case MeshRow::Radix:
    case MeshRow::Bush:
    case MeshRow::Tree:
    case MeshRow::Tree2:
    case MeshRow::Mangrove:
    case MeshRow::Palm: break;
  }
  return kSegment002;
}

const MeshProfile& TrunkProfile(MeshRow Row) {
  switch (Row) {
    case MeshRow::Tree:
    case MeshRow::Tree2: return kTrunkTree;
    case MeshRow::Yucca: return kTrunkYucca;
    case MeshRow::Palm: return kTrunkPalm;
    case MeshRow::Mangrove: return kTrunkMangrove;
    case MeshRow::Radix:
    case MeshRow::Grass:
    case MeshRow::Cane:
    case MeshRow::Bush: break;
  }
  return SegmentProfile(Row);
}

void TaperedTube(const MeshProfile& Profile, float X, float Y, float Z, std::int32_t NumCircle, std::int32_t NumLine,
                 float R, float H, float TSize) {
  // A tube without bands or columns has nothing to draw (and the steps
  // would divide by zero).
  if (NumCircle < 1 || NumLine < 1) return;
  if (Profile.GrassForm) {
    GrassTube(X, Y, Z, NumCircle, NumLine, R, H, TSize);
    return;
  }
  const float MajorStep = static_cast<float>(static_cast<double>(H) / NumCircle);
  const float MinorStep = static_cast<float>(2.0 * std::numbers::pi / NumLine);
  const float TopT = static_cast<float>(static_cast<double>(H) / 5 / TSize);
  // A lighter level runs the same loops (and makes the same draws) but keeps
  // the vertices of every band edge, then draws only the kept ones.
  const bool lighter = DetailLevel() > 0;
  std::vector<TubeVertex> edges;  // edge e, column J at e * (NumLine + 1) + J
  if (lighter) edges.resize(static_cast<std::size_t>(NumCircle + 1) * static_cast<std::size_t>(NumLine + 1));
  auto keep = [&](std::int32_t edge, std::int32_t J, const TubeVertex& v) {
    edges[static_cast<std::size_t>(edge) * static_cast<std::size_t>(NumLine + 1) + static_cast<std::size_t>(J)] = v;
  };
  for (std::int32_t I = 0; I < NumCircle; ++I) {
    const float Z0 = static_cast<float>(static_cast<double>(H) - static_cast<double>(I) * MajorStep);
    const float Z1 = static_cast<float>(static_cast<double>(Z0) - MajorStep);
    if (!lighter) glBegin(GL_TRIANGLE_STRIP);
    for (std::int32_t J = 0; J <= NumLine; ++J) {
      FillRings(Profile, R);
      Grid(R3, I, J) = 0;
      Grid(R4, I, J) = 0;
      if (Profile.FootJitter) {
        // Row 9 is the base ring whatever band is being drawn; both draws
        // are made at every band and column.
        const float Bottom = Ring(R2, I);
        Grid(R4, 9, J) = -RandomF(Bottom / 2);
        Grid(R4, 9, static_cast<long long>(J) + 2) = RandomF(Bottom * 2);
        Grid(R4, 9, 0) = -Bottom / 2;
        Grid(R4, 9, static_cast<long long>(NumCircle) + 2) = Grid(R4, 9, 0);
      }
      const double A = static_cast<double>(J) * MinorStep;
      const float NX = static_cast<float>(std::cos(A));
      const float NY = static_cast<float>(std::sin(A));
      const double Top = static_cast<double>(Ring(R1, I)) + Grid(R3, I, J);
      const double Base = static_cast<double>(Ring(R2, I)) + Grid(R4, I, J);
      const float XX = static_cast<float>(Top * NX);
      const float YY = static_cast<float>(Top * NY);
      const float XX1 = static_cast<float>(Base * NX);
      const float YY1 = static_cast<float>(Base * NY);
      const float S = static_cast<float>((static_cast<double>(H) + A) * R / TSize);
      const float NormalX = static_cast<float>(static_cast<double>(NX) + X);
      const float NormalY = static_cast<float>(static_cast<double>(NY) + Y);
      if (lighter) {
        // The top edge of band I is the bottom edge of band I - 1 in every
        // row; the bottom edge carries the foot's jitter at the base.
        if (I == 0) {
          keep(0, J, {NormalX, NormalY, S, TopT, static_cast<float>(static_cast<double>(XX) + X),
                      static_cast<float>(static_cast<double>(YY) + Y), static_cast<float>(static_cast<double>(Z0) + Z)});
        }
        keep(I + 1, J, {NormalX, NormalY, S, 0, static_cast<float>(static_cast<double>(XX1) + X),
                        static_cast<float>(static_cast<double>(YY1) + Y), static_cast<float>(static_cast<double>(Z1) + Z)});
        continue;
      }
      glNormal3f(NormalX, NormalY, 0);
      glTexCoord2f(S, TopT);
      glVertex3f(static_cast<float>(static_cast<double>(XX) + X), static_cast<float>(static_cast<double>(YY) + Y),
                 static_cast<float>(static_cast<double>(Z0) + Z));
      glNormal3f(NormalX, NormalY, 0);
      glTexCoord2f(S, 0);
      glVertex3f(static_cast<float>(static_cast<double>(XX1) + X), static_cast<float>(static_cast<double>(YY1) + Y),
                 static_cast<float>(static_cast<double>(Z1) + Z));
    }
    if (!lighter) glEnd();
  }
  if (!lighter) return;

  // Each kept band spans one or more level-0 bands; its texture runs over
  // them as theirs did, one strip of t per level-0 band.
  const std::vector<std::int32_t> kept = KeptEdges(Profile, NumCircle);
  const std::vector<std::int32_t> columns = KeptColumns(NumLine);
  auto at = [&](std::int32_t edge, std::int32_t J) -> const TubeVertex& {
    return edges[static_cast<std::size_t>(edge) * static_cast<std::size_t>(NumLine + 1) + static_cast<std::size_t>(J)];
  };
  for (std::size_t b = 0; b + 1 < kept.size(); ++b) {
    const std::int32_t top = kept[b], bottom = kept[b + 1];
    const float t = static_cast<float>(static_cast<double>(TopT) * (bottom - top));
    glBegin(GL_TRIANGLE_STRIP);
    for (std::int32_t J : columns) {
      const TubeVertex& u = at(top, J);
      const TubeVertex& d = at(bottom, J);
      Emit(u, u.nx, u.ny, t);
      Emit(d, d.nx, d.ny, 0);
    }
    glEnd();
  }
}

void CilindroMorph2(MeshRow Row, float X, float Y, float Z, std::int32_t NumCircle, std::int32_t NumLine, float R,
                    float H, float TSize) {
  TaperedTube(SegmentProfile(Row), X, Y, Z, NumCircle, NumLine, R, H, TSize);
}

void CilindroMorph(MeshRow Row, float X, float Y, float Z, std::int32_t NumCircle, std::int32_t NumLine, float R,
                   float H, float TSize) {
  TaperedTube(TrunkProfile(Row), X, Y, Z, NumCircle, NumLine, R, H, TSize);
}
