// The catalogue's ten generator calls with Quality and NumLevel open, so a
// plant can be grown with other arguments than the catalogue gives it; the
// other arguments and the callbacks stay the catalogue's (the export tests
// hold that the catalogue's own Quality and NumLevel grow the catalogue's
// plants). The export tool and the studio both build through this table,
// and its ranges are what both accept.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The branching plants grow about threefold per level, the palm and the
// canes one segment per level.
inline constexpr std::int32_t kBranchedMaxLevels = 7;
inline constexpr std::int32_t kLinearMaxLevels = 40;
inline constexpr std::int32_t kMinQuality = 1;
inline constexpr std::int32_t kMaxQuality = 64;

struct PlantCall {
  const char* list;        // the list global it fills ("Fico", "Canna[2]")
  std::int32_t quality;    // the catalogue's Quality
  std::int32_t levels;     // the catalogue's NumLevel; -1: the generator has none
  std::int32_t maxLevels;  // largest NumLevel accepted (0 without levels)
  void (*build)(std::int32_t quality, std::int32_t levels);  // fills the list global
};

// In the catalogue's order (that of GardenPlants).
extern const std::array<PlantCall, 10> kPlantCalls;

// The call filling `list`, or nullptr.
const PlantCall* FindPlantCall(std::string_view list);

// The arguments of one call; `levels` means nothing for a call without
// levels and stays -1 there.
struct PlantArguments {
  std::int32_t quality = 0;
  std::int32_t levels = -1;
  bool operator==(const PlantArguments&) const = default;
};

// One PlantArguments per call, in the table's order.
using GardenArguments = std::array<PlantArguments, 10>;

// The catalogue's own arguments: these grow the demo's garden.
GardenArguments CatalogueArguments();

// Empty when `args` are within the call's ranges, otherwise a one-line
// error naming the plant ("quality of Fico must be 1..64").
std::string CheckPlantArguments(const PlantCall& call, const PlantArguments& args);
