// garden_snapshot: renders one frame of a garden with the system's GL
// (Mesa) offscreen - no window, no display - and writes it as a PNG. The
// frame is the one the demo draws for the given camera angles and depth;
// the garden is the demo's or the one --garden names. With --plant, that
// plant alone at the origin without the ground, as garden_export --plant
// writes it. With --wind or --time, the garden at that moment of its wind
// (docs/WIND.md), drawn from its meshes moved by the wind. Option names
// are matched without regard to case (--XRot works too). Run with --help
// for the options.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "export/numbers.h"
#include "export/scene.h"
#include "export/snapshot.h"
#include "export/staged_files.h"
#include "export/tool_options.h"
#include "export/wind.h"
#include "forest/forest_view.h"

namespace {

// The vertices of the plants moved by the wind that a snapshot holds at
// once (about 100 MB of meshes).
constexpr std::size_t kMomentPieceVertices = 3'000'000;

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Renders one frame of a garden offscreen and writes it as a PNG.", "garden_snapshot"};
  app.option_defaults()->ignore_case();
  SnapshotRequest request;
  GardenOptions options;
  std::string output, size;
  bool quiet = false;
  AddGardenOptions(app, options, true);
  app.add_option("--size", size, "picture size WIDTHxHEIGHT, 1..8192 each (default 800x600, the demo's window)")
      ->check(CLI::Validator(
          [](const std::string& text) {
            std::int32_t w = 0, h = 0;
            return ParseSize(text, w, h) ? std::string() : "'" + text + "' is not WIDTHxHEIGHT (1..8192 each)";
          },
          "WxH"));
  app.add_option("--xrot", request.xrot, "XRot, the camera's turn about x in degrees (default 0)")
      ->check(FiniteNumber());
  app.add_option("--yrot", request.yrot, "YRot, the camera's turn about y in degrees (default 0)")
      ->check(FiniteNumber());
  app.add_option("--depth", request.depth, "Depth, the camera's distance term (default 0)")->check(FiniteNumber());
  bool forest = false;
  app.add_flag("--forest", forest,
               "draw from vertex buffers, each plant at the level of detail its size in the picture asks for (the "
               "lighter levels far away), as forests of thousands of plants are drawn; by default every plant is "
               "drawn from its display list at the garden's level, as the demo draws");
  bool overview = false;
  app.add_flag("--overview", overview,
               "with --forest: the whole garden in view, looking down by 30 degrees from far enough that the "
               "ground fills the picture's height (the garden's own view ends 100 units away); the camera options "
               "do not apply")
      ->needs("--forest");
  app.add_flag("--fit", request.fit,
               "frame what is drawn: the view moved so that the plants (or the one plant) fill the picture, the "
               "camera's turns kept; for pictures of single plants and species")
      ->excludes("--forest");
  std::optional<float> windStrength, windTime;
  app.add_option("--wind", windStrength,
                 "the wind's strength, 0..2 (the garden's wind with this strength, or the default wind; see "
                 "docs/WIND.md)")
      ->check(NumberWithin(0, kMaxWindStrength));
  app.add_option("--time", windTime,
                 "the moment of the wind to draw, in seconds from still, 0..1000000 (default 0: still; the wind "
                 "rises over the first 2 seconds)")
      ->check(NumberWithin(0, 1e6f));
  app.add_flag("--quiet", quiet, "no progress line on the terminal (shown for work longer than a second)");
  app.add_option("output", output, "OUTPUT.png");
  if (std::optional<int> code = ParseToolOptions(app, argc, argv)) return *code;

  if (output.empty()) return ToolFailure(app, "no output path (OUTPUT.png)", kExitBadInput);
  if (!size.empty()) ParseSize(size, request.width, request.height);
  std::string ext = std::filesystem::path(output).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".png") return ToolFailure(app, "output '" + output + "' must end in .png", kExitBadInput);
  if (std::string e = ResolveGarden(options, request.garden); !e.empty()) return ToolFailure(app, e, kExitBadInput);
  const bool windy = windStrength || windTime;
  GardenWind wind = request.garden.wind.value_or(GardenWind{});
  if (windStrength) wind.strength = *windStrength;
  const float time = windTime.value_or(0.0f);
  request.plant = options.plant;
  request.textureDir = TextureDirOf(options);
  if (std::error_code ec; !std::filesystem::is_directory(request.textureDir, ec)) {
    return ToolFailure(app, "texture folder '" + request.textureDir + "' not found", kExitBadInput);
  }
  // A garden drawn without its textures would be white: refused, as the
  // export refuses it.
  if (std::string e = MissingTextureFiles(request.textureDir); !e.empty()) {
    return ToolFailure(app, e, kExitBadInput);
  }

  {
    // Check that the output can be written before rendering; the probe's
    // temporary goes when it goes out of scope.
    StagedFiles probe;
    if (std::string e = probe.Add(output, std::vector<std::uint8_t>{}); !e.empty()) {
      return ToolFailure(app, e, kExitFailed);
    }
  }

  TerminalProgress progress("garden_snapshot", stderr, !quiet && TerminalProgress::StderrIsTerminal());
  request.progress = progress.Callback();
  std::string error;
  GardenScene scene;
  if (forest || windy) {
    SceneRequest meshes;
    meshes.garden = request.garden;
    meshes.plant = request.plant;
    meshes.textureDir = request.textureDir;
    if (forest) {
      meshes.garden.lod = 0;
      meshes.allLevels = true;
    }
    meshes.wind = windy;
    meshes.progress = request.progress;
    error = BuildGardenScene(meshes, scene);
    // Without --forest every plant is drawn at the garden's level, as its
    // lists are. A moment of the wind is drawn a few plants at a time, so
    // that a forest is never held moved all at once; its far plants are
    // not cards (a card shows the plant still).
    const std::int32_t level = forest ? -1 : 0;
    request.drawContents = [&scene, &request, level, windy, wind, time, overview] {
      if (overview) {
        SetOverviewView(std::max(request.garden.ground.size, 20.0f), double(request.width) / request.height);
      }
      const auto draw = [level, windy](const GardenScene& s) {
        ForestView view(s, !windy);
        view.Draw(level);
      };
      if (windy) {
        ForEachMomentPiece(scene, wind, time, kMomentPieceVertices, draw);
      } else {
        draw(scene);
      }
    };
  }
  RgbaImage image;
  if (error.empty()) error = RenderSnapshot(request, image);
  if (error.empty()) {
    progress.Report("writing " + std::filesystem::path(output).filename().string(), 0, 0);
    StagedFiles png;
    error = png.Add(output, EncodePNG(image));
    if (error.empty()) error = png.Commit();
  }
  progress.Clear();
  if (!error.empty()) return ToolFailure(app, error, kExitFailed);
  return kExitOk;
}
