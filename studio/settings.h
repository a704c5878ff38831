// What the studio shows: a garden description and the scene (the whole
// garden, or one of its plants alone).
#pragma once

#include <cstdint>
#include <string>

#include "garden/garden.h"

// Index of the plant shown alone, or kWholeGarden.
inline constexpr int kWholeGarden = -1;

struct StudioSettings {
  int plant = kWholeGarden;       // the scene
  Garden garden = DemoGarden();   // seed, arguments, level of detail, plants
  bool operator==(const StudioSettings&) const = default;
};

// Empty when the settings can be grown (ValidateGarden, and a scene plant
// that exists), otherwise a one-line error.
std::string CheckSettings(const StudioSettings& settings);

// Whether the scene draws plant `index`.
bool SceneShows(const StudioSettings& settings, std::size_t index);

// The plant shown alone as GrowOptions::only wants it.
std::optional<std::size_t> ScenePlant(const StudioSettings& settings);
