#include "garden/scatter_area.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

GroundPoint At(const std::array<float, 2>& p) { return {p[0], p[1]}; }

// Twice the signed area of triangle abc: positive when it turns
// counter-clockwise in (x, z).
double Cross(const GroundPoint& a, const GroundPoint& b, const GroundPoint& c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

int Sign(double v) { return (v > 0) - (v < 0); }

// Whether p, known to be on the line through a and b, lies on segment ab.
bool WithinSegment(const GroundPoint& p, const GroundPoint& a, const GroundPoint& b) {
  return std::min(a[0], b[0]) <= p[0] && p[0] <= std::max(a[0], b[0]) && std::min(a[1], b[1]) <= p[1] &&
         p[1] <= std::max(a[1], b[1]);
}

// Whether segments ab and cd have a point in common (crossing or touching).
bool SegmentsMeet(const GroundPoint& a, const GroundPoint& b, const GroundPoint& c, const GroundPoint& d) {
  const int o1 = Sign(Cross(a, b, c)), o2 = Sign(Cross(a, b, d));
  const int o3 = Sign(Cross(c, d, a)), o4 = Sign(Cross(c, d, b));
  if (o1 != o2 && o3 != o4 && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0) return true;
  return (o1 == 0 && WithinSegment(c, a, b)) || (o2 == 0 && WithinSegment(d, a, b)) ||
         (o3 == 0 && WithinSegment(a, c, d)) || (o4 == 0 && WithinSegment(b, c, d));
}

// Twice the polygon's signed area (shoelace): positive counter-clockwise.
double SignedArea2(const std::vector<GroundPoint>& p) {
  double sum = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const GroundPoint& a = p[i];
    const GroundPoint& b = p[(i + 1) % p.size()];
    sum += a[0] * b[1] - b[0] * a[1];
  }
  return sum;
}

std::vector<GroundPoint> Points(const ScatterPolygon& polygon) {
  std::vector<GroundPoint> p;
  p.reserve(polygon.points.size());
  for (const auto& q : polygon.points) p.push_back(At(q));
  return p;
}

// Whether p lies inside triangle abc (counter-clockwise) or on its edges.
bool InTriangle(const GroundPoint& p, const GroundPoint& a, const GroundPoint& b, const GroundPoint& c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Cuts a simple polygon into triangles by clipping ears: a convex corner
// whose triangle holds no other corner is cut off, until three are left.
// Corners on a straight line add no area and are dropped when no ear is
// left otherwise.
std::vector<std::array<GroundPoint, 3>> Triangulate(const std::vector<GroundPoint>& points) {
  std::vector<std::size_t> ring(points.size());
  std::iota(ring.begin(), ring.end(), std::size_t{0});
  if (SignedArea2(points) < 0) std::reverse(ring.begin(), ring.end());
  // Corner k of the ring with its neighbours.
  const auto corner = [&](std::size_t k) {
    const std::size_t m = ring.size();
    return std::array<std::size_t, 3>{ring[(k + m - 1) % m], ring[k], ring[(k + 1) % m]};
  };
  const auto isEar = [&](std::size_t k) {
    const auto [a, b, c] = corner(k);
    if (Cross(points[a], points[b], points[c]) <= 0) return false;
    for (const std::size_t j : ring) {
      if (j != a && j != b && j != c && InTriangle(points[j], points[a], points[b], points[c])) return false;
    }
    return true;
  };
  std::vector<std::array<GroundPoint, 3>> triangles;
  std::size_t k = 0;  // where the search for the next ear starts
  while (ring.size() > 3) {
    const std::size_t m = ring.size();
    std::size_t tried = 0;
    while (tried < m && !isEar(k)) {
      k = (k + 1) % m;
      ++tried;
    }
    if (tried == m) {
      // No ear: drop a corner on a straight line between its neighbours (it
      // adds no area); a simple polygon always has one then.
      k = 0;
      while (k < m && Cross(points[corner(k)[0]], points[corner(k)[1]], points[corner(k)[2]]) != 0) ++k;
      if (k == m) break;  // not simple after all: keep what was cut
    } else {
      const auto [a, b, c] = corner(k);
      triangles.push_back({points[a], points[b], points[c]});
    }
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
    k %= ring.size();
  }
  if (ring.size() == 3) triangles.push_back({points[ring[0]], points[ring[1]], points[ring[2]]});
  return triangles;
}

}  // namespace

double AreaSize(const ScatterArea& area) {
  if (const auto* r = std::get_if<ScatterRectangle>(&area)) {
    return static_cast<double>(r->size[0]) * static_cast<double>(r->size[1]);
  }
  return std::abs(SignedArea2(Points(std::get<ScatterPolygon>(area)))) / 2;
}

