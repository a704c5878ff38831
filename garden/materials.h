// The plant kinds' materials: which texture files go in which slots, the
// loader that puts them there, and the material and crown callbacks the
// plant kinds (garden/plant_kinds.h) hand to their generators. Material
// callbacks bind a texture slot; crown callbacks draw one leaf cluster.
#pragma once

#include <string>

#include "render/gl.h"

// The texture files the plant kinds draw with, each into its slot of the BMP or
// the TGA table, in the order it loads them.
struct CatalogueTexture {
  const char* file;
  bool tga;
  int slot;
};
inline constexpr CatalogueTexture kCatalogueTextures[] = {
    {.file = "gras.bmp", .tga = false, .slot = 0},         {.file = "corteccia01.bmp", .tga = false, .slot = 1},
    {.file = "corteccia02.bmp", .tga = false, .slot = 2},  {.file = "corteccia00.bmp", .tga = false, .slot = 3},
    {.file = "corteccia03.bmp", .tga = false, .slot = 4},  {.file = "FustoVerde00.bmp", .tga = false, .slot = 5},
    {.file = "fico01.tga", .tga = true, .slot = 0},        {.file = "foglie00.tga", .tga = true, .slot = 1},
    {.file = "palma01.tga", .tga = true, .slot = 2},       {.file = "pino.tga", .tga = true, .slot = 3},
    {.file = "banano.tga", .tga = true, .slot = 4},        {.file = "erba01.tga", .tga = true, .slot = 5},
    {.file = "erba00.tga", .tga = true, .slot = 6},        {.file = "erba02.tga", .tga = true, .slot = 7},
    {.file = "graminacea00b.tga", .tga = true, .slot = 8},
};

// Loads the six BMP and nine TGA textures into their slots, from the
// current folder.
void OpenGL_Texture();

// The folder OpenGL_Texture last loaded from (as an absolute path), where
// the kinds' texture files are read again to recolour their leaves for a
// season; empty before it ran.
const std::string& CatalogueTextureFolder();

// Empty when `folder` holds every file of kCatalogueTextures; otherwise
// the one-line error that names the missing ones ("texture files missing in
// 'run': gras.bmp, pino.tga"). A garden drawn without them would be white.
std::string MissingTextureFiles(const std::string& folder);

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
