// The one check of a garden description: every field in its range, every
// kind known, every scatter sound and the plants within their bound. Every
// reader and every program that builds a garden in code asks it before
// growing.
#pragma once

#include <string>

#include "garden/garden.h"

// Empty when the garden is sound; otherwise one line naming the first field
// at fault and why ("plants[3].levels: 41 is above 40").
std::string ValidateGarden(const Garden& garden);

// The same for one plant, its field path starting with `path`
// ("plants[3]").
std::string ValidatePlant(const GardenPlant& plant, const std::string& path);

// The same for one scatter ("scatters[0].area.points: a polygon needs at
// least 3 points"); its plants' total is ValidateGarden's.
std::string ValidateScatter(const GardenScatter& scatter, const std::string& path);

// The same for the wind ("wind.strength: 3 is above 2").
std::string ValidateWind(const GardenWind& wind, const std::string& path);