std::array<GroundPoint, 4> RectangleCorners(const ScatterRectangle& r) {
  const double a = static_cast<double>(r.rotation) * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a);
  const double hx = static_cast<double>(r.size[0]) / 2, hz = static_cast<double>(r.size[1]) / 2;
  std::array<GroundPoint, 4> corners;
  const double local[4][2] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
  for (std::size_t i = 0; i < 4; ++i) {
    // A turn about +y, as glRotatef turns a plant.
    corners[i] = {r.center[0] + c * local[i][0] + s * local[i][1], r.center[1] - s * local[i][0] + c * local[i][1]};
  }
  return corners;
}

std::array<double, 4> AreaBounds(const ScatterArea& area) {
  std::vector<GroundPoint> points;
  if (const auto* r = std::get_if<ScatterRectangle>(&area)) {
    const auto corners = RectangleCorners(*r);
    points.assign(corners.begin(), corners.end());
  } else {
    points = Points(std::get<ScatterPolygon>(area));
  }
  std::array<double, 4> box{points[0][0], points[0][1], points[0][0], points[0][1]};
  for (const GroundPoint& p : points) {
    box[0] = std::min(box[0], p[0]);
    box[1] = std::min(box[1], p[1]);
    box[2] = std::max(box[2], p[0]);
    box[3] = std::max(box[3], p[1]);
  }
  return box;
}

ScatterPolygon PolygonOf(const ScatterRectangle& rectangle) {
  ScatterPolygon polygon;
  for (const GroundPoint& c : RectangleCorners(rectangle)) {
    polygon.points.push_back({static_cast<float>(c[0]), static_cast<float>(c[1])});
  }
  return polygon;
}

ScatterRectangle RectangleAround(const ScatterArea& area) {
  const std::array<double, 4> box = AreaBounds(area);
  return {{static_cast<float>((box[0] + box[2]) / 2), static_cast<float>((box[1] + box[3]) / 2)},
          {static_cast<float>(box[2] - box[0]), static_cast<float>(box[3] - box[1])},
          0};
}

std::string CheckPolygon(const std::vector<std::array<float, 2>>& given) {
  const std::vector<GroundPoint> p = Points(ScatterPolygon{given});
  const std::size_t n = p.size();
  const auto edge = [n](std::size_t i) { return std::to_string(i) + "-" + std::to_string((i + 1) % n); };
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == p[(i + 1) % n]) return "point " + std::to_string((i + 1) % n) + " repeats point " + std::to_string(i);
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const GroundPoint &a = p[i], &b = p[(i + 1) % n], &c = p[j], &d = p[(j + 1) % n];
      const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
      if (neighbours) {
        // They share a corner; they meet elsewhere only when they run back
        // along one line.
        const GroundPoint& shared = j == i + 1 ? b : a;
        const GroundPoint& u = j == i + 1 ? a : b;
        const GroundPoint& v = j == i + 1 ? d : c;
        const bool back = Cross(shared, u, v) == 0 &&
                          (u[0] - shared[0]) * (v[0] - shared[0]) + (u[1] - shared[1]) * (v[1] - shared[1]) > 0;
        if (back) return "edge " + edge(i) + " runs back along edge " + edge(j);
      } else if (SegmentsMeet(a, b, c, d)) {
        return "edge " + edge(i) + " meets edge " + edge(j);
      }
    }
  }
  if (SignedArea2(p) == 0) return "the polygon encloses no area";
  return {};
}

AreaSampler::AreaSampler(const ScatterArea& area) : area_(area) {
  if (const auto* r = std::get_if<ScatterRectangle>(&area)) {
    const double a = static_cast<double>(r->rotation) * std::numbers::pi / 180;
    cos_ = std::cos(a);
    sin_ = std::sin(a);
    return;
  }
  triangles_ = Triangulate(Points(std::get<ScatterPolygon>(area)));
  double sum = 0;
  for (const auto& t : triangles_) {
    sum += Cross(t[0], t[1], t[2]) / 2;
    cumulative_.push_back(sum);
  }
}

GroundPoint AreaSampler::Point(double u, double v, double w) const {
  if (const auto* r = std::get_if<ScatterRectangle>(&area_)) {
    const double x = (u - 0.5) * r->size[0], z = (v - 0.5) * r->size[1];
    return {r->center[0] + cos_ * x + sin_ * z, r->center[1] - sin_ * x + cos_ * z};
  }
  if (triangles_.empty()) return {0, 0};
  const double at = w * cumulative_.back();
  const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), at);
  const auto& t = triangles_[std::min(static_cast<std::size_t>(it - cumulative_.begin()), triangles_.size() - 1)];
  // A point of the parallelogram on two edges, folded into the triangle.
  if (u + v > 1) {
    u = 1 - u;
    v = 1 - v;
  }
  return {t[0][0] + u * (t[1][0] - t[0][0]) + v * (t[2][0] - t[0][0]),
          t[0][1] + u * (t[1][1] - t[0][1]) + v * (t[2][1] - t[0][1])};
}
