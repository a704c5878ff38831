// Writes the garden's fifteen texture files into a folder: the grass ground,
// four barks and the cane stalk as BMP, the nine leaf and grass images with
// their cut-out alpha as TGA. Every picture is painted here from seeded
// noise and simple shapes, so the output is the same on every run.
//
//   make_textures <folder> [--preview <png>]
//   make_textures --species <folder> [--preview <png>]
//
// With --species it writes the species library's own barks and leaves
// instead, as PNG (the files under species/images/). With --preview it also
// writes a contact sheet of the pictures (barks tiled 2 × 2 to show the
// seams, leaves cut at the alpha test's 0.4 over a plain background).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "textures/image_write.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Deterministic randomness: a splitmix64 stream and a lattice hash.

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double a, double b) { return a + (b - a) * Uniform(); }

 private:
  std::uint64_t state_;
};

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x27d4eb2dU ^ static_cast<std::uint32_t>(x) * 0x85ebca6bU ^
                    static_cast<std::uint32_t>(y) * 0xc2b2ae35U;
  h ^= h >> 15;
  h *= 0x2c1b3c6dU;
  h ^= h >> 12;
  h *= 0x297a2d39U;
  h ^= h >> 15;
  return h;
}

double Hash01(int x, int y, std::uint32_t seed) { return Hash(x, y, seed) / 4294967295.0; }

int Wrap(int i, int n) { return ((i % n) + n) % n; }

double Smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Value noise on a lattice that repeats every px × py cells, so textures
// built from it tile without seams. x, y are in cells.
double Noise(double x, double y, int px, int py, std::uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const double tx = Smooth(x - fx), ty = Smooth(y - fy);
  auto at = [&](int i, int j) { return Hash01(Wrap(i, px), Wrap(j, py), seed); };
  const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return a + (b - a) * ty;
}

// Fractal sum of periodic noise over u, v in [0, 1): `cx`, `cy` cells on the
// first octave, doubling each octave. Result roughly in [0, 1].
double Fbm(double u, double v, int cx, int cy, int octaves, std::uint32_t seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(u * cx, v * cy, cx, cy, seed + static_cast<std::uint32_t>(o) * 101);
    norm += amp;
    amp *= 0.5;
    cx *= 2;
    cy *= 2;
  }
  return sum / norm;
}

// ---------------------------------------------------------------------------
// Colours and the canvas.

struct Col {
  double r = 0, g = 0, b = 0;
};

Col Mix(Col a, Col b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Col Scale(Col a, double k) { return {a.r * k, a.g * k, a.b * k}; }
double Clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
double SmoothStep(double e0, double e1, double x) {
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// A float RGBA canvas in pixel coordinates with y pointing up: pixel (x, y)
// has its centre at (x + 0.5, y + 0.5), and row y = 0 is the picture's
// bottom row, which is texture row t = 0 once written to a file.
struct Canvas {
  int w, h;
  std::vector<Col> c;
  std::vector<double> a;
  Canvas(int width, int height) : w(width), h(height), c(static_cast<std::size_t>(width) * height), a(c.size(), 0) {}
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * w + x; }

  // Straight-alpha "over" compositing.
  void Over(int x, int y, Col col, double alpha) {
    if (alpha <= 0) return;
    const std::size_t i = Index(x, y);
    const double da = a[i], oa = alpha + da * (1 - alpha);
    const double ks = alpha / oa, kd = da * (1 - alpha) / oa;
    c[i] = {col.r * ks + c[i].r * kd, col.g * ks + c[i].g * kd, col.b * ks + c[i].b * kd};
    a[i] = oa;
  }

  // Fills every pixel from a function of the pixel centre (opaque).
  template <class F>
  void Fill(F f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        c[Index(x, y)] = f((x + 0.5) / w, (y + 0.5) / h);
        a[Index(x, y)] = 1;
      }
  }

  // Paints a shape over the box [x0, x1] × [y0, y1] (pixels). `inside`
  // returns true and sets the colour for points of the shape; coverage is
  // measured with 4 × 4 samples per pixel, giving anti-aliased edges. With
  // `wrap` the shape continues across the left/right (and top/bottom) edges.
  template <class F>
  void Paint(double x0, double y0, double x1, double y1, F inside, bool wrap = false) {
    const int ix0 = static_cast<int>(std::floor(x0)), ix1 = static_cast<int>(std::ceil(x1));
    int iy0 = static_cast<int>(std::floor(y0)), iy1 = static_cast<int>(std::ceil(y1));
    if (!wrap) {
      iy0 = std::max(iy0, 0);
      iy1 = std::min(iy1, h);
    }
    for (int y = iy0; y < iy1; ++y) {
      for (int x = ix0; x < ix1; ++x) {
        int tx = x, ty = y;
        if (wrap) {
          tx = Wrap(x, w);
          ty = Wrap(y, h);
        } else if (x < 0 || x >= w) {
          continue;
        }
        Col sum;
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            Col col;
            if (inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4, col)) {
              sum.r += col.r;
              sum.g += col.g;
              sum.b += col.b;
              ++hits;
            }
          }
        if (hits > 0) Over(tx, ty, Scale(sum, 1.0 / hits), hits / 16.0);
      }
    }
  }

  // Gives fully transparent pixels the colour of their nearest painted
  // neighbours, so linear filtering at the cut-out edge blends towards the
  // leaf's own colour instead of black.
  void BleedColours() {
    std::vector<char> known(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) known[i] = a[i] > 0;
    for (int pass = 0; pass < 24; ++pass) {
      std::vector<char> next = known;
      bool changed = false;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (known[Index(x, y)]) continue;
          Col sum;
          int n = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = x + dx, ny = y + dy;
              if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[Index(nx, ny)]) continue;
              const Col& k = c[Index(nx, ny)];
              sum.r += k.r;
              sum.g += k.g;
              sum.b += k.b;
              ++n;
            }
          if (n > 0) {
            c[Index(x, y)] = Scale(sum, 1.0 / n);
            next[Index(x, y)] = 1;
            changed = true;
          }
        }
      known.swap(next);
      if (!changed) break;
    }
  }

  RgbaImage ToImage() const {
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::size_t i = Index(x, y);
        std::uint8_t* p = img.At(x, h - 1 - y);  // image rows run top down
        p[0] = static_cast<std::uint8_t>(std::lround(Clamp01(c[i].r) * 255));
        p[1] = static_cast<std::uint8_t>(std::lround(Clamp01(c[i].g) * 255));
        p[2] = static_cast<std::uint8_t>(std::lround(Clamp01(c[i].b) * 255));
        p[3] = static_cast<std::uint8_t>(std::lround(Clamp01(a[i]) * 255));
      }
    return img;
  }
};

// Distance from p to the segment a-b, and the position t (0..1) along it.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by, double& t) {
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  t = len2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0;
  const double cx = ax + dx * t - px, cy = ay + dy * t - py;
  return std::sqrt(cx * cx + cy * cy);
}

// A tapered stroke from a (width wa) to b (width wb) in one colour, with a
// little shading across it.
void Stroke(Canvas& cv, double ax, double ay, double bx, double by, double wa, double wb, Col col, bool wrap = false) {
  const double m = std::max(wa, wb) + 1;
  cv.Paint(std::min(ax, bx) - m, std::min(ay, by) - m, std::max(ax, bx) + m, std::max(ay, by) + m,
           [&](double x, double y, Col& out) {
             double t;
             const double d = SegmentDistance(x, y, ax, ay, bx, by, t);
             const double half = (wa + (wb - wa) * t) / 2;
             if (d > half) return false;
             out = Scale(col, 1.0 - 0.25 * (d / std::max(half, 1e-6)));
             return true;
           },
           wrap);
}

// A lance-shaped leaf from its base along `angle` (radians, 0 = +x): length
// `len`, widest half-width `half`; `round` > 1 gives blunter leaves.
// Coloured from `base` with a lighter midrib and paler side veins.
void Leaf(Canvas& cv, double bx, double by, double angle, double len, double half, Col base, std::uint32_t seed,
          double round = 1.0) {
  const double dx = std::cos(angle), dy = std::sin(angle);
  const Col rib = Mix(base, Col{0.75, 0.8, 0.45}, 0.45);
  const double m = half + 1;
  cv.Paint(std::min(bx, bx + dx * len) - m, std::min(by, by + dy * len) - m, std::max(bx, bx + dx * len) + m,
           std::max(by, by + dy * len) + m, [&](double x, double y, Col& out) {
             const double rx = x - bx, ry = y - by;
             const double along = (rx * dx + ry * dy) / len;
             const double across = -rx * dy + ry * dx;
             if (along < 0 || along > 1) return false;
             const double profile = std::pow(std::sin(kPi * std::pow(along, 0.8)), 1.0 / (1.0 + round));
             const double wHere = half * profile;
             if (std::fabs(across) > wHere) return false;
             const double k = std::fabs(across) / std::max(wHere, 1e-6);
             Col col = Mix(base, Scale(base, 0.72), k * k);  // darker towards the rim
             const double vein = std::fabs(std::sin((along * len - std::fabs(across) * 0.9) * 0.9 + seed));
             if (vein < 0.12 && k < 0.9) col = Mix(col, rib, 0.25);
             if (std::fabs(across) < 0.6 + 0.6 * (1 - along)) col = Mix(col, rib, 0.7);
             out = col;
             return true;
           });
}

