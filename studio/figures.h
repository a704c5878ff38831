// The studio's figures of a garden: per plant the random draws, display
// lists, vertices and triangles, and the totals of what the scene draws.
// They are measured by growing the garden through a fresh GL capture (with
// the garden in use set aside), before anything is built for real: a change
// that would pass the triangle budget is known without building it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/gl.h"
#include "studio/settings.h"

struct ListFigures {
  std::uint64_t vertices = 0;   // glVertex calls run inside glBegin/glEnd
  std::uint64_t triangles = 0;  // as GL draws them (a strip of n: n - 2, a quad: 2)
};

// What `list` emits when it runs once, nested lists included, read from the
// capture's recorded lists without running them: each list is counted once
// and kept in `memo`, so a plant that calls its segment list a million times
// costs one look at it. Needs the capture in the dispatch table.
ListFigures CapturedListFigures(GLuint list, std::map<GLuint, ListFigures>& memo);

struct PlantFigures {
  std::string list;             // the plant's label ("Fico")
  bool shown = false;           // drawn by the scene
  std::uint64_t draws = 0;
  std::uint64_t lists = 0;
  std::uint64_t vertices = 0;   // its list run once, at the settings' level of detail
  std::uint64_t triangles = 0;
};

struct GardenFigures {
  std::vector<PlantFigures> plants;  // every plant grown, the scatters' after the garden's (those not grown: zeros)
  ListFigures ground;                // the ground square
  std::uint64_t draws = 0;           // all plants grown
  std::uint64_t lists = 0;
  std::uint64_t vertices = 0;        // what the scene draws: the plants shown and the ground
  std::uint64_t triangles = 0;
};

// Grows the settings' garden through a fresh capture and measures it. The
// garden in use (lists, textures, slots, random sequence, the GL in the
// dispatch table) is set aside and comes back untouched.
GardenFigures MeasureGarden(const StudioSettings& settings);
