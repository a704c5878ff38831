// The garden's catalogue: which texture files go in which slots, the
// material and crown callbacks the plant kinds (app/plant_kinds.h) hand to
// their generators, and OpenGL_CreateList, which runs once at start and
// fills the plant-list globals that the frame draws.
#pragma once

#include "render/gl.h"

// Loads every texture, then grows the demo's garden (DemoGarden, in its
// fixed order: the generators share one random stream, so the order fixes
// every plant) and puts each plant's list id into its list global. Needs a
// current GL context.
void OpenGL_CreateList();

// Loads the six BMP and nine TGA textures into their slots.
void OpenGL_Texture();

// Material callbacks: each binds one texture slot.
void MatFico();
void MatFoglieFico();
void MatCespuglio();
void MatFoglieCespuglio();
void MatPalma1();
void MatFogliePalma1();
void MatPino();
void MatFogliePino();
void MatDracena();
void MatFoglieDracena();
void MatMangrovia();
void MatFoglieMangrovia();
void MatErba1();
void MatErba2();
void MatErba3();
void MatCanna();
void MatFoglieCanna();

// Crown callbacks: each draws one leaf cluster at the current origin and
// leaves the model-view matrix as it found it.
void ChiomaFico();
void ChiomaCespuglio();
void ChiomaPalma1();
void ChiomaPino();
void ChiomaDracena();
void ChiomaMangrovia();
void ChiomaCanna();
