// The wind formula of docs/WIND.md, and the per-vertex data it reads.
#include "export/wind.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A phase in [0, 1) from a pivot: the same pivot gives the same phase, and
// pivots a millimetre apart give unrelated ones (SplitMix64's finaliser
// over the pivot in 1/1024 units).
float PivotPhase(const std::array<float, 3>& pivot) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (const float c : pivot) {
    const auto q = static_cast<std::int64_t>(std::llround(static_cast<double>(c) * 1024.0));
    h ^= static_cast<std::uint64_t>(q) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
  }
  return static_cast<float>(h >> 40) / static_cast<float>(1u << 24);
}

float Distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// How far the wind has risen at `time`: 0 at 0 and before, 1 from
// kWindRiseSeconds on, smoothly between.
float Rise(float time) {
  const float x = std::clamp(time / kWindRiseSeconds, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

}  // namespace

std::array<float, 4> WindWeights(const std::array<float, 3>& position, const WindSource& source, bool leaf) {
  if (!(source.plantHeight > 0)) return {0, 0, 0, 0};
  const float h = source.plantHeight;
  const float y = std::max(position[1], 0.0f);
  const float bend = kWindBend * y * y / h;
  const float depth = static_cast<float>(std::clamp(source.depth, 0, kWindSwayDepth)) / kWindSwayDepth;
  const float sway = kWindSway * depth * Distance(position, source.pivot);
  const float flutter = leaf ? kWindFlutter * h : 0.0f;
  return {bend, sway, PivotPhase(source.pivot), flutter};
}

namespace {

// What the formula takes from the wind, the time and the plant's place:
// the same for every vertex of the plant.
struct PlantMoment {
  float dx = 0, dz = 0;  // the wind's way in the plant's own frame
  float tau = 0;         // the time as the gust reaches the plant
  float lean = 0;        // the trunk's and branches' lean
  float toss = 0;        // s u, the branches' toss before its wave
  float flick = 0;       // s (0.3 + 0.7 u), the leaves' flutter before its wave
};

PlantMoment MomentOf(const GardenWind& wind, float time, const WindPlace& place) {
  PlantMoment m;
  const float theta = wind.direction * (std::numbers::pi_v<float> / 180);
  // The wind's way in the garden and in the plant's own frame.
  const std::array<float, 3> world{std::cos(theta), 0, -std::sin(theta)};
  const float local = (wind.direction - place.rotation) * (std::numbers::pi_v<float> / 180);
  m.dx = std::cos(local);
  m.dz = -std::sin(local);
  // A gust reaches a plant later the further downwind it stands.
  const float along = place.translation[0] * world[0] + place.translation[2] * world[2];
  m.tau = time - along / kWindWaveSpeed;
  const float f = wind.gustFrequency;
  const float gust = 0.65f * std::sin(kTwoPi * f * m.tau) + 0.35f * std::sin(kTwoPi * 2.37f * f * m.tau + 1.3f);
  const float s = wind.strength * Rise(time);
  const float u = wind.turbulence;
  m.lean = s * (0.6f + 0.4f * gust);
  m.toss = s * u;
  m.flick = s * (0.3f + 0.7f * u);
  return m;
}

std::array<float, 3> Displacement(const PlantMoment& m, const std::array<float, 3>& position,
                                  const std::array<float, 4>& weights) {
  const float phase = weights[2];
  const float toss = m.toss * std::sin(kTwoPi * (kWindBranchHz * m.tau + phase));
  const float flick =
      m.flick * std::sin(kTwoPi * (kWindLeafHz * m.tau + phase + position[0] + position[1] + position[2]));
  const float sideways = m.lean * (weights[0] + weights[1]);
  const float up = toss * weights[1] + flick * weights[3];
  return {m.dx * sideways, up, m.dz * sideways};
}

}  // namespace

std::array<float, 3> WindDisplacement(const GardenWind& wind, float time, const WindPlace& place,
                                      const std::array<float, 3>& position, const std::array<float, 4>& weights) {
  return Displacement(MomentOf(wind, time, place), position, weights);
}

float WindMaxDisplacement(const GardenWind& wind, const std::array<float, 4>& weights) {
  const float u = wind.turbulence;
  return wind.strength * (weights[0] + weights[1] * (1 + u) + weights[3] * (0.3f + 0.7f * u));
}

std::vector<std::array<float, 3>> WindPositions(const MeshPart& part, const GardenWind& wind, float time,
                                                const WindPlace& place) {
  std::vector<std::array<float, 3>> out = part.positions;
  if (wind.strength == 0 || Rise(time) == 0 || part.windWeights.size() != out.size()) return out;
  // What is the same for every vertex, once.
  const PlantMoment moment = MomentOf(wind, time, place);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::array<float, 3> d = Displacement(moment, out[i], part.windWeights[i]);
    for (std::size_t c = 0; c < 3; ++c) out[i][c] += d[c];
  }
  return out;
}

