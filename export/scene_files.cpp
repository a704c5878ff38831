#include "export/scene_files.h"

#include <cctype>
#include <filesystem>

#include "export/gltf.h"
#include "export/html.h"
#include "export/obj.h"
#include "export/staged_files.h"
#include "textures/image_write.h"

namespace {

std::string Extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".htm" ? ".html" : ext;
}

}  // namespace

std::string CheckSceneExtension(const std::string& path) {
  const std::string ext = Extension(path);
  if (ext != ".gltf" && ext != ".glb" && ext != ".obj" && ext != ".html") {
    return "output '" + path + "' must end in .gltf, .glb, .obj or .html";
  }
  if (ext == ".html" && !HtmlPageAvailable()) {
    return "this build cannot write web pages: node and npm were missing when it was built";
  }
  return {};
}

std::string ScenePageTitle(const SceneRequest& request) {
  const Garden& garden = request.garden;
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
  return probe.Add(path, std::string());
}

std::string WriteSceneFiles(const GardenScene& scene, const std::string& path, const std::string& pageTitle) {
  const std::string ext = Extension(path);
  StagedFiles files;
  std::string error;
  if (ext == ".gltf") {
    error = files.Add(path, EncodeGltf(scene));
  } else if (ext == ".glb") {
    error = files.Add(path, EncodeGlb(scene));
  } else if (ext == ".html") {
    if (std::string e = CheckSceneExtension(path); !e.empty()) return e;
    error = files.Add(path, EncodeHtml(scene, pageTitle));
  } else if (ext == ".obj") {
    const std::filesystem::path output(path);
    const std::string stem = output.stem().string();
    const ObjFiles obj = EncodeObj(scene, stem);
    const auto beside = [&](const std::string& file) { return (output.parent_path() / file).string(); };
    error = files.Add(path, obj.obj);
    for (std::size_t level = 0; error.empty() && level < obj.lowerObjs.size(); ++level) {
      error = files.Add(beside(stem + "_LOD" + std::to_string(level + 1) + ".obj"), obj.lowerObjs[level]);
    }
    if (error.empty()) error = files.Add(beside(stem + ".mtl"), obj.mtl);
    for (std::size_t t = 0; error.empty() && t < scene.textures.size(); ++t) {
      error = files.Add(beside(obj.textureFiles[t]), EncodePNG(scene.textures[t].image, PngSpeed::Fast));
    }
  } else {
    return CheckSceneExtension(path);
  }
  if (error.empty()) error = files.Commit();
  return error;
}
