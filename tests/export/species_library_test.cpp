// The species library the programs ship (species/*.species, their pictures
// under species/images/, gardens/species.garden): every file reads on its
// own as the programs write it, make_textures repaints the committed
// pictures exactly, the pictures fit their use, each species grows a plant
// unlike its kind's and unlike the other species', and the garden that
// plants them all grows, reports, exports and draws through the tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/garden_file.h"
#include "document/species_file.h"
#include "export/report.h"
#include "garden/plant_kinds.h"
#include "garden/species.h"
#include "test_files.h"
#include "textures/image_read.h"

namespace {

namespace fs = std::filesystem;
using exporttest::ReadText;
using exporttest::RunTool;
using exporttest::ScratchDir;
using exporttest::ToolPath;

const fs::path kSource = GARDEN_SOURCE_DIR;
const fs::path kImages = kSource / "species" / "images";

std::vector<fs::path> LibraryFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kSource / "species")) {
    if (e.path().extension() == ".species") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::set<std::string> FileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

RgbaImage Picture(const fs::path& path) {
  RgbaImage image;
  EXPECT_EQ(ReadImageFile(path.string(), image), "");
  return image;
}

TEST(SpeciesLibrary, EveryFileReadsAloneAsTheProgramsWriteIt) {
  const std::vector<fs::path> files = LibraryFiles();
  ASSERT_GE(files.size(), 12u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::vector<Species> species;
    ASSERT_EQ(LoadSpeciesFile(file.string(), species), "");
    ASSERT_EQ(species.size(), 1u);  // one species to a file, named as the file
    const Species& s = species.front();
    EXPECT_EQ(s.name, file.stem().string());
    EXPECT_FALSE(s.description.empty());
    EXPECT_FALSE(s.leaves.empty());
    EXPECT_EQ(SpeciesFileText(species), ReadText(file.string()));
  }
}

// The committed pictures are what make_textures paints now: compared as
// decoded pixels, since PNG bytes depend on the zlib that wrote them.
TEST(SpeciesLibrary, MakeTexturesRepaintsTheCommittedPictures) {
  ScratchDir dir("species-pictures");
  const exporttest::RunResult run =
      RunTool("'" + ToolPath("make_textures") + "' --species '" + dir.path.string() + "'", dir / "err.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::set<std::string> names = FileNames(kImages);
  ASSERT_EQ(dir.Files(), names);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const RgbaImage painted = Picture(dir.path / name), committed = Picture(kImages / name);
    EXPECT_EQ(painted.width, committed.width);
    EXPECT_EQ(painted.height, committed.height);
    EXPECT_TRUE(painted.rgba == committed.rgba) << "repaint species/images with make_textures --species";
  }
}

// Whether the picture repeats without a seam: the two edges that meet when
// it repeats (last column and first, last row and first) differ no more
// than the most different pair of neighbouring columns or rows inside it.
// Noise that does not repeat leaves edges as unlike as any two far apart.
bool Tiles(const RgbaImage& image) {
  const auto lines = [&](bool columns) {
    const int n = columns ? image.width : image.height, length = columns ? image.height : image.width;
    const auto diff = [&](int a, int b) {
      double d = 0;
      for (int i = 0; i < length; ++i) {
        const std::uint8_t* p = columns ? image.At(a, i) : image.At(i, a);
        const std::uint8_t* q = columns ? image.At(b, i) : image.At(i, b);
        for (int c = 0; c < 3; ++c) d += std::abs(p[c] - q[c]);
      }
      return d / length;
    };
    double inside = 0;
    for (int a = 1; a < n; ++a) inside = std::max(inside, diff(a - 1, a));
    return diff(n - 1, 0) <= inside;
  };
  return lines(true) && lines(false);
}

TEST(SpeciesLibrary, PicturesAreSmallOpaqueTilingBarksAndCutOutLeaves) {
  std::set<std::string> named;
  for (const fs::path& file : LibraryFiles()) {
    std::vector<Species> species;
    ASSERT_EQ(LoadSpeciesFile(file.string(), species), "");
    for (const Species& s : species) {
      for (const auto& [path, bark] : {std::pair{s.bark, true}, std::pair{s.leaves, false}}) {
        if (path.empty()) continue;
        SCOPED_TRACE(s.name + ": " + path);
        const fs::path full = DocumentPath(s.folder, path);
        EXPECT_EQ(full.parent_path().lexically_normal(), kImages.lexically_normal());
        named.insert(full.filename().string());
        const RgbaImage image = Picture(full);
        EXPECT_LE(std::max(image.width, image.height), 256);
        std::size_t cut = 0;
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) cut += image.rgba[i] <= 102;
        const double share = static_cast<double>(cut) / (image.rgba.size() / 4);
        if (bark) {
          EXPECT_TRUE(image.width == image.height && (image.width == 128 || image.width == 256));
          EXPECT_EQ(cut, 0u);
          EXPECT_TRUE(Tiles(image));
        } else {
          // Leaves cut out of a background, neither a speck nor a square.
          EXPECT_GT(share, 0.25);
          EXPECT_LT(share, 0.9);
        }
      }
    }
  }
  EXPECT_EQ(named, FileNames(kImages));  // nothing painted that no species uses
  std::uintmax_t bytes = 0;
  for (const std::string& name : named) bytes += fs::file_size(kImages / name);
  EXPECT_LT(bytes, 3'000'000u);
}

