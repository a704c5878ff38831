// The garden report: a garden grown through the GL capture (no window, no
// GL library, no texture files needed) and measured, as JSON: what each
// plant's generator consumed and emitted, and one whole frame of the
// garden. garden_report prints it; the Python module returns it as a dict.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "garden/garden.h"

// The report of a valid garden (ValidateGarden) at its level of detail:
// grown at level 0, where the draws are counted, then recorded at
// garden.lod, with each plant's and the frame's share of level 0's
// triangles. `pretty` indents the JSON. Installs the headless desktop
// layer and the GL capture.
std::string GardenReport(const Garden& garden, bool pretty = false);

// The bounds of what a valid garden draws ([x, y, z] low, then high), or of
// plant `only` of it alone at the origin, unplaced; nullopt when it draws
// nothing. Grown through the GL capture as the report is (installs the
// headless desktop layer and the capture).
std::optional<std::array<double, 6>> GardenBounds(const Garden& garden, std::optional<std::size_t> only = {});
