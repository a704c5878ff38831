/*
 * Checks the scene choice in StudioSettings and turns it into a per-plant test or an optional
 * index. The plant field is either kWholeGarden or an index into garden.plants; CheckSettings
 * enforces this, and the other two helpers assume it.
 */
#include "studio/settings.h"
#include "garden/validate.h"

std::string CheckSettings(const StudioSettings& settings) {
  // A negative value other than kWholeGarden is refused here, and so is an index at or past the
  // plant count.
  if (settings.plant != kWholeGarden &&
      (settings.plant < 0 || settings.plant >= static_cast<int>(settings.garden.plants.size()))) {
    return "no plant " + std::to_string(settings.plant) + " in the garden";
  }
  return ValidateGarden(settings.garden);
}

bool SceneShows(const StudioSettings& settings, std::size_t index) {
  return settings.plant == kWholeGarden || static_cast<std::size_t>(settings.plant) == index;
}

std::optional<std::size_t> ScenePlant(const StudioSettings& settings) {
  if (settings.plant == kWholeGarden) return std::nullopt;
  return static_cast<std::size_t>(settings.plant);
}
