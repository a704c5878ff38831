// From a point of the studio's view to the garden: the ray under the
// pointer through the demo's projection, fixed view and mouse camera, the
// point of the ground it meets, and the plant it points at.
#pragma once

#include <array>
#include <optional>

#include "garden/garden.h"
#include "studio/camera.h"

struct ViewRay {
  std::array<double, 3> origin{}, direction{};  // garden space; direction of unit length
};

// The ray through pixel (x, y) (top-left origin) of a width x height view.
ViewRay RayAt(const Camera& camera, int x, int y, int width, int height);

// Where the ray meets the ground plane y = 0, in front of the eye.
std::optional<std::array<float, 3>> GroundPoint(const ViewRay& ray);

// The plant the ray passes nearest to, within its reach: each plant is
// taken as an upright segment from its foot, 3 units times its scale high,
// reached within 0.8 units times its scale. nullopt when none is reached.
std::optional<std::size_t> PlantAt(const Garden& garden, const ViewRay& ray);
