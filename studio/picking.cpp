#include "studio/picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Vec = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kFieldOfView = 45;  // degrees, vertical, as the frame's projection

Vec RotateX(const Vec& v, double degrees) {
  const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  return {v[0], c * v[1] - s * v[2], s * v[1] + c * v[2]};
}

Vec RotateY(const Vec& v, double degrees) {
  const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  return {c * v[0] + s * v[2], v[1], -s * v[0] + c * v[2]};
}

// Eye space back to garden space: the inverse of the frame's model-view,
// translate(shift) translate(0, -1, -20) rotate(30, x) translate(0, 0,
// -depth) rotate(xrot, x) rotate(yrot, y) translate(-pan), applied to a
// point or (without the translations) a direction.
Vec ToGarden(Vec v, const Camera& camera, bool point) {
  if (point) v = {v[0] - camera.shift[0], v[1] + 1 - camera.shift[1], v[2] + 20 - camera.shift[2]};
  v = RotateX(v, -30);
  if (point) v[2] += camera.depth;
  v = RotateX(v, -camera.xrot);
  v = RotateY(v, -camera.yrot);
  if (point) v = {v[0] + camera.pan[0], v[1] + camera.pan[1], v[2] + camera.pan[2]};
  return v;
}

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Distance between the ray and the segment from `a` upwards by `height`.
double DistanceToUpright(const ViewRay& ray, const Vec& a, double height) {
  // Closest points of two lines, the segment's parameter clamped to it.
  const Vec up{0, 1, 0};
  const Vec w{ray.origin[0] - a[0], ray.origin[1] - a[1], ray.origin[2] - a[2]};
  const double b = Dot(ray.direction, up), d = Dot(ray.direction, w), e = Dot(up, w);
  const double denominator = 1 - b * b;
  double s = denominator > 1e-12 ? (b * e - d) / denominator : 0;  // along the ray
  double t = std::clamp(e + b * s, 0.0, height);                   // along the segment
  s = std::max(0.0, Dot(ray.direction, Vec{a[0] - ray.origin[0], a[1] + t - ray.origin[1], a[2] - ray.origin[2]}));
  const Vec p{ray.origin[0] + s * ray.direction[0] - a[0], ray.origin[1] + s * ray.direction[1] - a[1] - t,
              ray.origin[2] + s * ray.direction[2] - a[2]};
  return std::sqrt(Dot(p, p));
}

}  // namespace

ViewRay RayAt(const Camera& camera, int x, int y, int width, int height) {
  const double w = std::max(1, width), h = std::max(1, height);
  const double ndcX = 2 * (x + 0.5) / w - 1, ndcY = 1 - 2 * (y + 0.5) / h;
  const double tanHalf = std::tan(kFieldOfView / 2 * kPi / 180);
  Vec dir{ndcX * tanHalf * (w / h), ndcY * tanHalf, -1};
  const double len = std::sqrt(Dot(dir, dir));
  for (double& c : dir) c /= len;
  return {ToGarden({0, 0, 0}, camera, true), ToGarden(dir, camera, false)};
}

std::optional<std::array<float, 3>> GroundPoint(const ViewRay& ray) {
  if (!(ray.direction[1] < -1e-9)) return std::nullopt;
  const double t = -ray.origin[1] / ray.direction[1];
  if (!(t > 0)) return std::nullopt;
  return std::array<float, 3>{static_cast<float>(ray.origin[0] + t * ray.direction[0]), 0.0f,
                              static_cast<float>(ray.origin[2] + t * ray.direction[2])};
}

std::optional<std::size_t> PlantAt(const Garden& garden, const ViewRay& ray) {
  std::optional<std::size_t> best;
  double bestReach = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < garden.plants.size(); ++i) {
    const GardenPlant& p = garden.plants[i];
    const double scale = p.scale;
    const double distance = DistanceToUpright(ray, {p.position[0], p.position[1], p.position[2]}, 3 * scale);
    const double reach = distance / (0.8 * scale);  // how far out of its reach, as a share of it
    if (reach <= 1 && reach < bestReach) {
      bestReach = reach;
      best = i;
    }
  }
  return best;
}
