// The garden description: a plain value that says what a garden holds, and
// the one check of it. Every program grows plants from one (app/grow.h);
// the .garden file (document/garden_file.h) reads and writes it.
//
// Plants are grown in the list's order. A plant without a seed of its own
// draws from the garden's one random sequence (seeded with `seed`), so it
// depends on the plants before it; a plant with its own seed grows from
// that seed alone and has the same shape wherever it stands and whatever
// stands around it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The largest values a garden may hold; they keep every garden growable
// and every file sane, not a statement about what looks good.
inline constexpr std::size_t kMaxPlants = 100'000;
inline constexpr std::size_t kMaxTextLength = 256;  // bytes of a name or title
inline constexpr float kMaxCoordinate = 10'000;     // |x|, |y|, |z|
inline constexpr float kMaxScale = 1'000;
inline constexpr float kMaxGroundSize = 10'000;
inline constexpr float kMaxGroundRepeat = 1'000;
inline constexpr float kMaxRotation = 360;  // |degrees|
inline constexpr std::int32_t kMaxLod = 2;

// The textured square the plants stand on, centred on the origin at y = 0.
struct GardenGround {
  float size = 14;    // edge length; 0: no ground
  float repeat = 5;   // times the grass texture repeats along each edge
  bool operator==(const GardenGround&) const = default;
};

struct GardenPlant {
  std::string kind;                        // a PlantKinds() name ("fig")
  std::string name;                        // shown in reports and exports; may be empty
  std::array<float, 3> position{0, 0, 0};  // where its foot stands
  float rotation = 0;                      // degrees about the vertical axis
  float scale = 1;                         // uniform
  std::int32_t quality = 0;                // the generator's Quality
  std::int32_t levels = -1;                // its NumLevel; -1 for a kind without levels
  std::optional<std::int32_t> seed;        // its own random seed, or the garden's sequence
  bool operator==(const GardenPlant&) const = default;
};

struct Garden {
  std::string title;
  std::int32_t seed = 0;   // the garden's sequence; 0 is the demo's
  GardenGround ground;
  std::int32_t lod = 0;    // level of detail, 0 (exact) .. kMaxLod
  std::vector<GardenPlant> plants;
  bool operator==(const Garden&) const = default;
};

// A plant of `kind` with the kind's default arguments at `position`
// (nullopt for an unknown kind).
std::optional<GardenPlant> NewPlant(const std::string& kind, std::array<float, 3> position = {0, 0, 0});

// Whether two plants grow the same shape from the same random draws: the
// same kind, arguments and seed (placement and name aside).
bool SameGrowth(const GardenPlant& a, const GardenPlant& b);

// The demo's garden: its ten plants with the catalogue's arguments, in the
// order the demo grows them, placed as the demo places them.
const Garden& DemoGarden();

// Empty when the garden is sound; otherwise one line naming the first field
// at fault and why ("plants[3].levels: 41 is above 40").
std::string ValidateGarden(const Garden& garden);

// The same for one plant, its field path starting with `path`
// ("plants[3]").
std::string ValidatePlant(const GardenPlant& plant, const std::string& path);

// The name a plant goes by in reports and exports: its own, or its kind and
// its place in the list ("fig 4") when it has none.
std::string PlantLabel(const Garden& garden, std::size_t index);

// Index of the first plant whose label is `label`, or nullopt.
std::optional<std::size_t> FindPlant(const Garden& garden, const std::string& label);
