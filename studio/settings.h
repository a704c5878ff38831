// What the studio grows: the scene (the whole garden or one plant), the
// garden's seed, every generator call's arguments and the level of detail.
#pragma once

#include <cstdint>
#include <string>

#include "app/plant_calls.h"

// kPlantCalls index of the plant shown alone, or kWholeGarden.
inline constexpr int kWholeGarden = -1;

struct StudioSettings {
  int plant = kWholeGarden;                          // the scene
  std::int32_t seed = 0;                             // RandSeed; 0 is the demo's garden
  GardenArguments arguments = CatalogueArguments();  // per generator call
  std::int32_t lod = 0;                              // level of detail, 0..kDetailLevels-1
  bool operator==(const StudioSettings&) const = default;
};

// Empty when the settings are within the ranges the export tool accepts,
// otherwise a one-line error.
std::string CheckSettings(const StudioSettings& settings);

// Last catalogue call the scene needs: the plants share one random
// sequence, so one plant alone is grown after the plants before it.
std::size_t LastPlantGrown(const StudioSettings& settings);

// Whether the scene draws plant `index`.
bool SceneShows(const StudioSettings& settings, std::size_t index);