// Each species grown beside its kind at the species' quality and levels and
// the same seed: the two must differ in triangles or in size, and no two
// species may grow the same.
TEST(SpeciesLibrary, SpeciesGrowUnlikeTheirKindsAndEachOther) {
  Garden garden;
  ASSERT_EQ(LoadGardenFile((kSource / "gardens" / "species.garden").string(), garden), "");
  garden.plants.clear();
  for (const Species* s : GardenSpecies(garden)) {
    const std::optional<ResolvedSpecies> r = ResolveSpecies(garden, s->name);
    ASSERT_TRUE(r) << s->name;
    const std::int32_t levels = r->kind->maxLevels > 0 ? r->levels : -1;
    garden.plants.push_back({.kind = s->name, .name = s->name, .quality = r->quality, .levels = levels, .seed = 7});
    garden.plants.push_back(
        {.kind = r->kind->name, .name = s->name + " as its kind", .quality = r->quality, .levels = levels, .seed = 7});
  }
  const nlohmann::json report = nlohmann::json::parse(GardenReport(garden));
  ASSERT_EQ(report["plants"].size(), garden.plants.size());
  struct Grown {
    double triangles;
    std::array<double, 3> size;
  };
  const auto grown = [&](std::size_t i) {
    const nlohmann::json& p = report["plants"][i];
    const nlohmann::json& b = p["bbox"];
    return Grown{p["triangles"].get<double>(),
                 {b[3].get<double>() - b[0].get<double>(), b[4].get<double>() - b[1].get<double>(),
                  b[5].get<double>() - b[2].get<double>()}};
  };
  const auto differ = [](const Grown& a, const Grown& b) {
    bool apart = std::abs(a.triangles - b.triangles) > 0.05 * std::max(a.triangles, b.triangles);
    for (int i = 0; i < 3; ++i) apart = apart || std::abs(a.size[i] - b.size[i]) > 0.1 * std::max(a.size[i], b.size[i]);
    return apart;
  };
  std::vector<std::pair<std::string, Grown>> species;
  for (std::size_t i = 0; i < garden.plants.size(); i += 2) {
    const std::string& name = garden.plants[i].name;
    const Grown own = grown(i), kind = grown(i + 1);
    EXPECT_GT(own.triangles, 0) << name;
    EXPECT_TRUE(differ(own, kind)) << name << " grows as its kind does";
    for (const auto& [other, seen] : species) EXPECT_TRUE(differ(own, seen)) << name << " grows as " << other;
    species.emplace_back(name, own);
  }
}

// The garden as a person uses it: the report names every library species
// once, the export passes the Khronos validator (when installed), and the
// snapshot draws the species' own pictures whether the garden is named by
// a relative or an absolute path.
TEST(SpeciesGarden, ReportsExportsAndDrawsThroughTheTools) {
  ScratchDir dir("species-garden");
  const std::string garden = (kSource / "gardens" / "species.garden").string();

  const std::string reportFile = dir / "report.json";
  const exporttest::RunResult report = RunTool(
      "{ '" + ToolPath("garden_report") + "' --garden '" + garden + "' >'" + reportFile + "'; }", dir / "err.txt");
  ASSERT_EQ(report.exitCode, 0) << report.err;
  std::multiset<std::string> planted;
  const nlohmann::json grown = nlohmann::json::parse(ReadText(reportFile));
  for (const nlohmann::json& p : grown["plants"]) {
    planted.insert(p["kind"].get<std::string>());
    EXPECT_GT(p["triangles"].get<double>(), 0) << p["kind"];
  }
  std::multiset<std::string> library;
  for (const fs::path& file : LibraryFiles()) library.insert(file.stem().string());
  EXPECT_EQ(planted, library);

  const std::string glb = dir / "species.glb";
  const exporttest::RunResult exported =
      RunTool("'" + ToolPath("garden_export") + "' --garden '" + garden + "' '" + glb + "'", dir / "err.txt");
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  std::string modules = std::string(GARDEN_BINARY_DIR) + "/npm/node_modules";
  if (const char* d = std::getenv("GLTF_VALIDATOR_DIR")) modules = d;
  if (std::system("node --version >/dev/null 2>&1") == 0 && fs::exists(modules + "/gltf-validator")) {
    const std::string out = dir / "validator.txt";
    const int status = std::system(("NODE_PATH='" + modules + "' node '" GARDEN_SOURCE_DIR
                                    "/tests/export/validate_gltf.js' '" + glb + "' >'" + out + "' 2>&1")
                                       .c_str());
    EXPECT_EQ(status, 0) << ReadText(out);
  } else {
    std::fprintf(stderr, "the glTF validator is not installed: the export is not validated\n");
  }

  const std::string relative = dir / "relative.png", absolute = dir / "absolute.png";
  // The GL driver's own allocations outlive the tool: leaks are not its.
  const std::string snapshot = "ASAN_OPTIONS=detect_leaks=0 '" + ToolPath("garden_snapshot") + "' --quiet --size 400x300 ";
  const exporttest::RunResult fromSource =
      RunTool("cd '" GARDEN_SOURCE_DIR "' && " + snapshot + "--garden gardens/species.garden '" + relative + "'",
              dir / "err.txt");
  ASSERT_EQ(fromSource.exitCode, 0) << fromSource.err;
  const exporttest::RunResult fromAnywhere =
      RunTool("cd / && " + snapshot + "--garden '" + garden + "' '" + absolute + "'", dir / "err.txt");
  ASSERT_EQ(fromAnywhere.exitCode, 0) << fromAnywhere.err;
  const RgbaImage a = Picture(relative), b = Picture(absolute);
  EXPECT_TRUE(a.rgba == b.rgba) << "the garden draws differently when named by a relative path";
  std::set<std::array<std::uint8_t, 3>> colours;
  for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4 * 97) colours.insert({a.rgba[i], a.rgba[i + 1], a.rgba[i + 2]});
  EXPECT_GT(colours.size(), 200u);  // a garden drawn, not a blank frame
}

}  // namespace
