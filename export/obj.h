// Wavefront OBJ of a garden scene with its MTL file: one object per plant,
// placed in the garden (OBJ has no nodes), one group per material, the
// textures as PNG files beside them. OBJ has no levels of detail: a scene
// with all levels gives one OBJ file per level, sharing the MTL file and
// the textures.
#pragma once

#include <string>
#include <vector>

#include "export/byte_sink.h"
#include "export/scene.h"

struct ObjFiles {
  std::string obj;                     // the scene's level
  std::vector<std::string> lowerObjs;  // each lighter level, in order ("<stem>_LOD1.obj", ...)
  std::string mtl;
  std::vector<std::string> textureFiles;  // file name per scene texture, in scene order
};

// `stem` names the companion files: "<stem>.mtl" and "<stem>_<label>.png".
ObjFiles EncodeObj(const GardenScene& scene, const std::string& stem);

// The same a file at a time: the OBJ of one level handed to `out` in pieces
// of about a megabyte (the text of a large plant is never held whole), the
// MTL file of all levels, and the texture file names.
void WriteObjLevel(const GardenScene& scene, std::size_t level, const std::string& stem, const ByteSink& out);
std::string EncodeMtl(const GardenScene& scene, const std::string& stem);
std::vector<std::string> ObjTextureFiles(const GardenScene& scene, const std::string& stem);
