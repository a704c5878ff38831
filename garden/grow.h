// Growing and drawing a garden description: the one way every program
// (the demo, the studio, export, snapshot, report, bench) turns a Garden
// into display lists and draws them. Works in the GL of the dispatch table,
// the real one or the capture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "garden/garden.h"
#include "garden/scatter.h"
#include "render/gl.h"

struct GrowOptions {
  std::int32_t lod = 0;  // level of detail the plants are recorded at (0..kMaxLod)
  // Grow only what plant `only` needs: itself and, when it draws from the
  // garden's sequence, the plants without a seed of their own before it.
  std::optional<std::size_t> only;
};

struct GrownPlant {
  GLuint list = 0;          // its display list; 0 when it was not grown
  std::uint64_t draws = 0;  // random draws its generator consumed (0 for a shared list)
  std::size_t lists = 0;    // display lists it made (0 for a shared list)
};

struct GrownGarden {
  // What was grown: the garden's own plants, then the plants its scatters
  // placed (ExpandScatters). Drawing, labelling and measuring the grown
  // plants go by this garden; its first plants are the given garden's.
  Garden garden;
  std::vector<ScatterTally> scatters;  // per scatter: plants asked for and placed
  std::vector<GrownPlant> plants;      // one per garden.plants, in its order
  std::vector<GLuint> Lists() const;
};

// Grows the plants of a valid garden (ValidateGarden), its scatters
// expanded first, in their order, each with its kind's generator and its
// own arguments: the garden's random sequence is seeded with garden.seed,
// a plant with a seed of its own grows from that seed and leaves the
// garden's sequence where it was. A plant with its own seed that grows as
// an earlier one (SameGrowth: a scatter's plants of one variant) shares
// that plant's list and is not grown again. Then records the plants at
// options.lod when it is not 0 (plants/detail.h). Needs the textures
// loaded (OpenGL_Texture) for the plants to bind them.
GrownGarden GrowGarden(const Garden& garden, const GrowOptions& options = {});

// Gives `grown` the places of `garden`, a garden that grows as the one
// `grown` came from: the same plants growing the same (SameGrowth, in the
// same order) and the same scatters, since moved, turned, scaled, renamed
// or put on another ground. The lists stay; the scatters' plants too.
void Replant(GrownGarden& grown, const Garden& garden);

// Whether GrowGarden with `only` grows plant `index` (of the garden with
// its scatters expanded, whose first plants are the garden's own).
bool GrowsPlant(const Garden& garden, std::optional<std::size_t> only, std::size_t index);

// The ground square alone: the grass texture (BMP slot 0) on a square of
// ground.size centred on the origin; nothing when the size is 0.
void DrawGround(const GardenGround& ground);

// One plant's list at its place: translation, then the turn about y and the
// uniform scale when they are not 0 and 1.
void DrawPlacedPlant(const GardenPlant& plant, GLuint list);

// The ground, then every standing plant in the garden's order, then every
// ground cover; lists[i] is plant i's list (0 draws nothing).
void DrawGardenContents(const Garden& garden, std::span<const GLuint> lists);