namespace {

// One plant of `scene` at `time`, with meshes of its own.
PlantMesh PlantAtMoment(const GardenScene& scene, const PlantMesh& plant, const GardenWind& wind, float time) {
  PlantMesh moved;
  moved.name = plant.name;
  moved.translation = plant.translation;
  moved.rotation = plant.rotation;
  moved.scale = plant.scale;
  const WindPlace place{plant.translation, plant.rotation};
  const std::size_t levels = scene.MeshSource(plant).lower.size() + 1;
  for (std::size_t level = 0; level < levels; ++level) {
    std::vector<MeshPart>& parts = level == 0 ? moved.parts : moved.lower.emplace_back();
    for (const MeshPart& part : scene.Level(plant, level)) {
      MeshPart p;
      p.material = part.material;
      p.dropped = part.dropped;
      p.positions = WindPositions(part, wind, time, place);
      p.normals = part.normals;
      p.texcoords = part.texcoords;
      p.indices = part.indices;
      parts.push_back(std::move(p));
    }
  }
  return moved;
}

std::size_t VertexCount(const GardenScene& scene, const PlantMesh& plant) {
  std::size_t n = 0;
  const std::size_t levels = scene.MeshSource(plant).lower.size() + 1;
  for (std::size_t level = 0; level < levels; ++level) {
    for (const MeshPart& part : scene.Level(plant, level)) n += part.positions.size();
  }
  return n;
}

GardenScene EmptyLike(const GardenScene& scene) {
  GardenScene out;
  out.garden = scene.garden;
  out.textures = scene.textures;
  out.level = scene.level;
  return out;
}

}  // namespace

GardenScene SceneAtMoment(const GardenScene& scene, const GardenWind& wind, float time) {
  GardenScene out = EmptyLike(scene);
  out.plants.reserve(scene.plants.size());
  for (const PlantMesh& plant : scene.plants) out.plants.push_back(PlantAtMoment(scene, plant, wind, time));
  return out;
}

void ForEachMomentPiece(const GardenScene& scene, const GardenWind& wind, float time, std::size_t vertices,
                        const std::function<void(const GardenScene&)>& piece) {
  GardenScene out = EmptyLike(scene);
  std::size_t held = 0;
  for (const PlantMesh& plant : scene.plants) {
    const std::size_t n = VertexCount(scene, plant);
    if (!out.plants.empty() && held + n > vertices) {
      piece(out);
      out.plants.clear();
      held = 0;
    }
    out.plants.push_back(PlantAtMoment(scene, plant, wind, time));
    held += n;
  }
  if (!out.plants.empty()) piece(out);
}

WindLoop WindLeanLoop(const GardenWind& wind, float seconds, const WindPlace& place) {
  WindLoop loop;
  const auto keys = static_cast<std::size_t>(std::max(2.0f, std::ceil(seconds * kWindLoopKeysPerSecond)));
  const float theta = wind.direction * (std::numbers::pi_v<float> / 180);
  const std::array<float, 3> d{std::cos(theta), 0, -std::sin(theta)};
  // Turning +y towards d: about y x d.
  const std::array<float, 3> axis{d[2], 0, -d[0]};
  const float along = place.translation[0] * d[0] + place.translation[2] * d[2];
  // Whole cycles per loop.
  const float f1 = std::round(wind.gustFrequency * seconds) / seconds;
  const float f2 = std::round(2.37f * wind.gustFrequency * seconds) / seconds;
  const float half = place.rotation * (std::numbers::pi_v<float> / 360);
  const std::array<float, 4> own{0, std::sin(half), 0, std::cos(half)};
  for (std::size_t k = 0; k <= keys; ++k) {
    const float t = seconds * static_cast<float>(k % keys) / static_cast<float>(keys);
    const float tau = t - along / kWindWaveSpeed;
    const float gust = 0.65f * std::sin(kTwoPi * f1 * tau) + 0.35f * std::sin(kTwoPi * f2 * tau + 1.3f);
    const float angle = kWindBend * wind.strength * (0.6f + 0.4f * gust);
    const float s = std::sin(angle / 2), c = std::cos(angle / 2);
    const std::array<float, 4> tilt{axis[0] * s, 0, axis[2] * s, c};
    // tilt * own (the plant's own turn first).
    loop.rotations.push_back({tilt[3] * own[0] + tilt[0] * own[3] + tilt[1] * own[2] - tilt[2] * own[1],
                              tilt[3] * own[1] - tilt[0] * own[2] + tilt[1] * own[3] + tilt[2] * own[0],
                              tilt[3] * own[2] + tilt[0] * own[1] - tilt[1] * own[0] + tilt[2] * own[3],
                              tilt[3] * own[3] - tilt[0] * own[0] - tilt[1] * own[1] - tilt[2] * own[2]});
    loop.times.push_back(seconds * static_cast<float>(k) / static_cast<float>(keys));
  }
  return loop;
}
