// Levels of detail of the plants, grown from one skeleton.
//
// A plant list holds only transforms and calls of its component lists (the
// segment "Ramo", the leaves "Foglie", the trunk "Fusto", ...) by id. The
// generators compile every component list through CompileComponent, which
// keeps the body that recorded it. RecordDetailLevel(n) records every kept
// body again under the same id at level n: the plant lists are untouched,
// so every branch, crown and leaf cluster stays exactly where level 0 put
// it, and only the bodies get lighter:
//   - tubes (CilindroMorph2, CilindroMorph) keep a subset of their band
//     edges and columns, so every vertex they keep is a vertex of level 0
//     (the trunk's flared, jittered foot included);
//   - joint spheres, leaves (GenLeaf) and grass tufts take fewer steps
//     (DetailSteps) over the same extent; level 2 leaves out the joint
//     spheres, which sit inside the tubes' ends.
// Level 0 is the garden itself, call for call. Recording a level replays
// the random draws a body made the first time and then puts the sequence
// back, so it never changes the draws of anything built before or after.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "render/gl.h"
#include "render/random.h"

inline constexpr std::int32_t kDetailLevels = 3;

// The share of the screen a plant's bounds cover below which each level
// gives way to the next lighter one; the lightest is never left. Exported
// files carry these as their screen-coverage hints, and the programs that
// pick a level per plant switch at them.
inline constexpr std::array<float, kDetailLevels> kDetailCoverage = {0.1f, 0.025f, 0.0f};

// The level of the body being recorded now: 0 except inside
// RecordDetailLevel.
std::int32_t DetailLevel();

// A step count (bands, columns, leaf steps) of level 0 at the current
// level: unchanged at level 0 and for counts of 1; otherwise halved at level
// 1 (at least 2) and quartered at level 2 (2 to 4).
std::int32_t DetailSteps(std::int32_t steps);

// glGenLists(1) (through NewPlantList, plants/lists.h), the label, glNewList(id, GL_COMPILE), body() at level 0 and
// glEndList(); keeps `body` (which must own what it reads) to record the
// list again at another level. Returns the id.
GLuint CompileComponent(const char* label, std::function<void()> body);

// Records every kept component list again at `level` (0..2), under its id,
// with the random draws it made when it was compiled; the random sequence
// is left as it was. Needs the GL context the lists live in.
void RecordDetailLevel(std::int32_t level);

// The level the kept component lists hold now (0 after compiling).
std::int32_t RecordedDetailLevel();

// Forgets the kept bodies (a new garden is about to be built).
void ForgetComponents();

// One kept component list: its id, the body that records it and the random
// sequence as it was when the body first ran.
struct KeptComponent {
  GLuint id = 0;
  std::function<void()> body;
  RandomState random;
};

// The kept bodies and the level their lists hold, as one value.
struct KeptComponents {
  std::vector<KeptComponent> components;
  std::int32_t recorded = 0;
};

// Hands the kept bodies over, leaving none kept (level 0); PutComponents
// replaces what is kept with bodies handed over earlier. A program that
// keeps one garden builds another in between this way.
KeptComponents TakeComponents();
void PutComponents(KeptComponents kept);
