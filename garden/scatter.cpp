#include "garden/scatter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "garden/scatter_area.h"

namespace {

// Darts thrown per plant asked for before the area counts as full.
constexpr std::size_t kDartsPerPlant = 30;
// At most this many grid cells per plant asked for (and kMinCells at
// least): a wide area with a small spacing gets wider cells instead.
constexpr double kCellsPerPlant = 4;
constexpr double kMinCells = 1024;

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u;
// Each purpose draws from a stream of its own, so that a change of the
// spacing, say, moves the plants but keeps what each one is.
constexpr std::uint64_t kPlaceSalt = 0x706C616365000001u;
constexpr std::uint64_t kChooseSalt = 0x63686F6F73000002u;
constexpr std::uint64_t kVariantSalt = 0x76617269616E0003u;

// The SplitMix64 finalizer: a fixed bijective mix of 64 bits.
std::uint64_t Mix(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

std::uint64_t StreamSeed(std::int32_t seed, std::uint64_t salt) {
  return Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) ^ salt);
}

// FNV-1a: a kind's name as 64 bits.
std::uint64_t TextHash(std::string_view text) {
  std::uint64_t h = 0xCBF29CE484222325u;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3u;
  }
  return h;
}

// SplitMix64: the same values from the same seed everywhere.
class Stream {
 public:
  explicit Stream(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ += kGolden;
    return Mix(state_);
  }
  // [0, 1) from 53 bits, exact in a double.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1p-53; }
  // 0 .. n-1 for 0 < n < 2^32, by multiplying (no division, no loop).
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(((Next() >> 32) * n) >> 32); }

 private:
  std::uint64_t state_;
};

// lo + u (hi - lo) for u in [0, 1), never outside [lo, hi].
float Within(const ScatterRange& range, double u) {
  const double lo = range[0], hi = range[1];
  return static_cast<float>(std::clamp(lo + u * (hi - lo), lo, hi));
}

// The feet placed so far, by grid cell: a new foot is compared only with
// those in its cell and the eight around it. Cells are at least `spacing`
// wide, so no foot closer than that lies farther away.
class SpacingGrid {
 public:
  SpacingGrid(const std::array<double, 4>& bounds, double spacing, std::size_t expected)
      : x0_(bounds[0]), z0_(bounds[1]), spacing2_(spacing * spacing) {
    if (spacing <= 0) return;
    const double w = bounds[2] - bounds[0], d = bounds[3] - bounds[1];
    const double most = std::max(kMinCells, kCellsPerPlant * static_cast<double>(expected));
    cell_ = std::max(spacing, std::sqrt(w * d / most));
    nx_ = static_cast<std::size_t>(w / cell_) + 1;
    nz_ = static_cast<std::size_t>(d / cell_) + 1;
    // A thin area may still have many cells along one side.
    while (static_cast<double>(nx_) * static_cast<double>(nz_) > 4 * most) {
      cell_ *= 2;
      nx_ = static_cast<std::size_t>(w / cell_) + 1;
      nz_ = static_cast<std::size_t>(d / cell_) + 1;
    }
    head_.assign(nx_ * nz_, -1);
  }

  bool Free(const std::array<float, 2>& p) const {
    if (head_.empty()) return true;
    const auto [cx, cz] = CellOf(p);
    for (std::size_t x = cx == 0 ? 0 : cx - 1; x <= std::min(cx + 1, nx_ - 1); ++x) {
      for (std::size_t z = cz == 0 ? 0 : cz - 1; z <= std::min(cz + 1, nz_ - 1); ++z) {
        for (std::int32_t i = head_[x * nz_ + z]; i >= 0; i = next_[static_cast<std::size_t>(i)]) {
          const auto& q = feet_[static_cast<std::size_t>(i)];
          const double dx = static_cast<double>(p[0]) - q[0], dz = static_cast<double>(p[1]) - q[1];
          if (dx * dx + dz * dz < spacing2_) return false;
        }
      }
    }
    return true;
  }

  void Add(const std::array<float, 2>& p) {
    if (head_.empty()) return;
    const auto [cx, cz] = CellOf(p);
    const std::size_t cell = cx * nz_ + cz;
    next_.push_back(head_[cell]);
    head_[cell] = static_cast<std::int32_t>(feet_.size());
    feet_.push_back(p);
  }

 private:
  std::pair<std::size_t, std::size_t> CellOf(const std::array<float, 2>& p) const {
    const auto index = [this](double v, double origin, std::size_t n) {
      const double i = std::floor((v - origin) / cell_);
      return static_cast<std::size_t>(std::clamp(i, 0.0, static_cast<double>(n - 1)));
    };
    return {index(p[0], x0_, nx_), index(p[1], z0_, nz_)};
  }