Col Jitter(Rng& r, Col c, double amount) {
  const double k = 1 + r.Range(-amount, amount);
  return {c.r * k * (1 + r.Range(-0.04, 0.04)), c.g * k, c.b * k * (1 + r.Range(-0.06, 0.06))};
}

// ---------------------------------------------------------------------------
// Ground and barks: opaque, tiling in both directions.

Canvas Ground() {
  Canvas cv(256, 256);
  const Col dark{0.13, 0.27, 0.07}, mid{0.24, 0.42, 0.11}, light{0.38, 0.55, 0.16}, dry{0.50, 0.46, 0.24};
  cv.Fill([&](double u, double v) {
    const double n = Fbm(u, v, 4, 4, 5, 11);
    // Dry patches at a finer scale than the tile, so the 5 × 5 repeat of
    // the ground does not show as a pattern of blotches.
    const double patch = Fbm(u, v, 6, 6, 3, 12);
    Col c = n < 0.5 ? Mix(dark, mid, n * 2) : Mix(mid, light, (n - 0.5) * 2);
    c = Mix(c, dry, SmoothStep(0.6, 0.78, patch) * 0.4);
    const double speck = Hash01(static_cast<int>(u * 256), static_cast<int>(v * 256), 13);
    return Scale(c, 0.85 + 0.3 * speck);
  });
  // Thousands of short blades, wrapping across the edges.
  Rng r(0x6e61);
  for (int i = 0; i < 3200; ++i) {
    const double x = r.Range(0, 256), y = r.Range(0, 256);
    const double ang = kPi / 2 + r.Range(-1.0, 1.0);
    const double len = r.Range(3, 9);
    const double shade = r.Uniform();
    Col c = shade < 0.5 ? Mix(Col{0.10, 0.24, 0.05}, Col{0.28, 0.48, 0.12}, shade * 2)
                        : Mix(Col{0.28, 0.48, 0.12}, Col{0.50, 0.66, 0.22}, (shade - 0.5) * 2);
    if (r.Uniform() < 0.06) c = Col{0.55, 0.50, 0.28};
    Stroke(cv, x, y, x + std::cos(ang) * len, y + std::sin(ang) * len, 1.6, 0.4, c, true);
  }
  return cv;
}

Canvas BarkFig() {
  Canvas cv(256, 256);
  const Col grey{0.56, 0.56, 0.53}, pale{0.70, 0.69, 0.65}, shade{0.40, 0.40, 0.38};
  cv.Fill([&](double u, double v) {
    const double n = Fbm(u, v, 3, 2, 5, 21);
    const double mottle = Fbm(u, v, 6, 4, 3, 22);
    Col c = n < 0.5 ? Mix(shade, grey, n * 2) : Mix(grey, pale, (n - 0.5) * 2);
    c = Mix(c, Col{0.50, 0.52, 0.44}, SmoothStep(0.6, 0.8, mottle) * 0.5);  // faint lichen tint
    // Fine horizontal wrinkles, broken up by noise.
    const double wr = std::sin((v * 48 + 0.6 * Fbm(u, v, 4, 4, 2, 23)) * 2 * kPi);
    c = Scale(c, 1 - 0.05 * SmoothStep(0.7, 1.0, wr) * Fbm(u, v, 8, 2, 2, 24));
    return c;
  });
  // Short horizontal lenticels.
  Rng r(0xf1c0);
  for (int i = 0; i < 90; ++i) {
    const double x = r.Range(0, 256), y = r.Range(0, 256), len = r.Range(3, 8);
    Stroke(cv, x, y, x + len, y + r.Range(-0.5, 0.5), 1.3, 1.0, Col{0.38, 0.37, 0.34}, true);
  }
  return cv;
}

Canvas BarkRough() {
  Canvas cv(256, 256);
  const Col furrow{0.12, 0.075, 0.045}, ridge{0.40, 0.28, 0.18}, top{0.56, 0.46, 0.36};
  constexpr int kRidges = 9;
  cv.Fill([&](double u, double v) {
    const double warp = Fbm(u, v, 3, 2, 3, 31);
    const double stripe = u * kRidges + 1.4 * warp;
    const double s = std::fabs(std::sin(stripe * kPi));  // 0 in the furrows
    const double breaks = Fbm(u, v, 9, 6, 3, 32);
    double height = std::pow(s, 0.55) * (0.5 + 0.5 * breaks);
    // Each ridge is broken into plates by cracks of its own spacing.
    const int cell = Wrap(static_cast<int>(std::floor(stripe)), kRidges);
    const double spacing = 5 + 5 * Hash01(cell, 0, 35);
    const double phase = Hash01(cell, 1, 35);
    const double cv2 = v * std::round(spacing) + phase + 0.25 * (Fbm(u, v, 6, 3, 2, 33) - 0.5);
    const double crack = std::fabs(cv2 - std::round(cv2));
    if (s > 0.35) height *= 0.55 + 0.45 * SmoothStep(0.02, 0.07, crack);
    Col c = height < 0.5 ? Mix(furrow, ridge, height * 2) : Mix(ridge, top, (height - 0.5) * 2);
    const double grain = Fbm(u, v, 32, 8, 2, 34);
    c = Mix(c, Col{0.42, 0.40, 0.36}, SmoothStep(0.65, 0.8, Fbm(u, v, 5, 5, 3, 36)) * 0.35 * height);  // weathered grey
    return Scale(c, 0.85 + 0.3 * grain);
  });
  return cv;
}

Canvas BarkDracaena() {
  Canvas cv(256, 256);
  const Col base{0.54, 0.50, 0.42}, dark{0.26, 0.22, 0.17}, light{0.70, 0.66, 0.56};
  constexpr int kRings = 9;
  cv.Fill([&](double u, double v) {
    const double fibre = Fbm(u, v, 24, 3, 3, 41);
    Col c = Scale(base, 0.78 + 0.35 * fibre);
    c = Mix(c, Col{0.46, 0.40, 0.30}, 0.5 * Fbm(u, v, 4, 4, 3, 44));  // brown mottling
    const double wobble = 0.05 * (Fbm(u, v, 5, 2, 3, 42) - 0.5);
    const double pos = (v + wobble) * kRings + 0.5;  // rings clear of the tile's edge
    const double f = pos - std::floor(pos);  // 0..1 between two rings
    const int ring = Wrap(static_cast<int>(std::floor(pos)), kRings);
    // Scars fade in and out around the trunk.
    const double strength = 0.45 + 0.55 * SmoothStep(0.3, 0.6, Noise(u * 6, ring + 0.5, 6, kRings, 43));
    c = Mix(c, dark, (1 - SmoothStep(0.0, 0.07, f)) * 0.85 * strength);
    c = Mix(c, light, SmoothStep(0.05, 0.1, f) * (1 - SmoothStep(0.1, 0.24, f)) * 0.55 * strength);
    c = Mix(c, Scale(base, 0.7), SmoothStep(0.7, 1.0, f) * 0.45);
    return c;
  });
  return cv;
}

Canvas BarkPalm() {
  Canvas cv(256, 256);
  const Col groove{0.17, 0.12, 0.08}, scar{0.47, 0.39, 0.29}, fibre{0.58, 0.50, 0.38};
  cv.Fill([&](double u, double v) {
    const double d1 = u * 4 + v * 6, d2 = u * 4 - v * 6;
    const double f1 = d1 - std::floor(d1), f2 = d2 - std::floor(d2);
    const double edge = std::min(std::min(f1, 1 - f1), std::min(f2, 1 - f2));  // 0 on the grooves
    const int cell1 = static_cast<int>(std::floor(d1)), cell2 = static_cast<int>(std::floor(d2));
    const double tone = Hash01(Wrap(cell1, 10), Wrap(cell2, 10), 51);
    Col c = Mix(scar, fibre, 0.3 + 0.5 * tone);
    c = Scale(c, 0.8 + 0.35 * Fbm(u, v, 32, 4, 2, 52));  // horizontal fibres
    // The old leaf base: a darker crescent in the upper part of each diamond.
    const double up = (f1 + f2) * 0.5;  // vertical position inside the diamond
    const double across = std::fabs(f1 - f2);
    c = Mix(c, Scale(scar, 0.6), SmoothStep(0.55, 0.7, up) * (1 - SmoothStep(0.3, 0.6, across)) * 0.7);
    const double rough = 0.03 * Fbm(u, v, 16, 16, 2, 53);
    c = Mix(Mix(groove, Col{0.30, 0.22, 0.15}, rough * 15), c, SmoothStep(0.015 + rough, 0.08 + rough, edge));
    return c;
  });
  return cv;
}

Canvas CaneStalk() {
  Canvas cv(256, 256);
  const Col green{0.33, 0.53, 0.17}, pale{0.55, 0.62, 0.28}, dark{0.18, 0.30, 0.09}, sheath{0.66, 0.62, 0.40};
  cv.Fill([&](double u, double v) {
    const double streak = Fbm(u, v, 40, 2, 3, 61);
    Col c = Mix(dark, green, 0.55 + 0.45 * streak);
    c = Mix(c, pale, 0.25 * Fbm(u, v, 3, 1, 2, 62));
    // One node per tile, across the middle: a dark joint line, a pale
    // swollen ring above it and a papery sheath edge just below.
    const double dv = v - 0.5;  // signed distance to the node
    c = Mix(c, dark, (1 - SmoothStep(0.0, 0.012, std::fabs(dv - 0.01))) * 0.8);
    c = Mix(c, pale, SmoothStep(0.02, 0.03, dv) * (1 - SmoothStep(0.05, 0.09, dv)) * 0.7);
    c = Mix(c, sheath, SmoothStep(-0.06, -0.04, dv) * (1 - SmoothStep(-0.01, 0.0, dv)) * 0.6 *
                           (0.6 + 0.4 * Fbm(u, v, 16, 2, 2, 63)));
    return c;
  });
  return cv;
}

