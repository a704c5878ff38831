// Textures: the BMP and TGA slot tables, their loaders and the names of the
// textures loaded by name.
#pragma once

#include "textures/bmp_texture.h"
#include "textures/named_textures.h"
#include "textures/tga_texture.h"

// For tests and tools: empties both slot tables, forgets the named
// textures and restores the filters.
inline void ResetTextureSlots() {
  ResetBMPTextureSlots();
  ResetTGATextureSlots();
  ForgetNamedTextures();
}