  double x0_, z0_, spacing2_;
  double cell_ = 1;
  std::size_t nx_ = 0, nz_ = 0;
  std::vector<std::int32_t> head_;  // each cell's latest foot, -1 for none
  std::vector<std::int32_t> next_;  // the foot added before it in its cell
  std::vector<std::array<float, 2>> feet_;
};

}  // namespace

double ScatterTarget(const GardenScatter& scatter) {
  if (scatter.count) return *scatter.count;
  if (scatter.density) return std::round(static_cast<double>(*scatter.density) * AreaSize(scatter.area));
  return 0;
}

std::vector<std::int32_t> VariantSeeds(std::int32_t seed, std::string_view kind, std::int32_t count) {
  std::vector<std::int32_t> seeds;
  const std::uint64_t base = Mix(StreamSeed(seed, kVariantSalt) ^ TextHash(kind));
  for (std::uint64_t i = 0; seeds.size() < static_cast<std::size_t>(std::max(count, 0)); ++i) {
    const auto s = static_cast<std::int32_t>(static_cast<std::uint32_t>(Mix(base + i * kGolden) >> 32));
    if (std::find(seeds.begin(), seeds.end(), s) == seeds.end()) seeds.push_back(s);
  }
  return seeds;
}

ScatteredPlants ScatterPlants(const GardenScatter& scatter, std::size_t index) {
  ScatteredPlants out;
  out.wanted = static_cast<std::size_t>(std::max(ScatterTarget(scatter), 0.0));
  if (out.wanted == 0 || scatter.kinds.empty()) return out;

  const std::string label = scatter.name.empty() ? "scatter " + std::to_string(index) : scatter.name;
  std::vector<std::vector<std::int32_t>> seeds;
  std::vector<double> weights;  // running sums
  double total = 0;
  for (const ScatterKind& k : scatter.kinds) {
    seeds.push_back(VariantSeeds(scatter.seed, k.kind, scatter.variants));
    total += k.weight;
    weights.push_back(total);
  }

  const AreaSampler sampler(scatter.area);
  SpacingGrid grid(AreaBounds(scatter.area), scatter.spacing, out.wanted);
  Stream place(StreamSeed(scatter.seed, kPlaceSalt));
  Stream choose(StreamSeed(scatter.seed, kChooseSalt));
  out.plants.reserve(out.wanted);
  for (std::size_t dart = 0; dart < kDartsPerPlant * out.wanted && out.plants.size() < out.wanted; ++dart) {
    const double u = place.Uniform(), v = place.Uniform(), w = place.Uniform();
    const GroundPoint at = sampler.Point(u, v, w);
    const std::array<float, 2> foot{static_cast<float>(at[0]), static_cast<float>(at[1])};
    if (!grid.Free(foot)) continue;
    grid.Add(foot);

    const double pick = choose.Uniform() * total;
    const std::size_t k = std::min(static_cast<std::size_t>(std::upper_bound(weights.begin(), weights.end(), pick) -
                                                            weights.begin()),
                                   weights.size() - 1);
    const ScatterKind& kind = scatter.kinds[k];
    GardenPlant plant;
    plant.kind = kind.kind;
    plant.name = kind.kind + " " + std::to_string(out.plants.size()) + " (" + label + ")";
    plant.position = {foot[0], 0, foot[1]};
    plant.seed = seeds[k][choose.Below(static_cast<std::uint32_t>(scatter.variants))];
    plant.rotation = Within(scatter.rotation, choose.Uniform());
    plant.scale = Within(kind.scale.value_or(scatter.scale), choose.Uniform());
    plant.quality = kind.quality;
    plant.levels = kind.levels;
    out.plants.push_back(std::move(plant));
  }
  return out;
}

ScatterExpansion ExpandScatters(const Garden& garden) {
  ScatterExpansion expansion;
  expansion.garden = garden;
  expansion.garden.scatters.clear();
  for (std::size_t i = 0; i < garden.scatters.size(); ++i) {
    ScatteredPlants scattered = ScatterPlants(garden.scatters[i], i);
    expansion.scatters.push_back({scattered.wanted, scattered.plants.size()});
    std::move(scattered.plants.begin(), scattered.plants.end(), std::back_inserter(expansion.garden.plants));
  }
  return expansion;
}

std::optional<std::size_t> FindGrownPlant(const Garden& garden, const std::string& label) {
  if (const auto own = FindPlant(garden, label)) return own;
  if (garden.scatters.empty()) return std::nullopt;
  return FindPlant(ExpandScatters(garden).garden, label);
}