// ---------------------------------------------------------------------------
// Leaves and grass: cut-out images. Orientation, from how the crowns map
// texture coordinates: the fig and bush leaves (cylindrical GenLeaf) have the
// branch tip at (0.4, 0.5) of the picture; the palm frond (spherical GenLeaf,
// s scaled by 1/2) shows one half of the picture across and runs from its
// base at the bottom to its tip at the top; the banana, pine and cane images
// (spherical GenLeaf and flat quads) grow from the bottom edge upward; the
// grass tufts stand on the bottom edge and repeat around the tuft.

void FigLeaf(Canvas& cv, double bx, double by, double angle, double len, Col base, std::uint32_t seed) {
  const double dx = std::cos(angle), dy = std::sin(angle);
  const double petiole = len * 0.16;
  Stroke(cv, bx, by, bx + dx * petiole, by + dy * petiole, 3.0, 2.4, Scale(base, 0.8));
  const double cx = bx + dx * petiole, cy = by + dy * petiole;
  const double blade = len - petiole;
  // A palmate leaf: a heart-shaped centre and five lobes, each an ellipse
  // reaching out along its main vein, with narrow sinuses between them.
  const std::array<double, 5> lobeAngle = {0.0, 0.95, -0.95, 1.9, -1.9};
  const std::array<double, 5> lobeLen = {1.0, 0.88, 0.88, 0.56, 0.56};
  const std::array<double, 5> lobeWidth = {0.25, 0.24, 0.24, 0.2, 0.2};
  auto inLobe = [&](double along, double across, std::size_t i, double& edge) {
    const double ca = std::cos(lobeAngle[i]), sa = std::sin(lobeAngle[i]);
    const double la = along * ca + across * sa, lc = -along * sa + across * ca;
    const double half = lobeLen[i] * blade * 0.5;
    const double ea = (la - half) / half, ec = lc / (lobeWidth[i] * blade);
    const double e = ea * ea + ec * ec;
    edge = std::min(edge, e);
    return e <= 1;
  };
  const Col vein = Mix(base, Col{0.72, 0.80, 0.48}, 0.45);
  cv.Paint(cx - blade, cy - blade, cx + blade, cy + blade, [&](double x, double y, Col& out) {
    const double rx = x - cx, ry = y - cy;
    const double along = rx * dx + ry * dy, across = -rx * dy + ry * dx;
    const double r = std::sqrt(rx * rx + ry * ry);
    double edge = 1e9;
    bool inside = r < 0.26 * blade && along > -0.12 * blade;
    if (inside) edge = std::min(edge, r / (0.26 * blade));
    for (std::size_t i = 0; i < 5; ++i) inside = inLobe(along, across, i, edge) || inside;
    if (!inside) return false;
    Col c = Mix(base, Scale(base, 0.78), Clamp01(r / blade));
    c = Scale(c, 0.9 + 0.2 * Noise(x * 0.12, y * 0.12, 1 << 20, 1 << 20, seed));
    c = Mix(c, Scale(base, 0.45), SmoothStep(0.82, 1.0, edge) * 0.7);  // dark rim sets leaves apart
    for (std::size_t i = 0; i < 5; ++i) {
      const double th = std::atan2(across, along) - lobeAngle[i];
      const double off = std::fabs(std::sin(th)) * r;
      if (std::cos(th) > 0 && off < 0.9 + 0.9 * (1 - r / blade) && r < lobeLen[i] * blade * 0.9)
        c = Mix(c, vein, 0.7);
      // Side veins leave the main vein towards the lobe's rim.
      const double along2 = std::cos(th) * r, off2 = std::sin(th) * r;
      if (std::cos(th) > 0 && std::fabs(std::fmod(along2 - std::fabs(off2) * 0.8 + 200, 11.0)) < 0.8 &&
          std::fabs(off2) < lobeWidth[i] * blade * 0.8 && along2 < lobeLen[i] * blade * 0.9)
        c = Mix(c, vein, 0.3);
    }
    out = c;
    return true;
  });
}

Canvas FigLeaves() {
  Canvas cv(256, 256);
  const double ox = 0.4 * 256, oy = 0.5 * 256;
  struct LeafPlace {
    double angleDeg, len;
    Col col;
  };
  const std::array<LeafPlace, 4> leaves = {{{185, 100, {0.15, 0.31, 0.08}},
                                       {95, 124, {0.18, 0.36, 0.10}},
                                       {280, 124, {0.20, 0.39, 0.11}},
                                       {12, 150, {0.24, 0.45, 0.13}}}};
  std::uint32_t seed = 71;
  for (const LeafPlace& s : leaves) FigLeaf(cv, ox, oy, s.angleDeg * kPi / 180, s.len, s.col, seed++);
  return cv;
}

Canvas BushLeaves() {
  Canvas cv(256, 256);
  Rng r(0xb05c);
  const double ox = 0.4 * 256, oy = 0.5 * 256;
  const Col twig{0.36, 0.27, 0.16};
  for (int branch = 0; branch < 8; ++branch) {
    const double a0 = branch * 2 * kPi / 8 + r.Range(-0.25, 0.25);
    const double len = r.Range(80, 112);
    double x = ox, y = oy, a = a0;
    const int steps = 9;
    for (int s = 0; s < steps; ++s) {
      const double seg = len / steps;
      const double nx = x + std::cos(a) * seg, ny = y + std::sin(a) * seg;
      Stroke(cv, x, y, nx, ny, 2.6 - 1.6 * s / steps, 2.4 - 1.6 * s / steps, twig);
      // Leaves alternate left and right along the twig.
      if (s >= 1) {
        const double side = (s % 2 == 0) ? 1 : -1;
        const Col c = Jitter(r, Mix(Col{0.20, 0.40, 0.10}, Col{0.36, 0.55, 0.16}, r.Uniform()), 0.12);
        Leaf(cv, nx, ny, a + side * r.Range(0.6, 0.9), r.Range(20, 28), r.Range(5.5, 7.5), c,
             static_cast<std::uint32_t>(r.Next() & 0xff), 1.3);
      }
      x = nx;
      y = ny;
      a += r.Range(-0.18, 0.18);
    }
    const Col c = Jitter(r, Col{0.30, 0.52, 0.14}, 0.1);
    Leaf(cv, x, y, a, r.Range(22, 28), 7, c, static_cast<std::uint32_t>(r.Next() & 0xff), 1.3);
  }
  return cv;
}

Canvas PalmFrond() {
  Canvas cv(256, 512);
  Rng r(0x9a1a);
  const Col rachis{0.55, 0.54, 0.26};
  // The crown shows the picture's right half across the frond; the left
  // half carries a second frond so either half makes a whole leaf.
  for (double cx : {64.0, 192.0}) {
    for (double y = 14; y < 500; y += 5.5) {
      const double t = y / 512;
      for (int side : {-1, 1}) {
        const double ang = r.Range(0.50, 0.70);  // above the horizontal, towards the tip
        const double reach = 63 * (0.55 + 0.45 * SmoothStep(0.0, 0.15, t)) * (1 - 0.35 * SmoothStep(0.8, 1.0, t));
        const double len = reach / std::cos(ang);
        const Col c = Jitter(r, Mix(Col{0.17, 0.38, 0.09}, Col{0.30, 0.52, 0.14}, r.Uniform()), 0.08);
        const double ax = side > 0 ? ang : kPi - ang;
        Leaf(cv, cx, y, ax, len, r.Range(2.4, 3.2), c, static_cast<std::uint32_t>(r.Next() & 0xff), 0.4);
      }
    }
    Stroke(cv, cx, 0, cx, 506, 5.0, 1.2, rachis);
  }
  return cv;
}

Canvas PineNeedles() {
  Canvas cv(256, 256);
  Rng r(0x9170);
  const Col twig{0.38, 0.26, 0.15};
  auto shoot = [&](double bx, double by, double angle, double len, double needle) {
    const double dx = std::cos(angle), dy = std::sin(angle);
    for (double s = 2; s < len; s += 2.2) {
      const double px = bx + dx * s, py = by + dy * s;
      const double taper = 1 - 0.45 * SmoothStep(0.6, 1.0, s / len);
      for (int side : {-1, 1}) {
        const double a = angle + side * r.Range(0.55, 1.05);
        const double l = needle * taper * r.Range(0.8, 1.1);
        const Col c = Mix(Col{0.08, 0.24, 0.13}, Col{0.20, 0.40, 0.22}, r.Uniform());
        Stroke(cv, px, py, px + std::cos(a) * l, py + std::sin(a) * l, 2.2, 0.9, c);
      }
    }
    Stroke(cv, bx, by, bx + dx * len, by + dy * len, 4.0, 2.0, twig);
  };
  shoot(128, 4, kPi / 2, 246, 68);
  shoot(128, 70, kPi / 2 + 0.55, 110, 48);
  shoot(128, 110, kPi / 2 - 0.5, 105, 46);
  return cv;
}

