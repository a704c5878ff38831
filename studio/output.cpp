/*
 * Turns the studio's settings into files on disk, and each function returns an empty string on
 * success or a one-line error. ExportScene checks the settings and the target path, fills a
 * SceneRequest, builds the scene and writes it. SaveViewPicture checks the extension and size,
 * reads and encodes the frame, and writes it through StagedFiles, which commits only if adding the
 * file succeeded.
 */
#include "studio/output.h"

#include <cctype>
#include <filesystem>

#include "export/scene.h"
#include "export/scene_files.h"
#include "export/snapshot.h"
#include "export/staged_files.h"
#include "textures/image_write.h"

std::string ExportScene(const StudioSettings& settings, const std::string& textureDir, const std::string& path,
                        bool allLevels) {
  if (std::string e = CheckSettings(settings); !e.empty()) return e;
  if (std::string e = CheckSceneOutput(path); !e.empty()) return e;
  SceneRequest request;
  if (const std::optional<std::size_t> plant = ScenePlant(settings)) {
    // A chosen single plant is named in the request by its label; with no plant the label is left
    // unset.
    request.plant = PlantLabel(settings.garden, *plant);
  }
  request.garden = settings.garden;
  // With every level requested, the garden's own level of detail is set to 0 so the export does
  // not start from a lighter level.
  if (allLevels) request.garden.lod = 0;
  request.textureDir = textureDir;
  request.allLevels = allLevels;

  GardenScene scene;
  if (std::string e = BuildSceneSetAside(request, scene); !e.empty()) return e;
  return WriteSceneFiles(scene, path);
}

std::string SaveViewPicture(const std::string& path, int width, int height) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Lowercased first, so "view.PNG" passes the check as well as "view.png".
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".png") return "picture '" + path + "' must end in .png";
  if (width <= 0 || height <= 0) return "no picture to write";
  StagedFiles files;
  std::string error = files.Add(path, EncodePNG(ReadFrame(width, height)));
  if (error.empty()) error = files.Commit();
  return error;
}
