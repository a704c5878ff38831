// What every program that builds the garden does around the build: the GL
// state the demo sets between opening its window and building the garden,
// and the reset that lets a process build the garden again from its start.
// The demo, the tools, the bench and the tests all go through these two.
// Programs that build gardens again and again in one context (the studio)
// also delete the old garden's GL objects and set a garden aside while they
// build another one through the capture.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "plants/detail.h"
#include "render/gl.h"
#include "render/random.h"
#include "textures/bmp_texture.h"
#include "textures/named_textures.h"
#include "textures/tga_texture.h"

// The far clipping plane of the garden's perspective.
inline constexpr double kGardenFarPlane = 100.0;

// The projection for Width x Height (perspective, far plane 100), back-face
// culling and light 0, exactly as the demo's start-up sets them. Needs GL
// entry points in the dispatch table (a context, or the capture).
void SetUpGardenGL();

// Puts every global a garden build reads or fills back to its start value:
// ResetGardenPlants, both texture slot tables, and the window and input
// globals (handles, size and mode, keys, mouse, camera). Makes no GL call:
// lists and textures of an earlier build stay where they are.
void ResetGardenState();

// The plants' part of ResetGardenState: the plant-list ids, the list labels,
// the record of lists made (plants/lists.h), the kept component bodies and
// the random sequence (unseeded, RandSeed 0). Makes no GL call.
void ResetGardenPlants();

// Deletes, in the current context, every display list the generators made
// since the last reset (plant and component lists), then ResetGardenPlants.
// The demo builds its garden once and never calls these three.
void DeleteGardenLists();
// Deletes the textures of both slot tables and empties the slots.
void DeleteGardenTextures();
// Both: every GL object of the garden, lists and textures.
void DeleteGardenGL();

// A garden set aside: the constructor moves what ResetGardenPlants clears and
// both texture slot tables into the object and leaves their start values
// behind; the destructor puts them back, dropping whatever was built in
// between. Window and input globals are not part of it. With a
// ScopedGLCapture inside it, a program that keeps a garden in its context
// builds another one through the capture without touching its own.
class GardenSetAside {
 public:
  GardenSetAside();
  ~GardenSetAside();
  GardenSetAside(const GardenSetAside&) = delete;
  GardenSetAside& operator=(const GardenSetAside&) = delete;

 private:
  std::vector<GLuint> plantIds_;  // the demo's plant-list globals
  std::vector<GLuint> lists_;
  std::map<GLuint, std::string> labels_;
  KeptComponents components_;
  RandomState random_;
  std::array<GLuint, kBMPSlotLast + 1> bmpSlots_{};
  std::array<TGATexture, kTGASlotLast + 1> tgaSlots_{};
  NamedTextures namedTextures_;
  GLint minFilter_ = 0, magFilter_ = 0;
};
