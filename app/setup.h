// What every program that builds the garden does around the build: the GL
// state the demo sets between opening its window and building the garden,
// and the reset that lets a process build the garden again from its start.
// The demo, the tools, the bench and the tests all go through these two.
#pragma once

// The far clipping plane of the garden's perspective.
inline constexpr double kGardenFarPlane = 100.0;

// The projection for Width x Height (perspective, far plane 100), back-face
// culling and light 0, exactly as the demo's start-up sets them. Needs GL
// entry points in the dispatch table (a context, or the capture).
void SetUpGardenGL();

// Puts every global a garden build reads or fills back to its start value:
// the plant-list ids, list labels and kept component bodies, both texture
// slot tables, the random
// sequence (unseeded, RandSeed 0), and the window and input globals
// (handles, size and mode, keys, mouse, camera). Makes no GL call: lists and
// textures of an earlier build stay where they are.
void ResetGardenState();
