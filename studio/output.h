// What the studio writes: the scene on show as .glb, .gltf or .obj through
// the export tools' code, and a PNG of the view. Files are written whole or
// not at all (StagedFiles).
#pragma once

#include <string>

#include "studio/settings.h"

// Builds the settings' scene through a fresh capture (the garden in use set
// aside and left untouched) and writes it by the extension of `path`, with
// every level of detail when `allLevels`, else at the settings' level. A
// single plant is written alone at the origin, without the ground, as
// garden_export --plant writes it. Returns an empty string or a one-line
// error.
std::string ExportScene(const StudioSettings& settings, const std::string& textureDir, const std::string& path,
                        bool allLevels);

// Writes the picture drawn last into the bottom-left width x height of the
// drawable (read before the panel is drawn over the frame) as a PNG file.
// Returns an empty string or a one-line error.
std::string SaveViewPicture(const std::string& path, int width, int height);