Canvas BananaLeaf() {
  Canvas cv(256, 512);
  Rng r(0xba4a);
  constexpr double kBase = 34, kTip = 506;
  auto centre = [](double y) { return 128 + 6 * std::sin(y / 512 * kPi); };
  auto halfWidth = [&](double y) {
    const double t = Clamp01((y - kBase) / (kTip - kBase));
    return 120 * std::pow(std::sin(kPi * std::pow(t, 0.85)), 0.42);
  };
  struct Tear {
    double at, depth;
    int side;
  };
  std::vector<Tear> tears;
  for (int side : {-1, 1})
    for (int i = 0; i < 11; ++i) tears.push_back({r.Range(kBase + 40, kTip - 30), r.Range(0.25, 0.92), side});
  const Col blade{0.33, 0.58, 0.13}, light{0.45, 0.66, 0.20}, rib{0.66, 0.73, 0.38}, brown{0.48, 0.38, 0.16};
  const double veinSlope = std::tan(18 * kPi / 180);
  Stroke(cv, 128, 0, centre(kBase + 10), kBase + 10, 7, 6, Col{0.52, 0.60, 0.26});  // petiole
  cv.Paint(0, kBase, 256, kTip, [&](double x, double y, Col& out) {
    const double w = halfWidth(y);
    const double dx = x - centre(y);
    const double d = std::fabs(dx);
    if (d > w) return false;
    const int side = dx < 0 ? -1 : 1;
    const double yv = y - d * veinSlope;  // where this point's vein leaves the midrib
    for (const Tear& t : tears) {
      if (t.side != side) continue;
      if (d > w * (1 - t.depth) && std::fabs(yv - t.at) < 0.5 + 2.5 * (d / w)) return false;
    }
    Col c = Mix(blade, light, 0.5 + 0.5 * std::sin(yv * 2 * kPi / 4.5) * 0.35 + 0.3 * (d / w));
    c = Scale(c, 0.92 + 0.16 * Noise(x * 0.05, y * 0.02, 1 << 20, 1 << 20, 81));
    c = Mix(c, brown, SmoothStep(w - 5, w, d) * 0.55);  // dry rim
    if (d < 3.2 - 1.8 * (y - kBase) / (kTip - kBase)) c = rib;
    out = c;
    return true;
  });
  return cv;
}

Canvas GrassTuft(std::uint64_t seed, int blades, double minH, double maxH, Col low, Col high, Col tipCol,
                 bool seedHeads, double minWidth = 2.6, double maxWidth = 4.6) {
  Canvas cv(256, 256);
  Rng r(seed);
  for (int i = 0; i < blades; ++i) {
    const double x0 = r.Range(0, 256);
    const double h = 256 * r.Range(minH, maxH);
    const double lean = r.Range(-55, 55);
    const double w0 = r.Range(minWidth, maxWidth);
    const double shade = r.Uniform();
    const Col base = Mix(low, high, shade);
    const double right = std::max(x0, x0 + lean), left = std::min(x0, x0 + lean);
    cv.Paint(left - w0 - 1, 0, right + w0 + 1, h, [&](double x, double y, Col& out) {
      const double t = y / h;
      const double xc = x0 + lean * std::pow(t, 1.7);
      const double half = w0 * 0.5 * std::pow(1 - t, 0.75) + 0.25;
      if (t > 1 || std::fabs(x - xc) > half) return false;
      Col c = Mix(Scale(base, 0.55), base, SmoothStep(0.0, 0.5, t));
      c = Mix(c, tipCol, SmoothStep(0.8, 1.0, t) * 0.6);
      if (std::fabs(x - xc) < half * 0.25) c = Scale(c, 1.12);  // the blade's fold catches light
      out = c;
      return true;
    },
             true);
    if (seedHeads && i % 7 == 0) {
      const double tx = x0 + lean, ty = h;
      for (int k = 0; k < 6; ++k) {
        const double sy = ty - 4 - k * 5;
        Leaf(cv, tx - lean * 0.02 * k, sy, kPi / 2 + (k % 2 ? 0.5 : -0.5), 9, 2.4, Col{0.62, 0.58, 0.36}, 3, 1.0);
      }
    }
  }
  return cv;
}

Canvas CaneLeaf() {
  Canvas cv(64, 512);
  const Col blade{0.36, 0.53, 0.30}, edge{0.27, 0.42, 0.23}, rib{0.70, 0.76, 0.58}, dry{0.60, 0.55, 0.33};
  cv.Paint(0, 0, 64, 512, [&](double x, double y, Col& out) {
    const double t = y / 512;
    const double xc = 32 + 5 * std::sin(t * kPi * 1.3);
    const double sheath = 14 + 12 * SmoothStep(0.0, 0.07, t);
    const double half = t > 0.985 ? 0 : sheath * std::pow(1 - t / 0.985, 0.75);
    const double d = std::fabs(x - xc);
    if (d > half) return false;
    const double k = d / std::max(half, 1e-6);
    Col c = Mix(blade, edge, k * k);
    c = Scale(c, 0.95 + 0.1 * std::sin(d * 2.2));  // parallel veins
    c = Mix(c, dry, SmoothStep(0.88, 0.985, t) * 0.7);
    if (d < 1.3) c = rib;
    out = c;
    return true;
  });
  return cv;
}

// ---------------------------------------------------------------------------
// Output.

struct Output {
  std::string name;
  Canvas canvas;
  enum Kind { kBmp24, kBmp32, kTga2, kTga10, kPng } kind;
  bool cutOut;
};

std::vector<std::uint8_t> Encode(const Output& o) {
  const RgbaImage img = o.canvas.ToImage();
  switch (o.kind) {
    case Output::kBmp24:
      return EncodeBMP(img, {24, false});
    case Output::kBmp32:
      return EncodeBMP(img, {32, false});
    case Output::kTga2:
      return EncodeTGA(img, {32, false, false});
    case Output::kTga10:
      return EncodeTGA(img, {32, true, false});
    case Output::kPng:
      return EncodePNG(img);
  }
  return {};
}

// ---------------------------------------------------------------------------
// The species library's own pictures. Each stands in for its base kind's
// texture on the same model, so it keeps that texture's layout (see above):
// fig and bush leaves spread around the branch tip at (0.4, 0.5), the palm's
// frond runs up each half of the picture, the banana, pine and cane leaves
// grow from the bottom edge, grass tufts stand on it and wrap across.

// A leaf of a given outline: `outline(along)` is its half-width at `along`
// (0 at the base, 1 at the tip) as a share of `half`. Shaded like Leaf, with
// a midrib, side veins and, with `gloss`, a pale sheen beside the midrib.
void OutlinedLeaf(Canvas& cv, double bx, double by, double angle, double len, double half, Col base,
                  const std::function<double(double)>& outline, double gloss = 0) {
  const double dx = std::cos(angle), dy = std::sin(angle);
  const Col rib = Mix(base, Col{0.80, 0.84, 0.55}, 0.5);
  const double m = half + 1;
  cv.Paint(std::min(bx, bx + dx * len) - m, std::min(by, by + dy * len) - m, std::max(bx, bx + dx * len) + m,
           std::max(by, by + dy * len) + m, [&](double x, double y, Col& out) {
             const double rx = x - bx, ry = y - by;
             const double along = (rx * dx + ry * dy) / len;
             const double across = -rx * dy + ry * dx;
             if (along < 0 || along > 1) return false;
             const double wHere = half * outline(along);
             if (std::fabs(across) > wHere) return false;
             const double k = std::fabs(across) / std::max(wHere, 1e-6);
             Col col = Mix(base, Scale(base, 0.7), k * k);
             if (gloss > 0 && across > 0)
               col = Mix(col, Col{0.85, 0.9, 0.8}, gloss * SmoothStep(0.1, 0.4, k) * (1 - SmoothStep(0.4, 0.8, k)));
             const double vein = std::fabs(std::sin((along * len - std::fabs(across) * 0.8) * 0.7));
             if (vein < 0.1 && k < 0.85) col = Mix(col, rib, 0.3);
             if (std::fabs(across) < 0.4 + 0.5 * (1 - along)) col = Mix(col, rib, 0.6);
             out = col;
             return true;
           });
}

// Outlines for OutlinedLeaf.
double Ovate(double t) {
  return std::pow(std::sin(kPi * std::pow(t, 0.75)), 0.7) * (1 - 0.08 * std::fabs(std::sin(t * 60)));
}
double Lance(double t) { return std::pow(std::sin(kPi * std::pow(t, 0.55)), 1.3); }
double Elliptic(double t) { return std::pow(std::sin(kPi * t), 0.55); }
double Lobed(double t) {
  return std::pow(std::sin(kPi * std::pow(t, 0.9)), 0.6) * (0.55 + 0.45 * std::fabs(std::cos(t * kPi * 3.5)));
}
double Deltoid(double t) {
  return (t < 0.3 ? SmoothStep(-0.15, 0.3, t) : std::pow((1 - t) / 0.7, 0.8)) *
         (1 - 0.06 * std::fabs(std::sin(t * 50)));
}

