// Growing and drawing a garden description: the one way every program
// (the demo, the studio, export, snapshot, report, bench) turns a Garden
// into display lists and draws them. Works in the GL of the dispatch table,
// the real one or the capture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/garden.h"
#include "render/gl.h"

struct GrowOptions {
  std::int32_t lod = 0;  // level of detail the plants are recorded at (0..kMaxLod)
  // Grow only what plant `only` needs: itself and, when it draws from the
  // garden's sequence, the plants without a seed of their own before it.
  std::optional<std::size_t> only;
};

struct GrownPlant {
  GLuint list = 0;          // its display list; 0 when it was not grown
  std::uint64_t draws = 0;  // random draws its generator consumed
  std::size_t lists = 0;    // display lists it made
};

// One entry per plant of the garden, in its order.
struct GrownGarden {
  std::vector<GrownPlant> plants;
  std::vector<GLuint> Lists() const;
};

// Grows the plants of a valid garden (ValidateGarden) in its order, each
// with its kind's generator and its own arguments: the garden's random
// sequence is seeded with garden.seed, a plant with a seed of its own grows
// from that seed and leaves the garden's sequence where it was. Then records
// the plants at options.lod when it is not 0 (plants/detail.h). Needs the
// textures loaded (OpenGL_Texture) for the plants to bind them.
GrownGarden GrowGarden(const Garden& garden, const GrowOptions& options = {});

// Whether GrowGarden with `only` grows plant `index`.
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
