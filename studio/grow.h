// Growing and drawing the studio's scene in the GL of the dispatch table
// (the real GL or a capture), through the one grow function (app/grow.h).
#pragma once

#include <array>

#include "garden/grow.h"
#include "studio/settings.h"

// Grows what the scene needs: the whole garden, or one plant with what it
// needs from the garden's sequence; at the garden's level of detail.
// Expects no garden built (ResetGardenPlants or DeleteGardenLists before).
GrownGarden GrowScene(const StudioSettings& settings);

// Draws the scene as the demo draws its frame, for a viewport of Width x
// Height with the camera in XRot, YRot and Depth: the view, then the whole
// garden as grown (grown.garden: its plants, then its scatters'); or the view, the ground and the one plant's list at the origin,
// unscaled (as garden_export --plant places it).
// `pan` is the garden point the view turns about (the origin in the demo),
// `shift` the view's move in eye space (DrawGardenView).
// Without `scattered`, the scatters' plants are left out (a forest view
// draws them); without `own`, the garden's own plants (the wind moves
// them).
void DrawScene(const StudioSettings& settings, const GrownGarden& grown, const std::array<float, 3>& pan = {},
               const std::array<float, 3>& shift = {}, bool scattered = true, bool own = true);

// A ring on the ground around plant `index` of the whole garden, drawn
// over everything, to show which plant is selected.
void DrawSelection(const StudioSettings& settings, std::size_t index);

// The outline of every scatter's area on the ground, drawn over
// everything, while the scatters are being edited; nothing when the scene
// is one plant.
void DrawScatterAreas(const StudioSettings& settings);