// Twigs spreading from the branch tip at (0.4, 0.5), each with leaves (or
// whatever `leaf` paints) to alternate sides and one at its end.
void TipSpray(Canvas& cv, std::uint64_t seed, int twigs, double minLen, double maxLen, int steps, Col twig,
              const std::function<void(Rng&, double x, double y, double angle, bool end)>& leaf) {
  Rng r(seed);
  const double ox = 0.4 * cv.w, oy = 0.5 * cv.h;
  for (int branch = 0; branch < twigs; ++branch) {
    const double len = r.Range(minLen, maxLen);
    double x = ox, y = oy, a = branch * 2 * kPi / twigs + r.Range(-0.3, 0.3);
    for (int s = 0; s < steps; ++s) {
      const double seg = len / steps;
      const double nx = x + std::cos(a) * seg, ny = y + std::sin(a) * seg;
      Stroke(cv, x, y, nx, ny, 2.2 - 1.4 * s / steps, 2.0 - 1.4 * s / steps, twig);
      if (s >= 1) leaf(r, nx, ny, a + (s % 2 == 0 ? 1 : -1) * r.Range(0.5, 0.9), false);
      x = nx;
      y = ny;
      a += r.Range(-0.2, 0.2);
    }
    leaf(r, x, y, a, true);
  }
}

// Periodic cells: the distance from (u, v) to the nearest and second
// nearest of one jittered point per cell on an n × m grid that repeats.
void Cells(double u, double v, int n, int m, std::uint32_t seed, double& d1, double& d2, int& id) {
  const double x = u * n, y = v * m;
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  d1 = d2 = 1e9;
  id = 0;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int gx = Wrap(cx + i, n), gy = Wrap(cy + j, m);
      const double px = cx + i + Hash01(gx, gy, seed), py = cy + j + Hash01(gx, gy, seed + 1);
      const double d = std::hypot(px - x, (py - y) * n / m);
      if (d < d1) {
        d2 = d1;
        d1 = d;
        id = gx + gy * n;
      } else if (d < d2) {
        d2 = d;
      }
    }
}

// Barks.

Canvas BarkBirch() {
  Canvas cv(128, 128);
  const Col white{0.90, 0.89, 0.85}, grey{0.72, 0.71, 0.68}, black{0.12, 0.11, 0.10};
  cv.Fill([&](double u, double v) {
    Col c = Mix(grey, white, SmoothStep(0.3, 0.6, Fbm(u, v, 3, 6, 4, 101)));
    c = Mix(c, Col{0.86, 0.78, 0.70}, 0.3 * SmoothStep(0.6, 0.8, Fbm(u, v, 4, 8, 3, 102)));  // peeling tint
    const double patch = Fbm(u, v, 2, 5, 4, 103);
    return Mix(c, black, SmoothStep(0.66, 0.72, patch) * 0.9);
  });
  Rng r(0xb1c4);
  for (int i = 0; i < 55; ++i) {
    const double x = r.Range(0, 128), y = r.Range(0, 128), len = r.Range(4, 16);
    Stroke(cv, x, y, x + len, y + r.Range(-0.4, 0.4), r.Range(1.0, 2.2), 0.8, Col{0.22, 0.20, 0.19}, true);
  }
  return cv;
}

// Bark in vertical ridges broken into plates: oak, willow and maple differ
// in colour, how many ridges, how wavy and how often they crack.
Canvas BarkFurrowed(int size, int ridges, double wave, double crackEvery, Col furrow, Col ridge, Col top,
                    std::uint32_t seed) {
  Canvas cv(size, size);
  cv.Fill([&](double u, double v) {
    const double warp = Fbm(u, v, 3, 2, 3, seed) + wave * std::sin(2 * kPi * (v * 3 + Fbm(u, v, 2, 2, 2, seed + 5)));
    const double stripe = u * ridges + 1.4 * warp;
    const double s = std::fabs(std::sin(stripe * kPi));
    double height = std::pow(s, 0.6) * (0.55 + 0.45 * Fbm(u, v, 8, 6, 3, seed + 1));
    const int cell = Wrap(static_cast<int>(std::floor(stripe)), ridges);
    const double cracks = std::round(crackEvery * (0.7 + 0.6 * Hash01(cell, 0, seed + 2)));
    const double pos = v * cracks + Hash01(cell, 1, seed + 2) + 0.2 * (Fbm(u, v, 6, 3, 2, seed + 3) - 0.5);
    if (s > 0.3 && cracks > 0) height *= 0.5 + 0.5 * SmoothStep(0.02, 0.08, std::fabs(pos - std::round(pos)));
    Col c = height < 0.5 ? Mix(furrow, ridge, height * 2) : Mix(ridge, top, (height - 0.5) * 2);
    return Scale(c, 0.88 + 0.24 * Fbm(u, v, 32, 8, 2, seed + 4));
  });
  return cv;
}

Canvas BarkPoplar() {
  Canvas cv(128, 128);
  const Col pale{0.70, 0.71, 0.63}, shade{0.55, 0.57, 0.50};
  cv.Fill([&](double u, double v) {
    Col c = Mix(shade, pale, Fbm(u, v, 3, 4, 4, 111));
    return Scale(c, 0.92 + 0.12 * Fbm(u, v, 16, 4, 2, 112));
  });
  // Dark diamond-shaped scars where twigs fell.
  Rng r(0x9091);
  for (int i = 0; i < 14; ++i) {
    const double x = r.Range(0, 128), y = r.Range(0, 128), wd = r.Range(5, 10), ht = r.Range(4, 7);
    cv.Paint(
        x - wd, y - ht, x + wd, y + ht,
        [&](double px, double py, Col& out) {
          const double d = std::fabs(px - x) / wd + std::fabs(py - y) / ht;
          if (d > 1) return false;
          out = Mix(Col{0.16, 0.15, 0.13}, Col{0.35, 0.33, 0.29}, d);
          return true;
        },
        true);
  }
  return cv;
}

Canvas BarkCherry() {
  Canvas cv(128, 128);
  const Col red{0.42, 0.20, 0.15}, dark{0.26, 0.12, 0.09}, sheen{0.60, 0.38, 0.32};
  cv.Fill([&](double u, double v) {
    Col c = Mix(dark, red, Fbm(u, v, 2, 6, 4, 121) * 1.3);
    c = Mix(c, sheen, 0.4 * SmoothStep(0.55, 0.8, Fbm(u, v, 1, 8, 3, 122)));
    const double ring = std::sin((v * 22 + 0.4 * Fbm(u, v, 3, 3, 2, 123)) * 2 * kPi);
    return Mix(c, dark, 0.35 * SmoothStep(0.85, 1.0, ring));  // peeling bands around the trunk
  });
  Rng r(0xc4e1);
  for (int i = 0; i < 40; ++i) {
    const double x = r.Range(0, 128), y = r.Range(0, 128), len = r.Range(8, 22);
    Stroke(cv, x, y, x + len, y, r.Range(1.2, 2.0), 1.0, Col{0.66, 0.50, 0.38}, true);
  }
  return cv;
}

Canvas BarkOlive() {
  Canvas cv(128, 128);
  const Col deep{0.20, 0.19, 0.16}, grey{0.50, 0.49, 0.44}, light{0.68, 0.67, 0.61};
  cv.Fill([&](double u, double v) {
    // Ridges wound around the trunk: the stripe climbs one turn per tile.
    const double stripe = u * 5 + v * 2 + 1.2 * Fbm(u, v, 3, 3, 3, 131);
    const double s = std::fabs(std::sin(stripe * kPi));
    double height = std::pow(s, 0.5) * (0.5 + 0.5 * Fbm(u, v, 6, 6, 3, 132));
    Col c = height < 0.5 ? Mix(deep, grey, height * 2) : Mix(grey, light, (height - 0.5) * 2);
    const double hollow = Fbm(u, v, 2, 3, 3, 133);
    c = Mix(c, deep, SmoothStep(0.66, 0.74, hollow) * 0.8);  // gnarled hollows
    return Scale(c, 0.9 + 0.2 * Fbm(u, v, 24, 24, 2, 134));
  });
  return cv;
}

Canvas BarkRinged(int size, int rings, Col base, Col dark, Col light, std::uint32_t seed) {
  Canvas cv(size, size);
  cv.Fill([&](double u, double v) {
    Col c = Scale(base, 0.8 + 0.3 * Fbm(u, v, 24, 3, 3, seed));
    const double pos = (v + 0.04 * (Fbm(u, v, 4, 2, 2, seed + 1) - 0.5)) * rings + 0.5;
    const double f = pos - std::floor(pos);
    c = Mix(c, dark, (1 - SmoothStep(0.0, 0.12, f)) * 0.8);
    c = Mix(c, light, SmoothStep(0.12, 0.2, f) * (1 - SmoothStep(0.2, 0.45, f)) * 0.5);
    return c;
  });
  return cv;
}

