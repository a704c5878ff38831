// One frame of the garden: the fixed view, the mouse camera, the light, the
// textured ground and every plant's display list at its place and scale.
// Also the plant display-list ids that the
// catalogue fills once at start (0 until built; list 0 draws nothing).
#pragma once

#include <array>
#include <string_view>

#include "render/gl.h"

extern GLuint Cespuglio;  // bush
extern GLuint Fico;       // fig tree
extern GLuint Palma1;     // palm
extern GLuint Pino;       // pine
extern GLuint Dracena;    // dracaena
extern GLuint Mangrovia;  // mangrove
extern GLuint Erba;       // grass
extern std::array<GLuint, 3> Canna;  // three canes

// The list global of the demo's plant named `name` ("Fico", "Canna[2]"),
// or nullptr.
GLuint* DemoPlantList(std::string_view name);

// Sets every plant-list global to 0 (nothing built).
void ResetDemoPlantLists();

// The demo's garden (DemoGarden) from the current model-view matrix: the
// textured ground square and every plant's list global at its place.
// OpenGL_Draw calls it after the view, the camera and the light are set.
void DrawGarden();

// Draws the whole frame: DrawGardenView, then DrawGarden. Needs a current
// context, the model-view matrix as current matrix and the window size in
// Width and Height.
void OpenGL_Draw();

// Where the garden's light stands, in the garden's own coordinates (GL's
// homogeneous position: w = 0.1 puts it at (-100, 100, 0)): the frame places
// light 0 there, and whatever is lit ahead of time to match the garden (the
// far plants' cards) is lit from there too.
inline constexpr std::array<float, 4> kGardenLight = {-10, 10, 0, 0.1f};

// The frame up to the garden: clears, runs the three hooks below, sets the
// fixed view and the mouse camera (XRot, YRot, Depth) and places the light.
// A program that draws something else than the whole garden (one plant)
// draws it after this, from the matrix it leaves.
void DrawGardenView();
// The same view moved by `shift` in eye space (x right, y up, z toward the
// viewer) before the fixed view: the studio's camera comes near a point
// along the line of sight with it. A zero shift is DrawGardenView's frame,
// call for call.
void DrawGardenView(const std::array<float, 3>& shift);

// Per-frame hooks, called in this order by OpenGL_Draw. The first resets
// the viewport, projection and fixed state; the other two are empty.
void OpenGL_Draw2D();
void OpenGL_Mouse2D();
void OpenGL_Keyboard();

