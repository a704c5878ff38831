// Which level of detail a plant is drawn at, from the share of the screen
// its bounds cover: the measure and thresholds of the exported files'
// screen-coverage hints (kDetailCoverage), so that a viewer reading those
// switches where this does, with a band around each threshold so that a
// plant standing at one does not flicker between two levels.
#pragma once

#include <cstdint>
#include <span>

#include "plants/detail.h"

// The share of the screen a sphere of `radius` at `distance` from the eye
// covers: the area of its disc on the screen over the screen's, for a
// vertical field of view of `fovY` degrees and an aspect of width / height.
// Large (not clamped) when the eye is near or inside the sphere.
double ScreenCoverage(double radius, double distance, double fovY, double aspect);

// Half the width of the band around each threshold, as a share of it: a
// plant drawn at a level moves to a lighter one when its coverage falls
// 10 % below the threshold, and back when it rises 10 % above.
inline constexpr double kCoverageHysteresis = 0.1;

// The level for `coverage` given the level the plant was drawn at in the
// last frame, or -1 when it was not drawn. `thresholds` are the coverages
// below which each level gives way to the next, one per level, the last 0:
// the meshes' levels (kDetailCoverage), or those followed by a far card.
std::int32_t ChooseDetailLevel(double coverage, std::int32_t previous,
                               std::span<const float> thresholds = kDetailCoverage);
