// garden_export: builds the garden through the GL capture, as the demo
// builds it, and writes it as glTF 2.0 (.gltf with the buffer embedded, or
// .glb), as Wavefront OBJ with its MTL file and PNG textures, or as one
// web page (.html) that shows it with three.js.
//
// Usage: garden_export [options] OUTPUT.{gltf,glb,obj,html}
//   --plant NAME    only this plant, by its list name (Fico, Canna[2], ...)
//   --seed N        RandSeed (default 0: the demo's garden)
//   --quality N     the plant's generator Quality (with --plant)
//   --levels N      the plant's generator NumLevel (with --plant)
//   --lod N         level of detail 0 (the demo's plants, the default), 1 or 2
//   --lods          all three levels: glTF nodes carry the lighter levels
//                   with MSFT_lod; OBJ writes OUTPUT_LOD1.obj and
//                   OUTPUT_LOD2.obj beside OUTPUT.obj; the page switches
//                   levels with the distance
//   --textures DIR  folder with the texture files (default: build/run)
//   --stats         print vertex and triangle counts and the time taken
//
// Files are written to temporaries and renamed into place only when all of
// them were written; on any error nothing is left behind.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export/folders.h"
#include "export/numbers.h"
#include "export/scene.h"
#include "export/scene_files.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "garden_export: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  SceneRequest request;
  std::string output;
  bool stats = false;
  bool textureDirGiven = false;

  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasValue = false;
    if (name.rfind("--", 0) == 0) {
      if (const std::size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        hasValue = true;
      }
    } else {
      if (!output.empty()) return Fail("more than one output path ('" + output + "', '" + name + "')");
      output = name;
      continue;
    }
    if (name == "--stats") {
      stats = true;
      continue;
    }
    if (name == "--lods") {
      request.allLevels = true;
      continue;
    }
    if (name == "--help") {
      std::puts("usage: garden_export [--plant NAME] [--seed N] [--quality N] [--levels N] [--lod N | --lods] "
                "[--textures DIR] [--stats] OUTPUT.{gltf,glb,obj,html}");
      return 0;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) return Fail(name + " needs a value");
      value = args[++i];
    }
    if (name == "--plant") {
      request.plant = value;
    } else if (name == "--textures") {
      request.textureDir = value;
      textureDirGiven = true;
    } else if (name == "--seed" || name == "--quality" || name == "--levels" || name == "--lod") {
      std::int32_t n = 0;
      if (!ParseInt32(value, n)) return Fail(name + ": '" + value + "' is not a whole number");
      if (name == "--seed") request.seed = n;
      if (name == "--quality") request.quality = n;
      if (name == "--levels") request.levels = n;
      if (name == "--lod") request.lod = n;
    } else {
      return Fail("unknown option '" + name + "'");
    }
  }
  if (output.empty()) return Fail("no output path (OUTPUT.gltf, OUTPUT.glb, OUTPUT.obj or OUTPUT.html)");
  if (std::string e = CheckSceneExtension(output); !e.empty()) return Fail(e);
  if (std::string e = CheckSceneRequest(request); !e.empty()) return Fail(e);
  if (!textureDirGiven) request.textureDir = DefaultTextureDir();
  // An unwritable output is found before anything is built.
  if (std::string e = CheckSceneOutput(output); !e.empty()) return Fail(e);

  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  GardenScene scene;
  if (std::string e = BuildGardenScene(request, scene); !e.empty()) return Fail(e);
  const auto built = std::chrono::steady_clock::now();

  if (std::string e = WriteSceneFiles(scene, output, ScenePageTitle(request)); !e.empty()) return Fail(e);
  const auto written = std::chrono::steady_clock::now();
  const std::clock_t cpuEnd = std::clock();

  if (stats) {
    using ms = std::chrono::duration<double, std::milli>;
    std::printf(
        "plants %zu  vertices %llu  triangles %llu  textures %zu  build %.1f ms  write %.1f ms  cpu %.1f ms\n",
        scene.plants.size(), static_cast<unsigned long long>(SceneVertexCount(scene)),
        static_cast<unsigned long long>(SceneTriangleCount(scene)), scene.textures.size(), ms(built - start).count(),
        ms(written - built).count(), 1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC);
  }
  return 0;
}
