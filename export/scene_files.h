// A garden scene written to the files its output path names: by the path's
// extension (any case) a .glb, a .gltf with the buffer embedded, a web page
// (.html or .htm, export/html.h), or a .obj with <stem>.mtl, the textures as
// <stem>_<label>.png and, for a scene with all levels, <stem>_LOD1.obj and
// <stem>_LOD2.obj beside it. The files are written as one set through
// StagedFiles: all of them or none.
#pragma once

#include <string>

#include "export/scene.h"

// Checks an output path's extension. Returns an empty string or a one-line
// error, which lists .garden too for a caller that also writes documents.
std::string CheckSceneExtension(const std::string& path, bool documents = false);

// Checks an output path before anything is built: its extension, then that
// a file can be written there (a temporary is written and removed). Returns
// an empty string or a one-line error.
std::string CheckSceneOutput(const std::string& path);

// The title of a web page of the scene a request asks for ("Garden: Fico,
// seed 3", ...).
std::string ScenePageTitle(const SceneRequest& request);

struct SceneFileOptions {
  std::string pageTitle = "Garden";  // the title of a web page
  bool mipmaps = false;              // glTF samplers ask for mipmaps (GltfOptions)
  // Compact glTF files (GltfOptions::compress). A web page is always
  // compact; OBJ cannot be (CheckCompressed).
  bool compress = false;
  // A scene with all levels as one file per level, for engines that import
  // level-of-detail groups from files by name: PATH holds level 0 alone,
  // <stem>_LOD1 and <stem>_LOD2 (same extension) the lighter levels. OBJ
  // writes its levels this way anyway; a page cannot.
  bool levelFiles = false;
  // Plants that share a mesh as instances of one node in glTF files and
  // pages (GltfOptions::instancing).
  bool instancing = true;
  float windLoop = 0;  // glTF files: seconds of a looping wind animation (GltfOptions::windLoop)
  ProgressReport progress{};  // told of each file encoded, when set
};

// OBJ has no instances: every plant's triangles are written out, those of
// plants that share a shape too. A scene that would write more triangles
// than this (a forest: a file of gigabytes that few programs open) is
// refused, and glTF, which holds each shape once, is the way.
inline constexpr std::uint64_t kMaxObjTriangles = 20'000'000;
// Returns an empty string or the one-line refusal.
std::string CheckObjSize(const GardenScene& scene);

// Whether `path` can take one file per level (SceneFileOptions::levelFiles).
// Returns an empty string or a one-line error.
std::string CheckLevelFiles(const std::string& path);

// Whether `path` can be written compact (SceneFileOptions::compress): a
// .glb, .gltf or web page. Returns an empty string or a one-line error.
std::string CheckCompressed(const std::string& path);

// Encodes and writes the scene. Returns an empty string or a one-line error;
// on error nothing new is left behind and old files stay whole.
std::string WriteSceneFiles(const GardenScene& scene, const std::string& path, const SceneFileOptions& options = {});

// One level of an all-level scene as a scene of its own (levels 0, 1, 2).
GardenScene SceneAtLevel(const GardenScene& scene, std::size_t level);