Canvas BarkFern() {
  Canvas cv(128, 128);
  cv.Fill([&](double u, double v) {
    return Mix(Col{0.12, 0.08, 0.05}, Col{0.30, 0.19, 0.10}, Fbm(u, v, 4, 4, 3, 141));
  });
  // Old frond bases, then a mat of fibrous hairs over them.
  Rng r(0xfe24);
  for (int i = 0; i < 10; ++i) {
    const double x = r.Range(0, 128), y = r.Range(0, 128);
    cv.Paint(
        x - 9, y - 12, x + 9, y + 12,
        [&](double px, double py, Col& out) {
          const double d = std::hypot((px - x) / 9, (py - y) / 12);
          if (d > 1) return false;
          out = Mix(Col{0.08, 0.05, 0.03}, Col{0.24, 0.16, 0.09}, d);
          return true;
        },
        true);
  }
  for (int i = 0; i < 900; ++i) {
    const double x = r.Range(0, 128), y = r.Range(0, 128);
    const double a = -kPi / 2 + r.Range(-0.9, 0.9), len = r.Range(4, 11);
    const Col c = Mix(Col{0.30, 0.17, 0.07}, Col{0.58, 0.36, 0.16}, r.Uniform());
    Stroke(cv, x, y, x + std::cos(a) * len, y + std::sin(a) * len, 1.0, 0.5, c, true);
  }
  return cv;
}

Canvas BarkSpruce() {
  Canvas cv(128, 128);
  const Col edge{0.16, 0.09, 0.06}, plate{0.46, 0.28, 0.19}, grey{0.52, 0.48, 0.44};
  cv.Fill([&](double u, double v) {
    double d1, d2;
    int id;
    Cells(u, v, 10, 12, 151, d1, d2, id);
    const double rim = SmoothStep(0.0, 0.12, d2 - d1);
    Col c = Mix(plate, grey, 0.6 * Hash01(id, 0, 152) * Fbm(u, v, 3, 3, 2, 153));
    c = Scale(c, 0.75 + 0.35 * (1 - d1));
    return Mix(edge, c, rim);
  });
  return cv;
}

Canvas BarkShreddy() {
  Canvas cv(128, 128);
  cv.Fill([&](double u, double v) {
    const double streak = Fbm(u, v, 20, 2, 3, 161);
    Col c = Mix(Col{0.24, 0.17, 0.13}, Col{0.50, 0.38, 0.30}, streak);
    return Mix(c, Col{0.62, 0.55, 0.48}, 0.5 * SmoothStep(0.6, 0.75, Fbm(u, v, 6, 3, 3, 162)));
  });
  return cv;
}

// A jointed stalk like the cane's, one node across the middle of the tile.
Canvas Culm(int w, int h, Col green, Col pale, Col dark, double node, std::uint32_t seed) {
  Canvas cv(w, h);
  cv.Fill([&](double u, double v) {
    Col c = Mix(dark, green, 0.6 + 0.4 * Fbm(u, v, 24, 2, 3, seed));
    c = Mix(c, pale, 0.3 * SmoothStep(0.3, 0.7, std::fabs(std::sin(u * kPi))));  // sheen on the round stalk
    const double dv = v - 0.5;
    c = Mix(c, dark, (1 - SmoothStep(0.0, 0.015, std::fabs(dv))) * 0.8 * node);
    c = Mix(c, pale, SmoothStep(0.015, 0.025, dv) * (1 - SmoothStep(0.05, 0.08, dv)) * 0.8 * node);
    return c;
  });
  return cv;
}

Canvas BarkSmooth(Col base, Col light, std::uint32_t seed) {
  Canvas cv(128, 128);
  cv.Fill([&](double u, double v) {
    Col c = Mix(base, light, Fbm(u, v, 3, 4, 4, seed));
    const double wr = std::sin((v * 30 + 0.5 * Fbm(u, v, 4, 4, 2, seed + 1)) * 2 * kPi);
    return Scale(c, 1 - 0.08 * SmoothStep(0.75, 1.0, wr));
  });
  return cv;
}

// Leaves at the branch tip (fig and bush layout).

Canvas BirchLeaves() {
  Canvas cv(256, 256);
  TipSpray(cv, 0xb1c5, 12, 95, 125, 7, Col{0.30, 0.20, 0.14}, [&](Rng& r, double x, double y, double a, bool) {
    const Col c = Jitter(r, Mix(Col{0.38, 0.58, 0.14}, Col{0.52, 0.70, 0.22}, r.Uniform()), 0.1);
    OutlinedLeaf(cv, x, y, a, r.Range(30, 38), r.Range(11, 13), c, Ovate);
  });
  return cv;
}

Canvas OakLeaves() {
  Canvas cv(256, 256);
  TipSpray(cv, 0x0a4, 9, 70, 100, 4, Col{0.32, 0.24, 0.15}, [&](Rng& r, double x, double y, double a, bool) {
    const Col c = Jitter(r, Mix(Col{0.16, 0.30, 0.08}, Col{0.26, 0.40, 0.12}, r.Uniform()), 0.1);
    OutlinedLeaf(cv, x, y, a, r.Range(56, 68), r.Range(19, 22), c, Lobed);
  });
  return cv;
}

Canvas WillowLeaves() {
  Canvas cv(256, 256);
  TipSpray(cv, 0x3170, 14, 90, 118, 7, Col{0.52, 0.46, 0.20}, [&](Rng& r, double x, double y, double a, bool end) {
    const Col c = Jitter(r, Mix(Col{0.42, 0.56, 0.20}, Col{0.56, 0.66, 0.30}, r.Uniform()), 0.08);
    OutlinedLeaf(cv, x, y, a + (end ? 0 : 0.2), r.Range(46, 58), r.Range(5, 6), c, Lance);
  });
  return cv;
}

Canvas PoplarLeaves() {
  Canvas cv(256, 256);
  TipSpray(cv, 0x9092, 11, 84, 110, 5, Col{0.34, 0.30, 0.18}, [&](Rng& r, double x, double y, double a, bool) {
    const Col c = Jitter(r, Mix(Col{0.22, 0.42, 0.10}, Col{0.34, 0.52, 0.14}, r.Uniform()), 0.1);
    OutlinedLeaf(cv, x, y, a, r.Range(38, 46), r.Range(18, 21), c, Deltoid, 0.35);
  });
  return cv;
}

// A maple leaf: five pointed lobes around the end of its stalk.
void MapleLeaf(Canvas& cv, double bx, double by, double angle, double len, Col base, std::uint32_t seed) {
  const double dx = std::cos(angle), dy = std::sin(angle);
  const double stalk = len * 0.3;
  Stroke(cv, bx, by, bx + dx * stalk, by + dy * stalk, 2.0, 1.6, Mix(base, Col{0.6, 0.3, 0.2}, 0.4));
  const double cx = bx + dx * stalk, cy = by + dy * stalk, blade = len - stalk;
  const std::array<double, 5> lobeAngle = {0.0, 0.9, -0.9, 1.75, -1.75};
  const std::array<double, 5> lobeLen = {1.0, 0.9, 0.9, 0.55, 0.55};
  const Col vein = Mix(base, Col{0.75, 0.8, 0.5}, 0.4);
  cv.Paint(cx - blade, cy - blade, cx + blade, cy + blade, [&](double x, double y, Col& out) {
    const double rx = x - cx, ry = y - cy;
    const double th = std::atan2(-rx * dy + ry * dx, rx * dx + ry * dy);
    const double r = std::hypot(rx, ry);
    double reach = 0.32;
    for (std::size_t i = 0; i < 5; ++i) {
      const double c = std::max(0.0, std::cos(th - lobeAngle[i]));
      reach = std::max(reach, 0.32 + (lobeLen[i] - 0.32) * std::pow(c, 40.0));
    }
    reach *= 1 - 0.05 * std::fabs(std::sin(th * 14 + seed));  // small teeth
    if (r > reach * blade || std::fabs(th) > 2.6) return false;
    Col c = Mix(base, Scale(base, 0.75), r / blade);
    for (double la : lobeAngle)
      if (std::fabs(std::sin(th - la)) * r < 0.8 && std::cos(th - la) > 0) c = Mix(c, vein, 0.6);
    out = c;
    return true;
  });
}

Canvas MapleLeaves() {
  Canvas cv(256, 256);
  TipSpray(cv, 0x3a91, 8, 70, 96, 3, Col{0.40, 0.22, 0.14}, [&](Rng& r, double x, double y, double a, bool) {
    const Col c = Jitter(r, Mix(Col{0.20, 0.40, 0.10}, Col{0.30, 0.50, 0.14}, r.Uniform()), 0.08);
    MapleLeaf(cv, x, y, a, r.Range(62, 74), c, static_cast<std::uint32_t>(r.Next() & 0xff));
  });
  return cv;
}

// A five-petalled blossom facing the viewer.
void Blossom(Canvas& cv, double x, double y, double radius, double turn, Col petal, Col heart) {
  cv.Paint(x - radius - 1, y - radius - 1, x + radius + 1, y + radius + 1, [&](double px, double py, Col& out) {
    const double th = std::atan2(py - y, px - x) + turn, r = std::hypot(px - x, py - y) / radius;
    const double lobe = std::fabs(std::cos(th * 2.5));
    const double notch = 1 - 0.18 * std::pow(std::max(0.0, std::cos(th * 5)), 8.0);
    if (r > (0.45 + 0.55 * std::pow(lobe, 0.4)) * notch) return false;
    Col c = Mix(Scale(petal, 0.85), Mix(petal, Col{1, 1, 1}, 0.45), r);
    if (r < 0.25) c = Mix(heart, c, r / 0.25);
    out = c;
    return true;
  });
}

