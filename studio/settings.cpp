#include "studio/settings.h"

#include "plants/detail.h"

std::string CheckSettings(const StudioSettings& settings) {
  if (settings.plant != kWholeGarden &&
      (settings.plant < 0 || settings.plant >= static_cast<int>(kPlantCalls.size()))) {
    return "no plant " + std::to_string(settings.plant) + " in the catalogue";
  }
  if (settings.lod < 0 || settings.lod >= kDetailLevels) {
    return "level of detail must be 0.." + std::to_string(kDetailLevels - 1);
  }
  for (std::size_t i = 0; i < kPlantCalls.size(); ++i) {
    if (std::string e = CheckPlantArguments(kPlantCalls[i], settings.arguments[i]); !e.empty()) return e;
  }
  return {};
}

std::size_t LastPlantGrown(const StudioSettings& settings) {
  return settings.plant == kWholeGarden ? kPlantCalls.size() - 1 : static_cast<std::size_t>(settings.plant);
}

bool SceneShows(const StudioSettings& settings, std::size_t index) {
  return settings.plant == kWholeGarden || static_cast<std::size_t>(settings.plant) == index;
}
