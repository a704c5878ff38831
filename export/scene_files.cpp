/*
 * Writes a built GardenScene to files, with the format chosen by the output's extension: glTF or
 * GLB (optionally one file per level of detail), an HTML page, or OBJ with its .mtl and PNG
 * textures beside it. The Check functions let a caller test a path or scene before any work is
 * done. WriteSceneFiles repeats the checks where the options rule a format out. Every output is
 * added to one StagedFiles, and Commit runs only after every Add has succeeded. SceneAtLevel
 * flattens a scene to one level in which each plant holds its own copy of its meshes.
 */
#include "export/scene_files.h"

#include <cctype>
#include <filesystem>

#include "export/gltf.h"
#include "export/html.h"
#include "export/obj.h"
#include "export/staged_files.h"
#include "textures/image_write.h"

namespace {

// Lower-cases the extension, dot included, so "Tree.GLB" gives ".glb", and folds ".htm" into
// ".html". A path without an extension gives an empty string, which every check here rejects.
std::string Extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".htm" ? ".html" : ext;
}

}  // namespace

std::string CheckSceneExtension(const std::string& path, bool documents) {
  const std::string ext = Extension(path);
  // ".garden" is accepted only when the caller can write documents, and the message lists the
  // formats allowed in that mode.
  if (ext != ".gltf" && ext != ".glb" && ext != ".obj" && ext != ".html" && !(documents && ext == ".garden")) {
    return "output '" + path + "' must end in .gltf, .glb, .obj" + (documents ? ", .html or .garden" : " or .html");
  }
  if (ext == ".html" && !HtmlPageAvailable()) {
    return "this build cannot write web pages: node and npm were missing when it was built";
  }
  return {};
}

std::string ScenePageTitle(const SceneRequest& request) {
  const Garden& garden = request.garden;
  // The demo's own title counts as no title. For example, the demo garden with plant "oak", seed 7
  // and lod 2 gives "Garden: oak, seed 7, level of detail 2".
  std::string title = garden.title.empty() || garden.title == DemoGarden().title ? "Garden" : garden.title;
  if (!request.plant.empty()) title += ": " + request.plant;
  if (garden.seed != 0) title += ", seed " + std::to_string(garden.seed);
  if (garden.lod != 0) title += ", level of detail " + std::to_string(garden.lod);
  if (request.allLevels) title += ", levels of detail";
  return title;
}

std::string CheckSceneOutput(const std::string& path) {
  if (std::string e = CheckSceneExtension(path); !e.empty()) return e;
  // The probe's temporary goes when it goes out of scope.
  StagedFiles probe;
  // Staging an empty file tests that the path can be written, and the probe is never committed.
  return probe.Add(path, std::string());
}

std::string CheckLevelFiles(const std::string& path) {
  const std::string ext = Extension(path);
  // HTML is refused here because a page takes the whole scene rather than one level.
  if (ext == ".glb" || ext == ".gltf" || ext == ".obj") return {};
  return "one file per level is written as .glb, .gltf or .obj, not '" + path + "'";
}

std::string CheckCompressed(const std::string& path) {
  const std::string ext = Extension(path);
  if (ext == ".glb" || ext == ".gltf" || ext == ".html") return {};
  return "compact files are .glb, .gltf or .html, not '" + path + "'";
}

std::string CheckObjSize(const GardenScene& scene) {
  std::uint64_t triangles = 0;
  for (std::size_t level = 0; level < scene.LevelCount(); ++level) {
    for (const PlantMesh& plant : scene.plants) {
      // Every plant is counted at every level, including those that share meshes, because OBJ
      // writes a shared shape out again for each plant.
      for (const MeshPart& part : scene.Level(plant, level)) triangles += part.indices.size() / 3;
    }
  }
  if (triangles <= kMaxObjTriangles) return {};
  return "an OBJ file repeats the triangles of every plant: this one would hold " + std::to_string(triangles) +
         ", more than " + std::to_string(kMaxObjTriangles) + "; write .glb or .gltf, which hold each shape once";
}

