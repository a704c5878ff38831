// Garden documents through the tools: strings a document brings reach every
// writer only as text, a document the export writes grows the same files
// as the flags it came from, and a bad document gets one line and exit 2
// from every program that reads one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/garden_file.h"
#include "export/scene.h"
#include "export/scene_files.h"
#include "garden_fixture.h"
#include "test_files.h"
#include "garden/validate.h"

namespace {

using exporttest::ReadText;
using exporttest::RunTool;
using exporttest::ScratchDir;
using exporttest::ToolPath;

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// A small garden whose names and title hold markup, quotes, backslashes
// and letters beyond ASCII.
Garden HostileGarden() {
  Garden g;
  g.title = "</title><script>alert(2)</script>";
  const std::vector<std::pair<const char*, const char*>> plants = {
      {"cane", "</script><script>alert(1)</script>"},
      {"fig", "say \"hi\" \\ back # not a comment"},
      {"grass", "Fico d'India \xC3\xA8 \xE6\x97\xA5"},
  };
  float x = 0;
  for (const auto& [kind, name] : plants) {
    GardenPlant p = *NewPlant(kind, {x, 0, 0});
    x += 2;
    p.name = name;
    p.quality = 4;
    if (p.levels > 2) p.levels = 2;
    g.plants.push_back(p);
  }
  return g;
}

TEST(ExportDocuments, NamesReachEveryWriterAsText) {
  const Garden garden = HostileGarden();
  ASSERT_EQ(ValidateGarden(garden), "");
  SceneRequest request;
  request.garden = garden;
  const GardenScene scene = exporttest::BuildScene(request);
  ScratchDir dir("hostile-names");

  // glTF: JSON that parses, with the names and the document as given.
  ASSERT_EQ(WriteSceneFiles(scene, dir / "g.gltf"), "");
  const nlohmann::json gltf = nlohmann::json::parse(ReadText(dir / "g.gltf"));
  for (std::size_t i = 0; i < garden.plants.size(); ++i) {
    EXPECT_EQ(gltf["nodes"][i]["name"], garden.plants[i].name);
  }
  Garden embedded;
  ASSERT_EQ(LoadGardenFile(dir / "g.gltf", embedded), "");
  EXPECT_EQ(embedded, garden);

  // OBJ: one object line per plant (and the ground), each the name alone.
  ASSERT_EQ(WriteSceneFiles(scene, dir / "g.obj"), "");
  std::istringstream obj(ReadText(dir / "g.obj"));
  std::vector<std::string> objects;
  for (std::string line; std::getline(obj, line);) {
    if (line.rfind("o ", 0) == 0) objects.push_back(line.substr(2));
  }
  ASSERT_EQ(objects.size(), garden.plants.size() + 1);
  for (std::size_t i = 0; i < garden.plants.size(); ++i) EXPECT_EQ(objects[i], garden.plants[i].name);

  // The page: its title is escaped, and the names travel inside the model.
  if (ScenePageTitle(request).empty()) GTEST_SKIP();
  const std::string page = "g.html";
  const std::string error = WriteSceneFiles(scene, dir / page, {.pageTitle = ScenePageTitle(request)});
  if (error.find("cannot write web pages") != std::string::npos) GTEST_SKIP() << error;
  ASSERT_EQ(error, "");
  const std::string html = ReadText(dir / page);
  EXPECT_EQ(html.find("alert(1)"), std::string::npos);
  EXPECT_EQ(html.find("<script>alert(2)"), std::string::npos);
  EXPECT_NE(html.find("&lt;/title&gt;&lt;script&gt;alert(2)&lt;/script&gt;"), std::string::npos);
}

TEST(ExportDocuments, TheReportCarriesNamesAsJsonStrings) {
  ScratchDir dir("hostile-report");
  const Garden garden = HostileGarden();
  ASSERT_TRUE(WriteText(dir / "g.garden", GardenToJson(garden)));
  const std::string out = dir / "report.json";
  const auto r = RunTool("(" + ToolPath("garden_report") + " --garden " + (dir / "g.garden") + " > " + out + ")",
                         dir.path.string() + ".stderr.txt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json report = nlohmann::json::parse(ReadText(out));
  ASSERT_EQ(report["plants"].size(), garden.plants.size());
  for (std::size_t i = 0; i < garden.plants.size(); ++i) {
    EXPECT_EQ(report["plants"][i]["list"], garden.plants[i].name);
    EXPECT_EQ(report["plants"][i]["kind"], garden.plants[i].kind);
  }
}

// The flags turned into a document grow the same model as the flags.
TEST(ExportDocuments, AWrittenDocumentExportsAsItsFlags) {
  ScratchDir dir("flags-document");
  const std::string flags = "--seed 5 --plant Canna[1] --levels 3 --quality 6 ";
  const auto a = RunTool(ToolPath("garden_export") + " " + flags + (dir / "flags.garden"), dir / "a.txt");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  const auto b = RunTool(ToolPath("garden_export") + " --seed 5 --plant Canna[1] --levels 3 --quality 6 " +
                             (dir / "flags.glb"),
                         dir / "b.txt");
  ASSERT_EQ(b.exitCode, 0) << b.err;
  const auto c = RunTool(ToolPath("garden_export") + " --plant Canna[1] --garden " + (dir / "flags.garden") + " " +
                             (dir / "document.glb"),
                         dir / "c.txt");
  ASSERT_EQ(c.exitCode, 0) << c.err;
  EXPECT_EQ(exporttest::ReadFile(dir / "flags.glb"), exporttest::ReadFile(dir / "document.glb"));
  // The shipped demo document is the built-in garden, byte for byte.
  const auto d = RunTool(ToolPath("garden_export") + " " + (dir / "default.glb"), dir / "d.txt");
  const auto e = RunTool(ToolPath("garden_export") + " --garden " + GARDEN_SOURCE_DIR + "/gardens/demo.garden " +
                             (dir / "demo.glb"),
                         dir / "e.txt");
  ASSERT_EQ(d.exitCode, 0) << d.err;
  ASSERT_EQ(e.exitCode, 0) << e.err;
  EXPECT_EQ(exporttest::ReadFile(dir / "default.glb"), exporttest::ReadFile(dir / "demo.glb"));
}

// A forest of a thousand plants through the report: how many the scatter
// asked for and placed, each of the 64 variants grown once, and the plants
// that share a variant's list reporting the component lists it runs.
TEST(ExportDocuments, AForestGoesThroughTheReport) {
  const std::string forest = std::string(GARDEN_SOURCE_DIR) + "/gardens/forest-1000.garden";
  ScratchDir dir("forest");
  const auto report = RunTool("(" + ToolPath("garden_report") + " --garden " + forest + " > " + (dir / "r.json") + ")",
                              dir / "r.txt");
  ASSERT_EQ(report.exitCode, 0) << report.err;
  const nlohmann::json r = nlohmann::json::parse(ReadText(dir / "r.json"));
  EXPECT_EQ(r["scatters"], nlohmann::json::parse(R"([{"name": "forest", "asked": 1000, "placed": 1000}])"));
  ASSERT_EQ(r["plants"].size(), 1000u);
  std::size_t grown = 0;
  for (const nlohmann::json& plant : r["plants"]) {
    EXPECT_GT(plant["triangles"].get<std::uint64_t>(), 0u) << plant["list"];
    EXPECT_FALSE(plant["executions"].empty()) << plant["list"];
    if (plant["draws"] != 0) ++grown;
  }
  EXPECT_EQ(grown, 64u);
}

// A hundred plants with seeds of their own: the report, the export and the
// snapshot grow all of them, and each plant keeps its shape when the garden
// around it is cut down to itself.
TEST(ExportDocuments, AHundredPlantGardenGoesThroughEveryTool) {
  const std::string grove = std::string(GARDEN_SOURCE_DIR) + "/gardens/grove-100.garden";
  Garden garden;
  ASSERT_EQ(LoadGardenFile(grove, garden), "");
  ASSERT_EQ(garden.plants.size(), 100u);
  ScratchDir dir("grove");
  const auto report = RunTool("(" + ToolPath("garden_report") + " --garden " + grove + " > " + (dir / "r.json") + ")",
                              dir / "r.txt");
  ASSERT_EQ(report.exitCode, 0) << report.err;
  const nlohmann::json r = nlohmann::json::parse(ReadText(dir / "r.json"));
  ASSERT_EQ(r["plants"].size(), 100u);
  for (const nlohmann::json& plant : r["plants"]) {
    EXPECT_GT(plant["triangles"].get<std::uint64_t>(), 0u) << plant["list"];
    EXPECT_EQ(plant["draws_after"], 0) << "a plant with its own seed takes nothing from the garden's sequence";
  }

  SceneRequest request;
  request.garden = garden;
  const GardenScene scene = exporttest::BuildScene(request);
  ASSERT_EQ(scene.plants.size(), 101u);  // and the ground
  for (const std::size_t i : {0u, 37u, 99u}) {
    SCOPED_TRACE(i);
    SceneRequest one;
    one.garden.plants = {garden.plants[i]};
    const GardenScene alone = exporttest::BuildScene(one);
    ASSERT_EQ(alone.plants.size(), 2u);
    ASSERT_EQ(alone.plants[0].parts.size(), scene.plants[i].parts.size());
    for (std::size_t k = 0; k < alone.plants[0].parts.size(); ++k) {
      EXPECT_EQ(alone.plants[0].parts[k].positions, scene.plants[i].parts[k].positions);
    }
  }

  // The GL driver keeps allocations at exit, which the sanitizer build's
  // leak check would count against the tool.
  const auto shot = RunTool("ASAN_OPTIONS=detect_leaks=0 " + ToolPath("garden_snapshot") + " --size 320x240 --garden " +
                                grove + " " + (dir / "g.png"),
                            dir / "s.txt");
  ASSERT_EQ(shot.exitCode, 0) << shot.err;
  const RgbaImage image = exporttest::DecodePng(exporttest::ReadFile(dir / "g.png"));
  ASSERT_EQ(image.width, 320);
  std::size_t lit = 0;
  for (std::size_t p = 0; p < image.rgba.size(); p += 4) lit += image.rgba[p + 1] > 40 ? 1 : 0;
  EXPECT_GT(lit, image.rgba.size() / 4 / 4) << "a quarter of the picture is garden";
}

// Every program that reads a document refuses a bad one with one line that
// names the file, exit code 2, and nothing written.
TEST(ExportDocuments, BadDocumentsGetOneLineAndExitTwoEverywhere) {
  ScratchDir dir("bad-documents");
  const std::vector<std::pair<std::string, std::string>> documents = {
      {"not-json.garden", "{\"format\": \"garden\", "},
      {"levels.garden",
       "{\"format\": \"garden\", \"version\": 1, \"plants\": [{\"kind\": \"cane\", \"levels\": 41}]}"},
      {"newline.garden",
       "{\"format\": \"garden\", \"version\": 1, \"plants\": [{\"kind\": \"fig\", \"name\": \"a\\nb\"}]}"},
  };
  const std::vector<std::string> tools = {
      ToolPath("garden_export") + " --garden {file} " + (dir / "out.glb"),
      ToolPath("garden_export") + " --garden {file} " + (dir / "out.garden"),
      ToolPath("garden_snapshot") + " --garden {file} " + (dir / "out.png"),
      ToolPath("garden_report") + " --garden {file}",
      std::string(GARDEN_BINARY_DIR) + "/studio/garden_studio {file}",
  };
  for (const auto& [name, text] : documents) ASSERT_TRUE(WriteText(dir / name, text));
  const std::set<std::string> before = dir.Files();
  for (const auto& [name, text] : documents) {
    for (std::string command : tools) {
      command.replace(command.find("{file}"), 6, dir / name);
      SCOPED_TRACE(command);
      const auto r = RunTool(command, dir.path.string() + ".stderr.txt");
      EXPECT_EQ(r.exitCode, 2) << r.err;
      EXPECT_NE(r.err.find(dir / name), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(dir.Files(), before);
    }
  }
}

}  // namespace
