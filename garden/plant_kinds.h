// The plant kinds: one row per plant the garden can grow, and the only list
// of them. A row names the kind, says how its generator is called (the
// materials' crown and material callbacks, the generator's fixed size
// argument), gives the defaults and ranges of the two arguments a garden
// may change (Quality and NumLevel), its shape parameters (every number
// its generator's form depends on), the texture files it draws with, how
// its leaves go through the year, and how it is placed. Adding a generator
// is its file in plants/ and one row here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "garden/season.h"
#include "plants/shape.h"
#include "render/gl.h"

// How a garden places a kind. Standing plants are drawn in the garden's
// order; ground covers (grass) after every standing plant, so the cut-out
// cover is drawn last over the ground it covers.
enum class Placement { Standing, GroundCover };

inline constexpr std::int32_t kMinQuality = 1;
inline constexpr std::int32_t kMaxQuality = 64;
// The branching plants grow about threefold per level, the palm and the
// canes one segment per level.
inline constexpr std::int32_t kBranchedMaxLevels = 7;
inline constexpr std::int32_t kLinearMaxLevels = 40;

// What one plant grows with: the generator's arguments, its shape, and the
// textures that stand in for the kind's own (a species' own images, or
// leaves recoloured for the season): a BMP slot for the bark, a TGA slot
// per leaf texture of the kind (empty: the kind's own).
struct PlantGrowth {
  std::int32_t quality = 0;
  std::int32_t levels = -1;
  PlantShape shape;
  std::optional<std::int32_t> barkSlot{};
  std::vector<std::int32_t> leafSlots{};
};

struct PlantKind {
  const char* name;          // the garden file's name of the kind: "fig"
  const char* description;   // one line for menus and help
  std::int32_t quality;      // default Quality (the demo's)
  std::int32_t levels;       // default NumLevel; -1: the generator has none
  std::int32_t maxLevels;    // largest NumLevel accepted (0 without levels)
  const char* bark;          // texture file of the stem ("" for none)
  const char* leaves;        // texture file(s) of the leaves, separated by spaces
  Placement placement;
  ShapeTable (*shape)();     // its shape parameters, with the generator's defaults
  LeafSeason season;         // how its leaves go through the year
  // Compiles the plant into `list` (the generator writes the id into it).
  void (*grow)(GLuint& list, const PlantGrowth& growth);
  // Triangles the plant draws at level 0, at most (never fewer than it
  // does, and not many more): what the triangle bound is held to without
  // growing anything.
  double (*triangles)(const PlantShape& shape, std::int32_t quality, std::int32_t levels);

  bool HasLevels() const { return levels >= 0; }
  PlantShape DefaultShape() const;
  std::vector<std::string> LeafFiles() const;
};

// Every kind, in a fixed order (menus, help and the schema list them so).
std::span<const PlantKind> PlantKinds();

// The kind named `name`, or nullptr.
const PlantKind* FindPlantKind(std::string_view name);

// "bush, fig, ...": the kinds' names, for messages.
std::string PlantKindNames();

// The most triangles one plant may draw at level 0. Every kind with its
// default shape stays below it at every quality and level it accepts; a
// shape that would pass it is refused before anything grows.
inline constexpr double kMaxPlantTriangles = 16'000'000;