Canvas CherryBlossom() {
  Canvas cv(256, 256);
  TipSpray(cv, 0xc4e2, 11, 80, 110, 6, Col{0.34, 0.18, 0.12}, [&](Rng& r, double x, double y, double a, bool end) {
    if (r.Uniform() < 0.25) {
      OutlinedLeaf(cv, x, y, a, r.Range(22, 28), 7, Jitter(r, Col{0.45, 0.50, 0.22}, 0.1), Ovate);
      return;
    }
    for (int k = 0; k < (end ? 5 : 3); ++k) {
      const double d = r.Range(0, 12), t = r.Range(0, 2 * kPi);
      const Col petal = Mix(Col{0.98, 0.70, 0.82}, Col{0.94, 0.56, 0.72}, r.Uniform());
      Blossom(cv, x + std::cos(t) * d, y + std::sin(t) * d, r.Range(14, 18), r.Range(0, kPi), petal,
              Col{0.72, 0.20, 0.35});
    }
  });
  return cv;
}

Canvas OliveLeaves() {
  Canvas cv(256, 256);
  TipSpray(cv, 0x011e, 13, 86, 116, 8, Col{0.40, 0.38, 0.30}, [&](Rng& r, double x, double y, double a, bool) {
    // Grey-green above, silver below: some leaves show their undersides.
    const Col c = r.Uniform() < 0.35 ? Jitter(r, Col{0.66, 0.70, 0.60}, 0.06)
                                     : Jitter(r, Mix(Col{0.30, 0.38, 0.24}, Col{0.40, 0.46, 0.30}, r.Uniform()), 0.06);
    OutlinedLeaf(cv, x, y, a, r.Range(40, 48), r.Range(6, 7), c, Lance);
  });
  return cv;
}

Canvas RhododendronLeaves() {
  Canvas cv(256, 256);
  Rng r(0x2d0d);
  const double ox = 0.4 * 256, oy = 0.5 * 256;
  // Rosettes of dark leathery leaves, each under a truss of flowers.
  const std::array<std::array<double, 2>, 5> rosettes = {{{0, 0}, {62, 34}, {-52, 44}, {-40, -56}, {56, -48}}};
  for (const auto& [rx, ry] : rosettes) {
    const double x = ox + rx, y = oy + ry;
    Stroke(cv, ox, oy, x, y, 3, 2, Col{0.36, 0.26, 0.18});
    for (int k = 0; k < 7; ++k) {
      const Col c = Jitter(r, Mix(Col{0.14, 0.30, 0.10}, Col{0.24, 0.40, 0.16}, r.Uniform()), 0.08);
      OutlinedLeaf(cv, x, y, k * 2 * kPi / 7 + r.Range(-0.2, 0.2), r.Range(40, 50), r.Range(10, 12), c, Elliptic, 0.3);
    }
    for (int k = 0; k < 12; ++k) {
      const double d = r.Range(0, 22), t = r.Range(0, 2 * kPi);
      const Col petal = Mix(Col{0.80, 0.12, 0.52}, Col{0.90, 0.30, 0.64}, r.Uniform());
      Blossom(cv, x + std::cos(t) * d, y + std::sin(t) * d, r.Range(11, 14), r.Range(0, kPi), petal,
              Col{0.45, 0.05, 0.25});
    }
  }
  return cv;
}

// Palm fronds: two, one up each half of the picture.

Canvas FanFrond() {
  Canvas cv(128, 256);
  Rng r(0xfa4f);
  for (double cx : {32.0, 96.0}) {
    // A stiff stalk, then segments fanning out from its end to a ragged edge.
    const double pivot = 80;
    Stroke(cv, cx, 0, cx, pivot + 4, 4.0, 3.0, Col{0.46, 0.44, 0.26});
    constexpr int kSegments = 13;
    for (int i = 0; i < kSegments; ++i) {
      const double t = (i + 0.5) / kSegments;
      const double endX = cx - 29 + 58 * t, endY = 250 - 50 * std::pow(2 * t - 1, 2) - r.Range(0, 14);
      const Col c = Jitter(r, Mix(Col{0.22, 0.40, 0.16}, Col{0.34, 0.50, 0.22}, r.Uniform()), 0.06);
      const double ang = std::atan2(endY - pivot, endX - cx), len = std::hypot(endX - cx, endY - pivot);
      OutlinedLeaf(cv, cx, pivot, ang, len, 4.2, c,
                   [](double a) { return SmoothStep(0.0, 0.35, a) * (a > 0.9 ? (1 - a) * 10 : 1.0); });
    }
  }
  return cv;
}

Canvas FernFrond() {
  Canvas cv(128, 256);
  Rng r(0xfe25);
  for (double cx : {32.0, 96.0}) {
    Stroke(cv, cx, 0, cx, 252, 3.0, 0.8, Col{0.30, 0.26, 0.12});
    for (double y = 10; y < 248; y += 7) {
      const double t = y / 256;
      const double reach = 30 * SmoothStep(0.0, 0.2, t) * (1 - 0.8 * SmoothStep(0.55, 1.0, t)) + 3;
      for (int side : {-1, 1}) {
        // A pinna: its axis leaning towards the tip, small pinnules along it.
        const double a = side > 0 ? 0.35 : kPi - 0.35;
        const double ex = cx + std::cos(a) * reach, ey = y + std::sin(a) * reach;
        Stroke(cv, cx, y, ex, ey, 1.2, 0.6, Col{0.22, 0.32, 0.10});
        for (double s = 3; s < reach; s += 2.6) {
          const double px = cx + std::cos(a) * s, py = y + std::sin(a) * s;
          const double l = 5.5 * (1 - 0.6 * s / reach);
          const Col c = Mix(Col{0.16, 0.38, 0.10}, Col{0.28, 0.50, 0.14}, r.Uniform());
          for (int k : {-1, 1}) Leaf(cv, px, py, a + k * 1.2, l, 1.6, c, 3, 1.0);
        }
      }
    }
  }
  return cv;
}

// Needles growing from the bottom edge (pine layout).
Canvas SpruceNeedles() {
  Canvas cv(256, 256);
  Rng r(0x5b2c);
  const Col twig{0.44, 0.28, 0.16};
  auto shoot = [&](double bx, double by, double angle, double len, double needle) {
    const double dx = std::cos(angle), dy = std::sin(angle);
    for (double s = 2; s < len; s += 1.4) {
      const double px = bx + dx * s, py = by + dy * s;
      for (int side : {-1, 1}) {
        // Short stiff needles all round the twig, seen from the side.
        const double a = angle + side * r.Range(0.5, 1.4);
        const double l = needle * r.Range(0.7, 1.05);
        const Col c = Mix(Col{0.07, 0.22, 0.14}, Col{0.18, 0.38, 0.26}, r.Uniform());
        Stroke(cv, px, py, px + std::cos(a) * l, py + std::sin(a) * l, 1.8, 0.7, c);
      }
    }
    Stroke(cv, bx, by, bx + dx * len, by + dy * len, 3.0, 1.6, twig);
  };
  shoot(128, 4, kPi / 2, 240, 30);
  for (int i = 0; i < 6; ++i) {
    const double y = 40 + i * 32, side = i % 2 ? 1 : -1;
    shoot(128, y, kPi / 2 - side * r.Range(0.7, 0.9), 100 - i * 10, 22);
  }
  return cv;
}

// Leaves growing from the bottom edge (banana layout).

Canvas AgaveLeaf() {
  Canvas cv(128, 256);
  const Col blue{0.42, 0.58, 0.56}, pale{0.62, 0.72, 0.66}, edge{0.74, 0.70, 0.42}, spine{0.28, 0.18, 0.10};
  cv.Paint(0, 0, 128, 256, [&](double x, double y, Col& out) {
    const double t = y / 256;
    const double half = 48 * std::pow(1 - t, 0.9) * SmoothStep(-0.2, 0.12, t);
    const double d = std::fabs(x - 64);
    // Teeth along the margin, one every 12 pixels.
    const double tooth = 3 * std::max(0.0, 1 - 2.5 * std::fabs(std::fmod(y, 12.0) / 12 - 0.5)) * (1 - t);
    if (d > half + tooth || t > 0.985) return false;
    if (t > 0.9) {
      out = spine;
      return true;
    }
    if (d > half) {
      out = spine;
      return true;
    }
    Col c = Mix(pale, blue, SmoothStep(0.0, 0.5, d / std::max(half, 1e-6)));
    c = Mix(c, edge, SmoothStep(half - 3, half, d) * 0.8);  // pale yellow rim
    c = Scale(c, 0.94 + 0.1 * Noise(x * 0.2, y * 0.05, 1 << 20, 1 << 20, 171));
    out = c;
    return true;
  });
  return cv;
}

Canvas RubberLeaf() {
  Canvas cv(128, 256);
  Stroke(cv, 64, 0, 64, 30, 6, 5, Col{0.42, 0.22, 0.18});  // red-brown stalk
  OutlinedLeaf(cv, 64, 24, kPi / 2, 228, 58, Col{0.08, 0.26, 0.10}, Elliptic, 0.45);
  return cv;
}

// Cane leaves (a narrow leaf from the bottom edge to the top).

