// garden_export: grows a garden through the GL capture, as the demo grows
// it, and writes it as glTF 2.0 (.gltf with the buffer embedded, or .glb),
// as Wavefront OBJ with its MTL file and PNG textures, as one web page
// (.html) that shows it with three.js, or as the garden document (.garden)
// the options describe.
//
// The garden is the demo's, or the one --garden names; --seed, --lod and
// --plant/--quality/--levels change it. --plant also narrows the models to
// that plant alone at the origin (a .garden output stays the whole garden).
// Files are written to temporaries and renamed into place only when all of
// them were written; on any error nothing is left behind. Run with --help
// for the options.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/peak_memory.h"
#include "document/garden_file.h"
#include "export/scene.h"
#include "export/progress.h"
#include "export/scene_files.h"
#include "export/staged_files.h"
#include "export/tool_options.h"
#include "export/wind.h"

namespace {

// Lower-cases the extension before comparing, so "Plot.GARDEN" counts as a document too; a path
// with no extension gives an empty string and is not one.
bool IsGardenPath(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".garden";
}

}  // namespace

// Options are parsed, then checked cheapest first; a .garden output is written straight from the
// resolved garden, and any other output is grown into a GardenScene and handed to WriteSceneFiles.
int main(int argc, char** argv) {
  CLI::App app{"Grows a garden and writes it as glTF, OBJ, a web page or a garden document.", "garden_export"};
  GardenOptions options;
  std::string output;
  bool allLevels = false, stats = false, quiet = false;
  SceneFileOptions fileOptions;
  AddGardenOptions(app, options, true);
  app.add_flag("--lods", allLevels,
               "all three levels of detail: glTF nodes carry the lighter levels with MSFT_lod; OBJ writes "
               "OUTPUT_LOD1.obj and OUTPUT_LOD2.obj beside OUTPUT.obj; the page switches levels with the distance");
  app.add_flag("--lod-files", fileOptions.levelFiles,
               "with --lods, one file per level for engines that import level-of-detail groups from files: OUTPUT "
               "holds level 0 alone, OUTPUT_LOD1 and OUTPUT_LOD2 (same extension) the lighter levels");
  app.add_flag("--mipmaps", fileOptions.mipmaps,
               "glTF samplers ask for mipmaps (LINEAR_MIPMAP_LINEAR); by default they sample as the garden does "
               "(LINEAR, no mipmaps), which keeps cut-out leaves whole at a distance");
  app.add_flag("--compress", fileOptions.compress,
               "compact glTF: quantized positions, normals and texture coordinates (KHR_mesh_quantization) "
               "packed with meshoptimizer (EXT_meshopt_compression), WebP textures (EXT_texture_webp); all three "
               "required, so the file opens only where they are read. A page is always compact");
  bool wind = false;
  app.add_flag("--wind", wind,
               "glTF (.glb, .gltf) or a page (.html) with each vertex's wind data as the attributes _WIND_PIVOT and "
               "_WIND_WEIGHTS and the garden's wind (or the default wind) in the garden it carries (docs/WIND.md); "
               "the page sways its plants");
  float windLoop = 0;
  app.add_option("--wind-loop", windLoop,
                 "with --wind, glTF (.glb, .gltf) only: also an animation of this many seconds (0.5..60) that loops, "
                 "each plant turning about its foot as the gusts lean it, for viewers that play animations without "
                 "custom shaders; plants that share a shape each get a node (docs/WIND.md)")
      ->check(NumberWithin(kMinWindLoopSeconds, kMaxWindLoopSeconds));
  bool noInstancing = false;
  app.add_flag("--no-instancing", noInstancing,
               "plants that grow the same shape get a node each that names their shared mesh, instead of one node "
               "with an instance each (EXT_mesh_gpu_instancing), for importers that do not read instances");
  app.add_flag("--quiet", quiet, "no progress line on the terminal (shown for work longer than a second)");
  app.add_flag("--stats", stats, "print vertex and triangle counts, the time taken and the peak memory");
  app.add_option("output", output, "OUTPUT.glb, .gltf, .obj, .html or .garden");
  // A returned code ends main at once (help shown or bad arguments); an empty optional lets the
  // run go on.
  if (std::optional<int> code = ParseToolOptions(app, argc, argv)) return *code;

  if (output.empty()) {
    return ToolFailure(app, "no output path (OUTPUT.glb, .gltf, .obj, .html or .garden)", kExitBadInput);
  }
  SceneRequest request;
  // ResolveGarden fills request.garden; a non-empty string is the error, reported as bad input.
  if (std::string e = ResolveGarden(options, request.garden); !e.empty()) return ToolFailure(app, e, kExitBadInput);
  // Checked before the extension test, so this message wins when both would fail.
  if (windLoop > 0 && !wind) return ToolFailure(app, "--wind-loop needs --wind", kExitBadInput);
  if (wind) {
    std::string ext = std::filesystem::path(output).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A .garden output is refused here as well, so the document branch below never sees --wind.
    if (ext != ".glb" && ext != ".gltf" && ext != ".html") {
      return ToolFailure(app, "--wind writes glTF (.glb, .gltf) or a page (.html)", kExitBadInput);
    }
    if (windLoop > 0 && ext == ".html") {
      return ToolFailure(app, "--wind-loop writes glTF (.glb, .gltf); a page sways by itself", kExitBadInput);
    }
    // A garden without its own wind gets the default one, so the wind data written has a wind to
    // refer to.
    if (!request.garden.wind) request.garden.wind = GardenWind{};
  }
  request.wind = wind;

  // The document branch returns before the scene is built, so --plant, the texture folder and the
  // model checks below never apply to it, and the whole garden is written.
  if (IsGardenPath(output)) {
    if (allLevels) return ToolFailure(app, "--lods writes models; a .garden output is the document", kExitBadInput);
    if (fileOptions.compress) {
      return ToolFailure(app, "--compress writes models; a .garden output is the document", kExitBadInput);
    }
    StagedFiles file;
    // Its includes' and species' image paths, written from the output's folder.
    const std::string folder = std::filesystem::path(output).parent_path().string();
    // Add stages the text in a temporary; Commit renames it into place only if Add succeeded, so a
    // failed write leaves no file.
    std::string error = file.Add(output, GardenToJson(RebaseGarden(request.garden, folder)));
    if (error.empty()) error = file.Commit();
    return error.empty() ? kExitOk : ToolFailure(app, error, kExitFailed);
  }

  request.plant = options.plant;
  request.allLevels = allLevels;
  // Instancing is on unless --no-instancing was given.
  fileOptions.instancing = !noInstancing;
  fileOptions.windLoop = windLoop;
  request.textureDir = TextureDirOf(options);
  // The checks run in this order and all count as bad input, except an unwritable output, which
  // counts as a failure.
  if (std::string e = CheckSceneExtension(output); !e.empty()) return ToolFailure(app, e, kExitBadInput);
  // The error_code overload does not throw; an unreadable path is reported the same as a missing
  // folder.
  if (std::error_code ec; !std::filesystem::is_directory(request.textureDir, ec)) {
    return ToolFailure(app, "texture folder '" + request.textureDir + "' not found", kExitBadInput);
  }
  if (std::string e = CheckSceneRequest(request); !e.empty()) return ToolFailure(app, e, kExitBadInput);
  if (fileOptions.levelFiles) {
    if (!allLevels) return ToolFailure(app, "--lod-files needs --lods", kExitBadInput);
    if (std::string e = CheckLevelFiles(output); !e.empty()) return ToolFailure(app, e, kExitBadInput);
  }
  if (fileOptions.compress) {
    if (std::string e = CheckCompressed(output); !e.empty()) return ToolFailure(app, "--compress: " + e, kExitBadInput);
  }
  // An unwritable output is found before anything is built.
  if (std::string e = CheckSceneOutput(output); !e.empty()) return ToolFailure(app, e, kExitFailed);

  // The progress line shows only when not --quiet and stderr is a terminal, so redirected output
  // stays free of it.
  TerminalProgress progress("garden_export", stderr, !quiet && TerminalProgress::StderrIsTerminal());
  // One callback serves both the build and the write, so a single line covers the whole run.
  request.progress = fileOptions.progress = progress.Callback();
  // Wall time comes from steady_clock (not moved by clock changes); std::clock gives the process's
  // CPU time, which can exceed wall time when work runs on several threads.
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  GardenScene scene;
  if (std::string e = BuildGardenScene(request, scene); !e.empty()) {
    // The progress line is cleared before the error is printed, so the two do not share a terminal
    // line.
    progress.Clear();
    return ToolFailure(app, e, kExitFailed);
  }
  const auto built = std::chrono::steady_clock::now();

  fileOptions.pageTitle = ScenePageTitle(request);
  if (std::string e = WriteSceneFiles(scene, output, fileOptions); !e.empty()) {
    progress.Clear();
    return ToolFailure(app, e, kExitFailed);
  }
  const auto written = std::chrono::steady_clock::now();
  const std::clock_t cpuEnd = std::clock();

  // Cleared on success too, before the stats go to stdout.
  progress.Clear();
  if (stats) {
    using ms = std::chrono::duration<double, std::milli>;
    // CPU ms is 1000 × ticks / CLOCKS_PER_SEC, e.g. 250000 ticks at 1000000 per second print
    // 250.0; peak memory divides bytes by 1e6, so 52000000 bytes print 52.0 MB. The counts are
    // cast to unsigned long long to match %llu.
    std::printf(
        "plants %zu  vertices %llu  triangles %llu (%llu of no area left out)  textures %zu  build %.1f ms  "
        "write %.1f ms  cpu %.1f ms  peak memory %.1f MB\n",
        scene.plants.size(), static_cast<unsigned long long>(SceneVertexCount(scene)),
        static_cast<unsigned long long>(SceneTriangleCount(scene)),
        static_cast<unsigned long long>(SceneDroppedTriangles(scene)), scene.textures.size(), ms(built - start).count(),
        ms(written - built).count(), 1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC,
        static_cast<double>(PeakResidentBytes()) / 1e6);
  }
  return kExitOk;
}
