// Growing and drawing the studio's scene in the GL of the dispatch table
// (the real GL or a capture), with the catalogue's callbacks and textures.
#pragma once

#include <cstdint>
#include <vector>

#include "studio/settings.h"

// What growing one plant took.
struct GrownPlant {
  std::uint64_t draws = 0;  // random draws its generator consumed
  std::size_t lists = 0;    // display lists it made
};

// Seeds the random sequence with the settings' seed and runs the catalogue's
// generator calls with the settings' arguments, in order, up to
// LastPlantGrown; then records the level of detail when it is not 0.
// Expects no garden built (ResetGardenPlants or DeleteGardenLists before).
// Returns one entry per plant grown, in catalogue order.
std::vector<GrownPlant> GrowGarden(const StudioSettings& settings);

// Draws the scene as the demo draws its frame, for a viewport of Width x
// Height with the camera in XRot, YRot and Depth: the whole garden is
// OpenGL_Draw; one plant is the same view with the ground and that plant's
// list at the origin, unscaled (as garden_export --plant places it).
void DrawScene(const StudioSettings& settings);