Canvas StrapLeaf(int w, int h, double width, double waist, Col blade, Col edge, Col dry, std::uint32_t seed) {
  Canvas cv(w, h);
  cv.Paint(0, 0, w, h, [&](double x, double y, Col& out) {
    const double t = y / h, u = x / w;
    const double half = width * std::pow(1 - t, 0.8) * (1 - waist * (1 - SmoothStep(0.0, 0.18, t)));
    const double d = std::fabs(u - 0.5 - 0.04 * std::sin(t * kPi * 1.3));
    if (d > half || t > 0.99) return false;
    const double k = d / std::max(half, 1e-6);
    Col c = Mix(blade, edge, k * k);
    c = Scale(c, 0.95 + 0.08 * std::sin(k * 9 + seed));
    c = Mix(c, dry, SmoothStep(0.85, 0.99, t) * 0.6);
    if (k < 0.1) c = Mix(c, Col{0.8, 0.82, 0.62}, 0.6);
    out = c;
    return true;
  });
  return cv;
}

// The whole library: file name, picture, cut out or not.
std::vector<Output> SpeciesPictures() {
  std::vector<Output> p;
  auto add = [&](std::string name, Canvas c, bool cutOut) {
    p.push_back({std::move(name), std::move(c), Output::kPng, cutOut});
  };
  add("silver-birch-bark.png", BarkBirch(), false);
  add("silver-birch-leaves.png", BirchLeaves(), true);
  add("english-oak-bark.png",
      BarkFurrowed(128, 6, 0.1, 6, {0.14, 0.12, 0.10}, {0.36, 0.33, 0.28}, {0.54, 0.52, 0.46}, 181), false);
  add("english-oak-leaves.png", OakLeaves(), true);
  add("weeping-willow-bark.png",
      BarkFurrowed(128, 7, 0.35, 0, {0.16, 0.13, 0.10}, {0.40, 0.35, 0.27}, {0.56, 0.52, 0.42}, 191), false);
  add("weeping-willow-leaves.png", WillowLeaves(), true);
  add("lombardy-poplar-bark.png", BarkPoplar(), false);
  add("lombardy-poplar-leaves.png", PoplarLeaves(), true);
  add("sugar-maple-bark.png",
      BarkFurrowed(128, 5, 0.05, 3, {0.22, 0.20, 0.18}, {0.44, 0.42, 0.38}, {0.60, 0.58, 0.54}, 201), false);
  add("sugar-maple-leaves.png", MapleLeaves(), true);
  add("cherry-blossom-bark.png", BarkCherry(), false);
  add("cherry-blossom-leaves.png", CherryBlossom(), true);
  add("olive-bark.png", BarkOlive(), false);
  add("olive-leaves.png", OliveLeaves(), true);
  add("rhododendron-bark.png", BarkShreddy(), false);
  add("rhododendron-leaves.png", RhododendronLeaves(), true);
  add("fan-palm-bark.png", BarkRinged(128, 6, {0.50, 0.46, 0.40}, {0.26, 0.22, 0.18}, {0.68, 0.64, 0.58}, 211), false);
  add("fan-palm-leaves.png", FanFrond(), true);
  add("tree-fern-bark.png", BarkFern(), false);
  add("tree-fern-leaves.png", FernFrond(), true);
  add("norway-spruce-bark.png", BarkSpruce(), false);
  add("norway-spruce-leaves.png", SpruceNeedles(), true);
  add("agave-bark.png", BarkRinged(128, 8, {0.50, 0.50, 0.42}, {0.30, 0.30, 0.24}, {0.64, 0.66, 0.56}, 221), false);
  add("agave-leaves.png", AgaveLeaf(), true);
  add("rubber-tree-bark.png", BarkSmooth({0.46, 0.44, 0.40}, {0.62, 0.60, 0.55}, 231), false);
  add("rubber-tree-leaves.png", RubberLeaf(), true);
  add("bamboo-bark.png", Culm(128, 128, {0.36, 0.58, 0.16}, {0.66, 0.78, 0.40}, {0.18, 0.34, 0.08}, 1.0, 241), false);
  add("bamboo-leaves.png", StrapLeaf(32, 256, 0.42, 0.7, {0.30, 0.56, 0.16}, {0.22, 0.44, 0.12}, {0.62, 0.60, 0.30}, 3),
      true);
  add("tall-reeds-bark.png", Culm(128, 128, {0.55, 0.58, 0.32}, {0.74, 0.74, 0.50}, {0.36, 0.38, 0.18}, 0.6, 251),
      false);
  add("tall-reeds-leaves.png",
      StrapLeaf(32, 256, 0.22, 0.0, {0.56, 0.66, 0.46}, {0.44, 0.54, 0.36}, {0.76, 0.70, 0.48}, 5), true);
  add("meadow-grass-leaves.png",
      GrassTuft(0xe03, 230, 0.55, 0.99, {0.26, 0.46, 0.12}, {0.46, 0.62, 0.20}, {0.70, 0.66, 0.40}, true, 1.4, 2.6),
      true);
  return p;
}

// Contact sheet: each picture in a 272-pixel cell (tiled 2 × 2 when opaque,
// cut at alpha 0.4 over a sky colour when not).
RgbaImage ContactSheet(const std::vector<Output>& outputs) {
  constexpr int kCell = 272, kCols = 5;
  const int rows = static_cast<int>((outputs.size() + kCols - 1) / kCols);
  RgbaImage sheet(kCell * kCols, kCell * rows);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const RgbaImage img = outputs[i].canvas.ToImage();
    const int cx = static_cast<int>(i % kCols) * kCell + 8, cy = static_cast<int>(i / kCols) * kCell + 8;
    const int span = kCell - 16;
    for (int y = 0; y < span; ++y)
      for (int x = 0; x < span; ++x) {
        std::uint8_t* d = sheet.At(cx + x, cy + y);
        int sx, sy;
        if (outputs[i].cutOut) {
          const double k = std::max(img.width, img.height) / static_cast<double>(span);
          sx = static_cast<int>(x * k);
          sy = static_cast<int>(y * k);
          if (sx >= img.width || sy >= img.height) {
            d[0] = 40, d[1] = 40, d[2] = 40, d[3] = 255;
            continue;
          }
        } else {
          sx = (x * 2 * img.width / span) % img.width;
          sy = (y * 2 * img.height / span) % img.height;
        }
        const std::uint8_t* s = img.At(sx, sy);
        const bool visible = !outputs[i].cutOut || s[3] > 102;
        d[0] = visible ? s[0] : 150;
        d[1] = visible ? s[1] : 185;
        d[2] = visible ? s[2] : 215;
        d[3] = 255;
      }
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  // With --species the folder gets the species library's pictures instead.
  const bool species = argc >= 3 && std::string(argv[1]) == "--species";
  const int first = species ? 2 : 1;
  if (argc <= first) {
    std::fprintf(stderr, "usage: make_textures [--species] <folder> [--preview <png>]\n");
    return 2;
  }
  const std::string folder = argv[first];
  std::string preview;
  for (int i = first + 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--preview") preview = argv[i + 1];

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);  // an existing folder is fine

  std::vector<Output> outputs;
  if (species) {
    outputs = SpeciesPictures();
  } else {
    outputs.push_back({"gras.bmp", Ground(), Output::kBmp24, false});
    outputs.push_back({"corteccia01.bmp", BarkFig(), Output::kBmp24, false});
    outputs.push_back({"corteccia02.bmp", BarkRough(), Output::kBmp32, false});
    outputs.push_back({"corteccia00.bmp", BarkDracaena(), Output::kBmp24, false});
    outputs.push_back({"corteccia03.bmp", BarkPalm(), Output::kBmp32, false});
    outputs.push_back({"FustoVerde00.bmp", CaneStalk(), Output::kBmp24, false});
    outputs.push_back({"fico01.tga", FigLeaves(), Output::kTga2, true});
    outputs.push_back({"foglie00.tga", BushLeaves(), Output::kTga10, true});
    outputs.push_back({"palma01.tga", PalmFrond(), Output::kTga2, true});
    outputs.push_back({"pino.tga", PineNeedles(), Output::kTga10, true});
    outputs.push_back({"banano.tga", BananaLeaf(), Output::kTga2, true});
    outputs.push_back({"erba01.tga",
                       GrassTuft(0xe01, 150, 0.40, 0.92, {0.22, 0.48, 0.10}, {0.42, 0.66, 0.18}, {0.58, 0.70, 0.30},
                                 false),
                       Output::kTga10, true});
    outputs.push_back({"erba00.tga",
                       GrassTuft(0xe00, 95, 0.50, 0.97, {0.40, 0.52, 0.14}, {0.58, 0.64, 0.24}, {0.72, 0.64, 0.36},
                                 false),
                       Output::kTga2, true});
    outputs.push_back({"erba02.tga",
                       GrassTuft(0xe02, 60, 0.60, 0.97, {0.16, 0.36, 0.18}, {0.30, 0.50, 0.28}, {0.48, 0.56, 0.40},
                                 true),
                       Output::kTga10, true});
    outputs.push_back({"graminacea00b.tga", CaneLeaf(), Output::kTga2, true});
  }

  for (Output& o : outputs) {
    if (o.cutOut) o.canvas.BleedColours();
    const std::string path = folder + "/" + o.name;
    if (!WriteBytes(path, Encode(o))) {
      std::fprintf(stderr, "make_textures: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!preview.empty() && !WriteBytes(preview, EncodePNG(ContactSheet(outputs)))) {
    std::fprintf(stderr, "make_textures: cannot write %s\n", preview.c_str());
    return 1;
  }
  return 0;
}
