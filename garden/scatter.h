// Scatters expanded into plants. A scatter (GardenScatter, app/garden.h)
// fills its area by dart throwing over a grid: uniform points in the area,
// each kept when it stands at least the spacing from every plant kept
// before, until the count is reached or the area is full. Each plant gets a
// kind drawn by weight, one of that kind's variant seeds, and a turn and a
// scale within the ranges. All of it comes from the scatter's seed through
// a fixed integer hash (SplitMix64): the same scatter gives the same plants
// on every run and machine, and the garden's random sequence is untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "garden/garden.h"

// Plants a scatter asks for: its count, or its density times its area
// rounded to the nearest whole (as a double, so that any density fits).
double ScatterTarget(const GardenScatter& scatter);

// The seeds of a kind's variants in a scatter seeded with `seed`: `count`
// distinct seeds, the first ones the same whatever the count, and
// independent of the kind's place in the mix.
std::vector<std::int32_t> VariantSeeds(std::int32_t seed, std::string_view kind, std::int32_t count);

// What one scatter placed.
struct ScatteredPlants {
  std::vector<GardenPlant> plants;  // in the order they were placed
  std::size_t wanted = 0;           // ScatterTarget; more than plants.size() when the area was full
};

// The plants of a sound scatter (ValidateScatter), the `index`-th of its
// garden: each named "<kind> <n> (<scatter's name>)", n counting from 0
// in the scatter ("scatter <index>" stands for an empty name), at y = 0,
// with its variant's seed and its kind's arguments.
ScatteredPlants ScatterPlants(const GardenScatter& scatter, std::size_t index);

// How one scatter of a garden fared.
struct ScatterTally {
  std::size_t wanted = 0;
  std::size_t placed = 0;
};

struct ScatterExpansion {
  Garden garden;                      // the garden's own plants, then each scatter's; no scatters
  std::vector<ScatterTally> scatters; // one per scatter, in order
};

// A sound garden (ValidateGarden) with its scatters turned into plants.
// The garden's own plants come first, unchanged and at the same indices.
ScatterExpansion ExpandScatters(const Garden& garden);

// The plant labelled `label` (PlantLabel) in a sound garden as it is grown,
// its scatters' plants included ("pine 3 (forest)"): its index there, which
// GrowOptions::only takes, or nullopt.
std::optional<std::size_t> FindGrownPlant(const Garden& garden, const std::string& label);