GardenScene SceneAtLevel(const GardenScene& scene, std::size_t level) {
  GardenScene one;
  one.garden = scene.garden;
  one.textures = scene.textures;
  // Level 0 keeps the scene's own level, and a lighter level k is recorded as k.
  one.level = static_cast<std::int32_t>(level == 0 ? scene.level : level);
  for (const PlantMesh& plant : scene.plants) {
    PlantMesh copy;
    copy.name = plant.name;
    copy.translation = plant.translation;
    copy.rotation = plant.rotation;
    copy.scale = plant.scale;
    // Copies the parts of the mesh source, so a plant that shared meshes gets its own copy. sameAs
    // stays kOwnMeshes and lower stays empty.
    copy.parts = scene.Level(plant, level);
    one.plants.push_back(std::move(copy));
  }
  return one;
}

std::string WriteSceneFiles(const GardenScene& scene, const std::string& path, const SceneFileOptions& options) {
  const std::string ext = Extension(path);
  StagedFiles files;
  std::string error;
  const GltfOptions gltf{.mipmaps = options.mipmaps,
                         .compress = options.compress,
                         .instancing = options.instancing,
                         .windLoop = options.windLoop,
                         .folder = std::filesystem::path(path).parent_path().string()};
  // Reports only the file's name, with both counts zero.
  const auto encoding = [&options](const std::string& file) {
    if (options.progress) options.progress("encoding " + std::filesystem::path(file).filename().string(), 0, 0);
  };
  // glTF files are written a piece at a time, straight from the scene.
  const auto addGltf = [&files, &ext](const std::string& file, const GardenScene& s, const GltfOptions& o) {
    return files.Add(file, [&](const ByteSink& out) {
      // The extension alone decides between text glTF and binary GLB, and the same lambda serves
      // level files and single files.
      if (ext == ".gltf") {
        WriteGltf(s, o, out);
      } else {
        WriteGlb(s, o, out);
      }
    });
  };
  if ((ext == ".gltf" || ext == ".glb") && options.levelFiles) {
    if (scene.LevelCount() < 2) return "one file per level needs a scene with every level (--lods)";
    const std::filesystem::path output(path);
    for (std::size_t level = 0; error.empty() && level < scene.LevelCount(); ++level) {
      const std::string file =
          level == 0 ? path
                     : (output.parent_path() / (output.stem().string() + "_LOD" + std::to_string(level) + ext)).string();
      encoding(file);
      GltfOptions one = gltf;
      one.level = static_cast<int>(level);
      error = addGltf(file, scene, one);
    }
  } else if (ext == ".gltf" || ext == ".glb") {
    encoding(path);
    error = addGltf(path, scene, gltf);
  } else if (ext == ".html") {
    // Checked again because this build may be unable to write pages.
    if (std::string e = CheckSceneExtension(path); !e.empty()) return e;
    // A page cannot be split by level, so this returns CheckLevelFiles' error for the path.
    if (options.levelFiles) return CheckLevelFiles(path);
    encoding(path);
    error = files.Add(path, EncodeHtml(scene, options.pageTitle, options.instancing));
  } else if (ext == ".obj") {
    // OBJ has no compact form, so this returns CheckCompressed' error.
    if (options.compress) return CheckCompressed(path);
    if (std::string e = CheckObjSize(scene); !e.empty()) return e;
    const std::filesystem::path output(path);
    const std::string stem = output.stem().string();
    encoding(path);
    const auto beside = [&](const std::string& file) { return (output.parent_path() / file).string(); };
    for (std::size_t level = 0; error.empty() && level < scene.LevelCount(); ++level) {
      const std::string file = level == 0 ? path : beside(stem + "_LOD" + std::to_string(level) + ".obj");
      // Each level becomes its own OBJ, and all of them share the stem used for the single .mtl
      // written after them.
      error = files.Add(file, [&](const ByteSink& out) { WriteObjLevel(scene, level, stem, out); });
    }
    if (error.empty()) error = files.Add(beside(stem + ".mtl"), EncodeMtl(scene, stem));
    const std::vector<std::string> textureFiles = ObjTextureFiles(scene, stem);
    for (std::size_t t = 0; error.empty() && t < scene.textures.size(); ++t) {
      // textureFiles runs parallel to scene.textures, one PNG name per texture.
      error = files.Add(beside(textureFiles[t]), EncodePNG(scene.textures[t].image, PngSpeed::Fast));
    }
  } else {
    // Any other extension returns CheckSceneExtension's error, and since documents is false,
    // ".garden" is rejected too.
    return CheckSceneExtension(path);
  }
  // Nothing is committed if any Add failed.
  if (error.empty()) error = files.Commit();
  return error;
}
