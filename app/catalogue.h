// The demo's catalogue: OpenGL_CreateList, which runs once at start, loads
// the textures (garden/materials.h) and fills the plant-list globals that
// the frame draws.
#pragma once


#include "garden/materials.h"
#include "render/gl.h"

// Loads every texture, then grows the demo's garden (DemoGarden, in its
// fixed order: the generators share one random stream, so the order fixes
// every plant) and puts each plant's list id into its list global. Needs a
// current GL context.
void OpenGL_CreateList();
