// The plant kinds: one row per plant the garden can grow, and the only list
// of them. A row names the kind, says how its generator is called (the
// catalogue's crown and material callbacks, the generator's fixed size
// argument), gives the defaults and ranges of the two arguments a garden
// may change (Quality and NumLevel), the texture files it draws with and
// how it is placed. Adding a generator is its file in plants/ and one row
// here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

struct PlantKind {
  const char* name;          // the garden file's name of the kind: "fig"
  const char* description;   // one line for menus and help
  std::int32_t quality;      // default Quality (the demo's)
  std::int32_t levels;       // default NumLevel; -1: the generator has none
  std::int32_t maxLevels;    // largest NumLevel accepted (0 without levels)
  const char* bark;          // texture file of the stem ("" for none)
  const char* leaves;        // texture file(s) of the leaves
  Placement placement;
  // Compiles the plant into `list` (the generator writes the id into it).
  void (*grow)(GLuint& list, std::int32_t quality, std::int32_t levels);

  bool HasLevels() const { return levels >= 0; }
};

// Every kind, in a fixed order (menus, help and the schema list them so).
std::span<const PlantKind> PlantKinds();

// The kind named `name`, or nullptr.
const PlantKind* FindPlantKind(std::string_view name);

// "bush, fig, ...": the kinds' names, for messages.
std::string PlantKindNames();
