// The one check of a garden description: every field in its range, every
// kind known, every scatter sound and the plants within their bound. Every
// reader and every program that builds a garden in code asks it before
// growing.
#pragma once

#include <string>

#include "garden/garden.h"

struct PlantKind;

// Empty when the garden is sound; otherwise one line naming the first field
// at fault and why ("plants[3].levels: 41 is above 40").
std::string ValidateGarden(const Garden& garden);

// The same for one plant of `garden` (whose species it may name), its field
// path starting with `path` ("plants[3]").
std::string ValidatePlant(const Garden& garden, const GardenPlant& plant, const std::string& path);

// The same for one scatter of `garden` ("scatters[0].area.points: a polygon
// needs at least 3 points"); its plants' total is ValidateGarden's.
std::string ValidateScatter(const Garden& garden, const GardenScatter& scatter, const std::string& path);

// The garden's species, its own and its includes': each sound on its own
// (ValidateSpecies), no two of one name, none named as a kind, every
// derivation ending in a kind without a loop.
std::string ValidateGardenSpecies(const Garden& garden);

// One species sound on its own, its kind being `kind` (where its
// derivation ends): its name, description and image paths as text, its
// parameters known to the kind's table and in their ranges, its quality
// and levels in the kind's, its season sound. Messages name the field
// under `path` (`species["birch"].branches.tilt: 120 is above 90`).
std::string ValidateSpecies(const Species& species, const PlantKind& kind, const std::string& path);

// The same for the wind ("wind.strength: 3 is above 2").
std::string ValidateWind(const GardenWind& wind, const std::string& path);

// Empty when every image the garden's species name can be read (PNG, BMP or
// TGA within the image reader's bounds); otherwise one line naming the
// species' field and the file ("species[\"birch\"].images.bark:
// textures/birch.png: cannot read: No such file or directory"). Reads the
// files; ValidateGarden does not.
std::string CheckGardenImages(const Garden& garden);
