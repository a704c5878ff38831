// The garden page in a real browser: garden_export's .html opened from
// disk in Debian's headless Chromium (WebGL on SwiftShader), driven by
// browser.js, against garden_snapshot's picture of the same garden at the
// demo's start view on Mesa. Skipped when Chromium or node is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "garden/garden.h"
#include "document/garden_file.h"
#include "export/demo_view.h"
#include "export/garden_fixture.h"
#include "export/gltf.h"
#include "export/html.h"
#include "export/json_read.h"
#include "export/test_files.h"
#include "export/viewer_page.h"

namespace {

// The demo's plants by name, in the garden's order.
std::vector<std::string> DemoPlantNames() {
  std::vector<std::string> names;
  for (const GardenPlant& p : DemoGarden().plants) names.push_back(p.name);
  return names;
}

using exporttest::Json;
using exporttest::ScratchDir;

constexpr int kWidth = 800, kHeight = 600;
const char* const kChromium = "/usr/bin/chromium";

// Why the browser tests cannot run here, or an empty string.
std::string MissingBrowser() {
  if (std::system("node --version >/dev/null 2>&1") != 0) return "node is not installed";
  if (!std::filesystem::exists(kChromium)) return std::string(kChromium) + " is not installed";
  return {};
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void RunTool(const std::string& tool, const std::string& args, const ScratchDir& dir) {
  const auto r = exporttest::RunTool("ASAN_OPTIONS=detect_leaks=0 " + exporttest::ToolPath(tool.c_str()) + " " + args,
                                     dir / "tool-stderr.txt");
  ASSERT_EQ(r.exitCode, 0) << tool << " " << args << "\n" << r.err;
}

// Opens `page` with browser.js and the given steps; returns what it printed.
Json OpenPage(const std::string& page, const std::vector<std::string>& options, const ScratchDir& dir) {
  std::string command = "node " + Quote(GARDEN_SOURCE_DIR "/tests/viewer/browser.js");
  for (const std::string& o : options) command += " " + Quote(o);
  command += " " + Quote(page) + " >" + Quote(dir / "browser.json") + " 2>" + Quote(dir / "browser-stderr.txt");
  const int status = std::system(command.c_str());
  const std::string out = exporttest::ReadText(dir / "browser.json");
  EXPECT_EQ(status, 0) << exporttest::ReadText(dir / "browser-stderr.txt");
  if (status != 0 || out.empty()) return {};
  return exporttest::ParseJson(out);
}

RgbaImage ReadPng(const std::string& path) { return exporttest::DecodePng(exporttest::ReadFile(path)); }

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

// The garden page for a GLB, as garden_export fills the page's markers.
std::string PageFor(const std::vector<std::uint8_t>& glb) {
  std::string page = ViewerPageTemplate();
  const std::string data = "@GARDEN_DATA@", title = "@TITLE@";
  page.replace(page.find(data), data.size(), Base64(Gzip(glb)));
  page.replace(page.find(title), title.size(), "Garden");
  return page;
}

bool Sky(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = image.At(x, y);
  return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

struct Rect {
  int x0 = 0, y0 = 0, x1 = kWidth, y1 = kHeight;  // [x0, x1) x [y0, y1)
};

// How far two pictures agree inside a rectangle: the intersection over
// union of their pixels that are not sky, the mean difference of the
// channels where both show something, and the ratio of their mean
// brightness there.
struct Agreement {
  double iou = 0;
  double meanDifference = 0;
  double brightness = 0;  // page / snapshot
  double mismatch = 0;    // share of pixels that are sky in one only or differ by more than 32 in a channel
};

Agreement Compare(const RgbaImage& page, const RgbaImage& snapshot, const Rect& r) {
  std::size_t both = 0, either = 0, mismatched = 0;
  double difference = 0, pageSum = 0, snapshotSum = 0;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const bool a = !Sky(page, x, y), b = !Sky(snapshot, x, y);
      either += a || b;
      mismatched += a != b;
      if (!(a && b)) continue;
      ++both;
      int largest = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(page.At(x, y)[c] - snapshot.At(x, y)[c]);
        largest = std::max(largest, d);
        difference += d;
        pageSum += page.At(x, y)[c];
        snapshotSum += snapshot.At(x, y)[c];
      }
      mismatched += largest > 32;
    }
  }
  Agreement g;
  g.iou = either ? static_cast<double>(both) / static_cast<double>(either) : 1;
  g.meanDifference = both ? difference / (3.0 * static_cast<double>(both)) : 0;
  g.brightness = snapshotSum > 0 ? pageSum / snapshotSum : 0;
  g.mismatch = static_cast<double>(mismatched) / std::max(1, (r.x1 - r.x0) * (r.y1 - r.y0));
  return g;
}

// Where the demo's frame draws each plant of a scene: the corners of its
// bounds through the frame's placement and the start view.
std::vector<std::pair<std::string, Rect>> PlantRects(const GardenScene& scene) {
  std::vector<std::pair<std::string, Rect>> rects;
  for (const PlantMesh& plant : scene.plants) {
    if (plant.name == kGroundNode) continue;
    std::array<float, 3> lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MeshPart& part : plant.parts) {
      for (const auto& p : part.positions) {
        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
      }
    }
    double x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
    for (int corner = 0; corner < 8; ++corner) {
      double v[3];
      for (int i = 0; i < 3; ++i) v[i] = plant.translation[i] + plant.scale * ((corner >> i & 1) ? hi[i] : lo[i]);
      const auto [sx, sy] = exporttest::ProjectStartView(v[0], v[1], v[2], kWidth, kHeight);
      x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
    }
    Rect r;
    r.x0 = std::clamp(static_cast<int>(std::floor(x0)), 0, kWidth);
    r.x1 = std::clamp(static_cast<int>(std::ceil(x1)), 0, kWidth);
    r.y0 = std::clamp(static_cast<int>(std::floor(y0)), 0, kHeight);
    r.y1 = std::clamp(static_cast<int>(std::ceil(y1)), 0, kHeight);
    rects.emplace_back(plant.name, r);
  }
  return rects;
}

// What counts as the same picture: over the whole picture and inside each
// plant's place.
struct Limits {
  double iou;            // at least
  double meanDifference;  // at most, of 255
  double brightness;     // at most this far from 1
  double mismatch;       // at most
};
// Measured on SwiftShader against Mesa's llvmpipe, with the page's compact
// GLB (12-bit positions, octahedral normals, WebP textures): 0.994-0.997,
// 1.6-2.6, 1.00 and under 0.008 over the whole picture; in the places at
// least 0.992, at most 4.3, within 0.01 and at most 0.018 (level 2's coarse
// meshes, lit by vertex in GL and by pixel in three.js), and 0.031 or more
// with the plant hidden. (With the plain GLB: 0.993-0.998, 1.1-1.6, under
// 0.005; 0.993, 3.7, 0.015.) The whole picture must keep 0.99: the page's
// compact GLB may not lose what the garden shows.
constexpr Limits kWhole{0.99, 4, 0.03, 0.02};
constexpr Limits kPlace{0.97, 6, 0.05, 0.02};

::testing::AssertionResult Agrees(const Agreement& g, const Limits& limits) {
  if (g.iou >= limits.iou && g.meanDifference <= limits.meanDifference &&
      std::abs(g.brightness - 1) <= limits.brightness && g.mismatch <= limits.mismatch) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "intersection over union " << g.iou << " (at least " << limits.iou
                                       << "), mean difference " << g.meanDifference << " (at most "
                                       << limits.meanDifference << "), brightness " << g.brightness
                                       << " (within " << limits.brightness << " of 1), mismatch " << g.mismatch
                                       << " (at most " << limits.mismatch << ")";
}

// The page draws what the demo draws: for the garden, one plant alone and
// the garden at level of detail 2, the page's first frame at 800 x 600
// against the snapshot tool's picture with the same options. The pixels
// that are not sky agree (intersection over union), and so do the colours
// and the brightness (an sRGB conversion or a light in other units would
// be far off), over the whole picture and inside each plant's place. For
// the garden, each plant hidden in turn must make its place disagree, so
// the places are checked for that plant and not only for what is around it.
// The viewer travels packed, but the licences of what it bundles stay
// readable in the page.
TEST(ViewerPage, TemplateKeepsTheLicencesReadable) {
  const std::string page = ViewerPageTemplate();
  if (page.empty()) GTEST_SKIP() << "this build has no viewer";
  for (const char* text : {"three.js 0.", "MIT License", "Permission is hereby granted", "meshoptimizer",
                           "id=\"garden-viewer\""}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(page.find("webglcontextcreationerror"), std::string::npos) << "the bundled script is packed, not in clear";
}

TEST(ViewerPage, DrawsTheDemosPictureInChromium) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    const char* what;
    std::string options;  // for both tools
    SceneRequest request;
    bool hideEach;        // also take pictures with each plant hidden
  };
  SceneRequest fico;
  fico.plant = "Fico";
  SceneRequest light;
  light.garden.lod = 2;
  const std::vector<Case> cases = {
      {"garden", "", {}, true},
      {"Fico alone", "--plant Fico", fico, false},
      {"garden at level 2", "--lod 2", light, false},
  };
  ScratchDir dir("viewer-pictures");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string page = dir / "page.html", snapshot = dir / "snapshot.png", shot = dir / "page.png";
    RunTool("garden_export", c.options + " " + page, dir);
    RunTool("garden_snapshot", c.options + " " + snapshot, dir);
    const auto places = PlantRects(exporttest::BuildScene(c.request));
    std::vector<std::string> steps = {"--eval", "gardenViewer.showPanel(false)", "--shot", shot};
    for (std::size_t i = 0; c.hideEach && i < places.size(); ++i) {
      const std::string plant = "gardenViewer.plants.find((p) => p.name === '" + places[i].first + "')";
      steps.insert(steps.end(), {"--eval", plant + ".visible = false; gardenViewer.redraw()", "--shot",
                                 dir / ("hidden" + std::to_string(i) + ".png"), "--eval",
                                 plant + ".visible = true; gardenViewer.redraw()"});
    }
    const Json info = OpenPage(page, steps, dir);
    ASSERT_EQ(info.kind, Json::Kind::Object);
    ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
    EXPECT_EQ(info["console"].Size(), 0u);
    const RgbaImage a = ReadPng(shot), b = ReadPng(snapshot);
    ASSERT_EQ(a.width, kWidth);
    ASSERT_EQ(a.height, kHeight);
    ASSERT_EQ(b.width, kWidth);
    ASSERT_EQ(b.height, kHeight);

    const Agreement whole = Compare(a, b, Rect{});
    std::printf("%s (%s): intersection over union %.4f, mean difference %.2f, brightness %.3f, mismatch %.4f\n",
                c.what, info["renderer"].text.c_str(), whole.iou, whole.meanDifference, whole.brightness,
                whole.mismatch);
    EXPECT_TRUE(Agrees(whole, kWhole));
    for (std::size_t i = 0; i < places.size(); ++i) {
      const auto& [name, rect] = places[i];
      SCOPED_TRACE(name);
      ASSERT_GT((rect.x1 - rect.x0) * (rect.y1 - rect.y0), 100);
      const Agreement g = Compare(a, b, rect);
      std::printf("  %-10s [%d,%d)x[%d,%d): intersection over union %.4f, mean difference %.2f, brightness %.3f, mismatch %.4f",
                  name.c_str(), rect.x0, rect.x1, rect.y0, rect.y1, g.iou, g.meanDifference, g.brightness, g.mismatch);
      EXPECT_TRUE(Agrees(g, kPlace));
      if (c.hideEach) {
        const RgbaImage hidden = ReadPng(dir / ("hidden" + std::to_string(i) + ".png"));
        ASSERT_EQ(hidden.width, kWidth);
        const Agreement without = Compare(hidden, b, rect);
        std::printf("; hidden: %.4f, %.2f, %.3f, %.4f", without.iou, without.meanDifference, without.brightness, without.mismatch);
        EXPECT_FALSE(Agrees(without, kPlace)) << "hiding the plant goes unseen";
      }
      std::printf("\n");
    }
  }
}

// --lods: each plant becomes a level-of-detail object with its three
// levels: all level 0 at the start view; from 75 away all lighter, level 2
// but for the grass, whose bounds span the garden (level 2 from 100 on),
// and the page draws what the --lod 2 page draws from there: the lighter
// levels keep the plants' places.
TEST(ViewerPage, LevelsSwitchWithDistance) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  ScratchDir dir("viewer-levels");
  const std::string lods = dir / "lods.html", light = dir / "light.html";
  RunTool("garden_export", "--lods " + lods, dir);
  RunTool("garden_export", "--lod 2 " + light, dir);
  const std::string levels = "gardenViewer.levels()";
  const std::string far =
      "(() => { const v = gardenViewer; const t = v.controls.target;"
      " v.camera.position.sub(t).setLength(75).add(t); v.controls.update(); v.redraw(); return true; })()";

  // How far each plant's switching point lies from the middle of its
  // bounds, over the bounds' diagonal: the distances are the middle's.
  const std::string offCentre =
      "Object.fromEntries(gardenViewer.lods.map((l) => { l.updateWorldMatrix(true, true); let box = null;"
      " l.levels[0].object.traverse((o) => { if (!o.isMesh) return; o.geometry.computeBoundingBox();"
      " const b = o.geometry.boundingBox.clone().applyMatrix4(o.matrixWorld); box = box ? box.union(b) : b; });"
      " const c = box.getCenter(l.position.clone()), p = l.getWorldPosition(l.position.clone());"
      " return [l.name, p.distanceTo(c) / box.getSize(l.position.clone()).length()]; }))";

  const Json info = OpenPage(lods, {"--eval", levels, "--eval", offCentre, "--eval", "gardenViewer.showPanel(false)",
                                    "--eval", far, "--shot", dir / "lods-far.png", "--eval", levels},
                             dir);
  ASSERT_EQ(info.kind, Json::Kind::Object);
  ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
  const Json& start = info["evals"][0];
  const Json& centres = info["evals"][1];
  const Json& farAway = info["evals"][4];
  ASSERT_EQ(start.Size(), 10u);
  for (const std::string& name : DemoPlantNames()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(start[name].number, 0);
    EXPECT_LT(centres[name].number, 1e-4);
    EXPECT_EQ(farAway[name].number, name == "Erba" ? 1 : 2);
  }

  const Json other = OpenPage(light, {"--eval", "gardenViewer.showPanel(false)", "--eval", far,
                                      "--shot", dir / "light-far.png"},
                              dir);
  ASSERT_EQ(other.kind, Json::Kind::Object);
  ASSERT_EQ(other["state"].text, "ready");
  const RgbaImage a = ReadPng(dir / "lods-far.png"), b = ReadPng(dir / "light-far.png");
  ASSERT_EQ(a.width, kWidth);
  ASSERT_EQ(b.width, kWidth);
  const Agreement g = Compare(a, b, Rect{});
  std::printf("far away, levels against level 2: intersection over union %.4f, mismatch %.4f\n", g.iou, g.mismatch);
  EXPECT_GE(g.iou, 0.99);
  EXPECT_LE(g.mismatch, 0.01);
}

// A forest of instances with levels (forest-1000, --lods): each instance
// takes the level its size asks for and the instances out of the view are
// not drawn, as garden_snapshot --forest chooses; the two pictures agree,
// and the plants of one shape are a few draws, not one each.
TEST(ViewerPage, ForestInstancesTakeTheirOwnLevels) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  ScratchDir dir("viewer-forest");
  const std::string page = dir / "forest.html", snapshot = dir / "snapshot.png", shot = dir / "page.png";
  const std::string garden = "--garden " + std::string(GARDEN_SOURCE_DIR) + "/gardens/forest-1000.garden ";
  RunTool("garden_export", garden + "--lods " + page, dir);
  RunTool("garden_snapshot", garden + "--forest " + snapshot, dir);
  const Json info = OpenPage(page,
                             {"--eval", "gardenViewer.showPanel(false)", "--shot", shot, "--eval",
                              "gardenViewer.instanceLevels()", "--eval", "gardenViewer.drawCalls"},
                             dir);
  ASSERT_EQ(info.kind, Json::Kind::Object);
  ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
  const Json& levels = info["evals"][1];
  const double draws = info["evals"][2].number;
  std::printf("instances at levels %g/%g/%g, %g out of view, %g draws\n", levels["levels"][0].number,
              levels["levels"][1].number, levels["levels"][2].number, levels["outOfView"].number, draws);
  for (std::size_t level = 0; level < 3; ++level) EXPECT_GT(levels["levels"][level].number, 50) << level;
  EXPECT_GT(levels["outOfView"].number, 300);
  EXPECT_LT(draws, 400) << "a draw per shape, level and material at most";
  const Agreement g = Compare(ReadPng(shot), ReadPng(snapshot), Rect{});
  std::printf("forest: intersection over union %.4f, mean difference %.2f\n", g.iou, g.meanDifference);
  EXPECT_GE(g.iou, 0.97);
}

// Evaluated in the page: waits until the frame after the last change is
// drawn.
const char* const kNextFrame = "new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))";

// A forest's page offers the view of the whole garden, which draws what
// the desktop's overview draws (far plants as cards, beyond the garden's
// own far plane); Reset view brings the garden's far plane back. The
// demo's page, whose ground the start view holds, does not offer it.
TEST(ViewerPage, WholeGardenViewShowsTheForestAsTheDesktopDoes) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  ScratchDir dir("viewer-whole");
  const std::string page = dir / "forest.html", demo = dir / "demo.html", snapshot = dir / "overview.png",
                    shot = dir / "page.png";
  const std::string garden = "--garden " + std::string(GARDEN_SOURCE_DIR) + "/gardens/forest-1000.garden ";
  RunTool("garden_export", garden + "--lods " + page, dir);
  RunTool("garden_export", demo, dir);
  RunTool("garden_snapshot", garden + "--forest --overview " + snapshot, dir);
  const std::string offered = "!document.getElementById('whole').hidden";
  const Json info = OpenPage(page,
                             {"--eval", offered, "--eval", "gardenViewer.showPanel(false)", "--eval",
                              "gardenViewer.wholeView()", "--eval", kNextFrame, "--eval", "gardenViewer.whenCards()",
                              "--eval", "gardenViewer.redraw()", "--shot", shot, "--eval",
                              "gardenViewer.instanceLevels()", "--eval",
                              "document.getElementById('reset').click(), gardenViewer.camera.far"},
                             dir);
  ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
  EXPECT_TRUE(info["evals"][0].boolean);
  const Json& levels = info["evals"][6];
  std::printf("whole garden: instances at levels %g/%g/%g and %g cards, %g out of view\n", levels["levels"][0].number,
              levels["levels"][1].number, levels["levels"][2].number, levels["levels"][3].number,
              levels["outOfView"].number);
  EXPECT_EQ(levels["outOfView"].number, 0);
  EXPECT_GT(levels["levels"][3].number, 100) << "far plants are cards";
  EXPECT_EQ(info["evals"][7].number, 100) << "Reset view restores the garden's far plane";
  const Agreement g = Compare(ReadPng(shot), ReadPng(snapshot), Rect{});
  std::printf("whole garden against the desktop's overview: intersection over union %.4f, mean difference %.2f\n",
              g.iou, g.meanDifference);
  EXPECT_GE(g.iou, 0.97);
  const Json plain = OpenPage(demo, {"--eval", offered}, dir);
  ASSERT_EQ(plain["state"].text, "ready") << plain["message"].text;
  EXPECT_FALSE(plain["evals"][0].boolean);
}

// Scales the screen's aspect by `factor`, as a wider window would, so that
// every plant's screen coverage becomes 1 / factor of what it was.
std::string StretchAspect(double factor) {
  return "(() => { const v = gardenViewer; v.camera.aspect *= " + std::to_string(factor) +
         "; v.camera.updateProjectionMatrix(); v.redraw(); return " + kNextFrame + "; })()";
}

// forest-10000's far instances become cards, one level past the lightest
// mesh, as garden_snapshot --forest draws them: after a fresh start an
// instance is a card exactly when its bounds cover less than 0.4 % of the
// screen, and the nearer ones keep their meshes. The choice keeps the
// levels' 10 % band: with every coverage made 1 / 1.1 of what it was, a
// mesh turns into a card only below 0.9 of the threshold; then made 1.1
// times what it was at first, a card turns back into a mesh only from 1.1
// of it. Both bands must hold instances, or the test would show nothing.
TEST(ViewerPage, FarInstancesBecomeCardsWithTheLevelsBand) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  ScratchDir dir("viewer-cards");
  const std::string page = dir / "forest.html";
  RunTool("garden_export",
          "--garden " + std::string(GARDEN_SOURCE_DIR) + "/gardens/forest-10000.garden --lods " + page, dir);
  const Json info = OpenPage(page,
                             {"--eval", "gardenViewer.whenCards()", "--eval", "gardenViewer.instances()", "--eval",
                              StretchAspect(1.1), "--eval", "gardenViewer.instances()", "--eval",
                              StretchAspect(1 / 1.21), "--eval", "gardenViewer.instances()"},
                             dir);
  ASSERT_EQ(info.kind, Json::Kind::Object);
  ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
  EXPECT_EQ(info["console"].Size(), 0u);
  ASSERT_TRUE(info["evals"][0].boolean) << "the start view needs cards";
  constexpr double kCard = 3, kThreshold = 0.004;
  const Json* steps[] = {&info["evals"][1], &info["evals"][3], &info["evals"][5]};
  const std::size_t count = (*steps[0])["levels"].Size();
  ASSERT_GT(count, 9000u);
  for (const Json* step : steps) ASSERT_EQ((*step)["levels"].Size(), count);
  const auto level = [&](int step, std::size_t i) { return (*steps[step])["levels"][i].number; };
  const auto coverage = [&](int step, std::size_t i) { return (*steps[step])["coverage"][i].number; };
  // Instances near a limit (the page keeps coverage in single precision)
  // can go either way.
  const auto clear = [](double c, double limit) { return std::abs(c - limit) > 1e-5 * limit; };

  std::size_t cards = 0, meshes = 0, keptMeshes = 0, keptCards = 0, wrong = 0;
  const auto expectCard = [&](bool shown, bool expected, std::size_t i, double c) {
    if (shown != expected && ++wrong <= 5) {
      ADD_FAILURE() << "instance " << i << " covering " << c << (shown ? " is a card" : " is not a card");
    }
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (level(0, i) < 0 || !clear(coverage(0, i), kThreshold)) continue;
    (level(0, i) == kCard ? cards : meshes) += 1;
    expectCard(level(0, i) == kCard, coverage(0, i) < kThreshold, i, coverage(0, i));
  }
  // Smaller: the cards stay cards, a mesh turns only below 0.9 of the
  // threshold.
  for (std::size_t i = 0; i < count; ++i) {
    if (level(0, i) < 0 || level(1, i) < 0 || !clear(coverage(1, i), 0.9 * kThreshold)) continue;
    const bool wasCard = level(0, i) == kCard, card = wasCard || coverage(1, i) < 0.9 * kThreshold;
    keptMeshes += !wasCard && coverage(1, i) < kThreshold && !card;
    expectCard(level(1, i) == kCard, card, i, coverage(1, i));
  }
  // Larger: the meshes stay meshes, a card turns only from 1.1 of
  // the threshold.
  for (std::size_t i = 0; i < count; ++i) {
    if (level(1, i) < 0 || level(2, i) < 0 || !clear(coverage(2, i), 1.1 * kThreshold)) continue;
    const bool wasCard = level(1, i) == kCard, card = wasCard && coverage(2, i) < 1.1 * kThreshold;
    keptCards += wasCard && coverage(2, i) >= kThreshold && card;
    expectCard(level(2, i) == kCard, card, i, coverage(2, i));
  }
  std::printf("start view: %zu cards, %zu meshes; %zu meshes and %zu cards kept in the band\n", cards, meshes,
              keptMeshes, keptCards);
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(cards, 50u);
  EXPECT_GT(meshes, 500u);
  EXPECT_GT(keptMeshes, 0u);
  EXPECT_GT(keptCards, 0u);
}

// A sparse grove of the forest's small kinds, bushes and canes (four
// shapes as instances), spread out so that the plants seldom hide each
// other: the far view turns most of them into cards, which show their
// outlines. @TURN@ is the range of the plants' turns about +y.
const char* const kSparseGrove = R"({
  "format": "garden", "version": 2, "title": "A sparse grove", "seed": 0, "lod": 0,
  "ground": {"size": 80, "repeat": 25}, "plants": [],
  "scatters": [{
    "name": "grove", "seed": 7,
    "area": {"shape": "rectangle", "center": [0, 0], "size": [72, 72], "rotation": 0},
    "kinds": [
      {"kind": "bush", "weight": 1, "quality": 4, "levels": 2, "scale": [0.8, 1.4]},
      {"kind": "cane", "weight": 1, "quality": 4, "levels": 6, "scale": [0.6, 1]}
    ],
    "count": 300, "spacing": 1.2, "rotation": @TURN@, "scale": [1, 1], "variants": 2
  }]
})";

// The cards look like the meshes they stand for: the sparse grove from 80
// units back, and from above, without the ground (which would fill the
// picture whatever the plants do), drawn with cards and with meshes only.
// The pixels that are not sky agree (intersection over union), and so do
// the colours. Measured on SwiftShader, with the plants turned every way:
// 0.77 (with the cards left undrawn 0.57, with each card's view picked for
// the plant turned the other way 0.70), and the cards 1.11 times as
// bright: each shape is photographed lit in its own frame, as the
// desktop's cards are, so a card does not turn its light with its plant.
// With the plants all unturned that is 1.00: the photographs are lit as
// the garden is. From above 0.66 (the canes are lines a pixel wide), 0.21
// with the cards lying flat the wrong way up.
TEST(ViewerPage, CardsLookLikeTheirMeshes) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string back = "v.camera.position.sub(t).setLength(80).add(t);";
  const std::string above = "v.camera.position.copy(t).add(new t.constructor(0, 78, 12));";
  const struct {
    const char* name;
    const char* turn;
    const std::string& eye;  // puts the camera, `v` the viewer and `t` the controls' target
    double iou;              // at least
    double brightness;       // at most this far from 1
  } cases[] = {{"turned", "[0, 360]", back, 0.74, 0.15},
               {"unturned", "[0, 0]", back, 0.74, 0.03},
               {"from above", "[0, 360]", above, 0.6, 0.05}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir("viewer-card-picture-" + std::to_string(&c - cases));
    std::string grove = kSparseGrove;
    grove.replace(grove.find("@TURN@"), 6, c.turn);
    const std::string garden = dir / "grove.garden", page = dir / "grove.html";
    WriteText(garden, grove);
    RunTool("garden_export", "--garden " + garden + " --lods " + page, dir);
    const std::string far =
        "(() => { const v = gardenViewer; const t = v.controls.target; v.showPanel(false);"
        " v.scene.getObjectByName('ground').visible = false;"
        " " + c.eye + " v.controls.update(); v.redraw(); return true; })()";
    const std::string cards = dir / "cards.png", meshes = dir / "meshes.png", none = dir / "none.png";
    const Json info = OpenPage(
        page,
        {"--eval", far, "--eval", "gardenViewer.whenCards()", "--shot", cards, "--eval",
         "gardenViewer.instanceLevels()", "--eval", "gardenViewer.setCards(false)", "--shot", meshes, "--eval",
         "(() => { gardenViewer.scene.getObjectByName('cards').material.visible = false;"
         " gardenViewer.setCards(true); return true; })()",
         "--shot", none},
        dir);
    ASSERT_EQ(info.kind, Json::Kind::Object);
    ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
    EXPECT_EQ(info["console"].Size(), 0u);
    ASSERT_TRUE(info["evals"][1].boolean);
    const Json& levels = info["evals"][2]["levels"];
    EXPECT_GT(levels[3].number, 100) << "cards";
    EXPECT_EQ(levels[0].number + levels[1].number, 0) << "the grove's plants are all far";
    const RgbaImage a = ReadPng(cards), b = ReadPng(meshes), n = ReadPng(none);
    ASSERT_EQ(a.width, kWidth);
    ASSERT_EQ(b.width, kWidth);
    ASSERT_EQ(n.width, kWidth);
    const Agreement g = Compare(a, b, Rect{}), without = Compare(n, b, Rect{});
    std::printf("%s: %g cards; against meshes: intersection over union %.4f, brightness %.3f; without the cards %.4f\n",
                c.name, levels[3].number, g.iou, g.brightness, without.iou);
    EXPECT_GE(g.iou, c.iou);
    EXPECT_NEAR(g.brightness, 1, c.brightness);
  }
}

// A browser without WebGL gets a sentence in the page instead of a blank
// window, and the page's state says so.
TEST(ViewerPage, SaysWhenWebGLCannotStart) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  ScratchDir dir("viewer-no-webgl");
  const std::string page = dir / "cane.html";
  RunTool("garden_export", "--plant Canna[0] " + page, dir);
  const Json info = OpenPage(page, {"--flag", "--disable-webgl", "--eval",
                                    "getComputedStyle(document.getElementById('message')).display"},
                             dir);
  ASSERT_EQ(info.kind, Json::Kind::Object);
  EXPECT_EQ(info["state"].text, "error");
  EXPECT_NE(info["message"].text.find("could not start WebGL"), std::string::npos) << info["message"].text;
  EXPECT_NE(info["evals"][0].text, "none");
  EXPECT_EQ(info["console"].Size(), 0u);
}

// The page names the plants in its list and under the pointer, and its
// button puts the camera back where the demo's view puts the eye.
TEST(ViewerPage, NamesThePlantsAndResetsTheView) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  ScratchDir dir("viewer-names");
  const std::string page = dir / "garden.html";
  RunTool("garden_export", page, dir);
  // The fig's trunk, a unit above the ground in front of nothing else.
  const auto [x, y] = exporttest::ProjectStartView(0, 1, 1, kWidth, kHeight);
  const std::string hover =
      "(() => { document.getElementById('view').dispatchEvent(new PointerEvent('pointermove', {clientX: " +
      std::to_string(x) + ", clientY: " + std::to_string(y) +
      ", bubbles: true}));"
      " return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => {"
      " const tip = document.getElementById('tip'), entry = document.querySelector('#plants li.hover');"
      " r([tip.hidden ? '' : tip.textContent, entry ? entry.textContent : '']); }))); })()";
  const std::string camera = "gardenViewer.camera.position.toArray().concat(gardenViewer.controls.target.toArray())";
  const Json info = OpenPage(page, {"--eval", "[...document.querySelectorAll('#plants li')].map((li) => li.textContent)",
                                    "--eval", hover, "--eval",
                                    "gardenViewer.camera.position.set(12, 3, -9); gardenViewer.controls.update()",
                                    "--eval", "document.getElementById('reset').click()", "--eval", camera},
                             dir);
  ASSERT_EQ(info.kind, Json::Kind::Object);
  ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
  const Json& list = info["evals"][0];
  const std::vector<std::string> names = DemoPlantNames();
  ASSERT_EQ(list.Size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(list[i].text, names[i]);
  EXPECT_EQ(info["evals"][1][0].text, "Fico");
  EXPECT_EQ(info["evals"][1][1].text, "Fico");

  // The eye of glTranslatef(0, -1, -20) * glRotatef(30, 1, 0, 0): (0, 1, 20)
  // turned by -30 degrees about x; it looks at the point 20 ahead.
  const double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
  const double expected[6] = {0, c + 20 * s, 20 * c - s, 0, c, -s};
  const Json& reset = info["evals"][4];
  ASSERT_EQ(reset.Size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(reset[static_cast<std::size_t>(i)].number, expected[i], 1e-4) << i;
}

// Counts the page's calls to requestAnimationFrame from before its script
// runs, and waits for its frames to stop: after `action`, once no frame has
// been drawn for a second (thirty at most), it returns the frames drawn
// since the action, then the animation frames asked for and the frames
// drawn in one more second of standing still.
const char* const kFrameCounter = R"(
window.animationFramesAsked = 0;
const askFrame = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (callback) => { ++window.animationFramesAsked; return askFrame(callback); };
window.framesAfter = async (action) => {
  const v = window.gardenViewer, wait = (ms) => new Promise((r) => setTimeout(r, ms));
  await wait(500);
  const start = v.framesDrawn;
  await action(v);
  for (let seen = -1, quiet = 0, waited = 0; quiet < 4 && waited < 30000; waited += 250) {
    await wait(250);
    quiet = v.framesDrawn === seen ? quiet + 1 : 0;
    seen = v.framesDrawn;
  }
  const drawn = v.framesDrawn, asked = window.animationFramesAsked;
  await wait(1000);
  return [drawn - start, window.animationFramesAsked - asked, v.framesDrawn - drawn];
};
)";

// The page draws once when it is loaded, then a frame for what changes the
// picture (however often it changed before that frame) and none while it
// stands still: no frame loop runs, no animation frame is asked for. With
// the controls' damping on, a drag goes on drawing after the pointer stops,
// until the camera settles, and then stops too.
TEST(ViewerPage, DrawsOnlyWhenTheViewChanges) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  ScratchDir dir("viewer-frames");
  const std::string page = dir / "garden.html";
  RunTool("garden_export", page, dir);
  const auto [x, y] = exporttest::ProjectStartView(0, 1, 1, kWidth, kHeight);  // the fig's trunk
  const std::string at = "clientX: " + std::to_string(x) + ", clientY: " + std::to_string(y);
  const int dragMoves = 10;
  struct Case {
    const char* what;
    std::string action;  // the body of an async function of the viewer v
    int frames;          // drawn after it; -1: more than the drag's moves
  };
  const std::vector<Case> cases = {
      {"standing still", "", 0},
      {"a camera move", "v.camera.position.x += 1; v.controls.update();", 1},
      {"three camera moves at once",
       "for (let i = 0; i < 3; ++i) { v.camera.position.x += 1; v.controls.update(); }", 1},
      {"a new window size", "window.dispatchEvent(new Event('resize'));", 1},
      {"the view reset", "document.getElementById('reset').click();", 1},
      {"a plant's name clicked", "document.querySelector('#plants li').click();", 1},
      {"the pointer over a plant",
       "document.getElementById('view').dispatchEvent(new PointerEvent('pointermove', {" + at + ", bubbles: true}));",
       0},
      {"a drag with damping",
       "v.controls.enableDamping = true; v.controls.dampingFactor = 0.5;"
       " const view = document.getElementById('view');"
       " const send = (type, x, buttons) => view.dispatchEvent(new PointerEvent(type, {clientX: x, clientY: 300,"
       " button: 0, buttons, pointerId: 1, pointerType: 'mouse', isPrimary: true, bubbles: true}));"
       " send('pointerdown', 400, 1);"
       " for (let i = 1; i <= " + std::to_string(dragMoves) + "; ++i) {"
       " send('pointermove', 400 + 10 * i, 1); await new Promise((r) => requestAnimationFrame(r)); }"
       " send('pointerup', 500, 0);",
       -1},
  };
  std::vector<std::string> steps = {"--init", kFrameCounter, "--eval", "gardenViewer.framesDrawn"};
  for (const Case& c : cases) steps.insert(steps.end(), {"--eval", "framesAfter(async (v) => { " + c.action + " })"});
  const Json info = OpenPage(page, steps, dir);
  ASSERT_EQ(info.kind, Json::Kind::Object);
  ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
  EXPECT_EQ(info["console"].Size(), 0u);
  EXPECT_EQ(info["evals"][0].number, 1) << "frames drawn when ready";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const Json& r = info["evals"][i + 1];
    ASSERT_EQ(r.Size(), 3u);
    if (c.frames >= 0) {
      EXPECT_EQ(r[0].number, c.frames) << "frames drawn";
    } else {
      EXPECT_GT(r[0].number, dragMoves) << "frames drawn: none after the pointer stopped";
    }
    EXPECT_EQ(r[1].number, 0) << "animation frames asked for while standing still";
    EXPECT_EQ(r[2].number, 0) << "frames drawn while standing still";
  }
}

// The scene with each mesh part cut into pieces of at most `triangles`
// triangles, each with only the vertices it uses: the same triangles in the
// same order, as a file with a primitive for each small piece holds them.
GardenScene InPieces(GardenScene scene, std::size_t triangles) {
  auto cut = [triangles](const std::vector<MeshPart>& parts) {
    std::vector<MeshPart> pieces;
    for (const MeshPart& part : parts) {
      for (std::size_t first = 0; first < part.indices.size(); first += 3 * triangles) {
        MeshPart piece;
        piece.material = part.material;
        std::unordered_map<std::uint32_t, std::uint32_t> renumbered;
        const std::size_t end = std::min(part.indices.size(), first + 3 * triangles);
        for (std::size_t i = first; i < end; ++i) {
          const std::uint32_t v = part.indices[i];
          const auto [it, added] = renumbered.emplace(v, static_cast<std::uint32_t>(piece.positions.size()));
          if (added) {
            piece.positions.push_back(part.positions[v]);
            piece.normals.push_back(part.normals[v]);
            piece.texcoords.push_back(part.texcoords[v]);
          }
          piece.indices.push_back(it->second);
        }
        pieces.push_back(std::move(piece));
      }
    }
    return pieces;
  };
  for (PlantMesh& plant : scene.plants) {
    plant.parts = cut(plant.parts);
    for (auto& level : plant.lower) level = cut(level);
  }
  return scene;
}

// Each plant's meshes that share a material are drawn as one: the demo's
// garden, and the same garden with its parts cut into thousands of glTF
// primitives, take a draw for each material of each plant, from the start
// view and from far away (at the lighter levels where the file has them),
// and the cut garden's pictures are the whole garden's.
TEST(ViewerPage, DrawsEachPlantsMaterialOnce) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  if (!HtmlPageAvailable()) GTEST_SKIP() << "this build has no viewer page";
  // The demo's garden draws in 22: a mesh for each of its plants'
  // materials and the ground.
  constexpr int kMostDraws = 40;
  const std::string far =
      "(() => { const v = gardenViewer; const t = v.controls.target;"
      " v.camera.position.sub(t).setLength(75).add(t); v.controls.update(); v.redraw(); return true; })()";
  const std::string waitForFrame = "new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(gardenViewer.drawCalls))))";
  struct Case {
    const char* what;
    const GardenScene* scene;
  };
  const std::vector<Case> cases = {
      {"garden", &exporttest::DefaultGarden()},
      {"garden with levels", &exporttest::GardenWithAllLevels()},
  };
  ScratchDir dir("viewer-draws");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GardenScene pieces = InPieces(*c.scene, 200);
    std::size_t primitives = 0;
    for (const PlantMesh& plant : pieces.plants) primitives += plant.parts.size();
    ASSERT_GT(primitives, 1000u);
    WriteText(dir / "whole.html", EncodeHtml(*c.scene, "Garden"));
    WriteText(dir / "pieces.html", EncodeHtml(pieces, "Garden"));
    std::vector<Json> infos;
    for (const char* name : {"whole", "pieces"}) {
      const std::string n = name;
      infos.push_back(OpenPage(dir / (n + ".html"),
                               {"--eval", "gardenViewer.showPanel(false); gardenViewer.drawCalls", "--shot",
                                dir / (n + "-start.png"), "--eval", far, "--eval", waitForFrame, "--shot",
                                dir / (n + "-far.png")},
                               dir));
      const Json& info = infos.back();
      SCOPED_TRACE(name);
      ASSERT_EQ(info.kind, Json::Kind::Object);
      ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
      EXPECT_EQ(info["console"].Size(), 0u);
      std::printf("%s, %s: %g draws at the start view, %g far away\n", c.what, name, info["evals"][0].number,
                  info["evals"][2].number);
      EXPECT_LT(info["evals"][0].number, kMostDraws);
      EXPECT_LT(info["evals"][2].number, kMostDraws);
    }
    for (const char* view : {"start", "far"}) {
      SCOPED_TRACE(view);
      const std::string v = view;
      const RgbaImage a = ReadPng(dir / ("pieces-" + v + ".png")), b = ReadPng(dir / ("whole-" + v + ".png"));
      ASSERT_EQ(a.width, kWidth);
      ASSERT_EQ(b.width, kWidth);
      const Agreement g = Compare(a, b, Rect{});
      std::printf("  %s view, cut against whole: intersection over union %.5f, mismatch %.5f\n", view, g.iou,
                  g.mismatch);
      EXPECT_GE(g.iou, 0.999);
      EXPECT_LE(g.mismatch, 0.001);
    }
  }
}

// The textures keep the filters the file's sampler gives them: a sampler
// without mipmaps gets none, as the demo's textures have none, and one
// with mipmaps gets them.
TEST(ViewerPage, TexturesFollowTheFilesSampler) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  if (!HtmlPageAvailable()) GTEST_SKIP() << "this build has no viewer page";
  struct Case {
    int minFilter;        // glTF's (GL's) enum
    int threeMinFilter;   // three.js's constant
    bool mipmaps;
  };
  // three.js: NearestFilter 1003, LinearFilter 1006, LinearMipmapLinearFilter 1008.
  const std::vector<Case> cases = {{9729, 1006, false}, {9987, 1008, true}, {9728, 1003, false}};
  SceneRequest fico;
  fico.plant = "Fico";
  const std::vector<std::uint8_t> glb = EncodeGlb(exporttest::BuildScene(fico));
  const std::string key = "\"minFilter\":";
  const auto at = std::search(glb.begin(), glb.end(), key.begin(), key.end());
  ASSERT_NE(at, glb.end());
  const std::size_t digits = static_cast<std::size_t>(at - glb.begin()) + key.size();
  ASSERT_TRUE(glb[digits + 4] == ',' || glb[digits + 4] == '}') << "the exporter's minFilter has four digits";
  ScratchDir dir("viewer-samplers");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minFilter);
    std::vector<std::uint8_t> file = glb;
    const std::string value = std::to_string(c.minFilter);
    std::copy(value.begin(), value.end(), file.begin() + static_cast<std::ptrdiff_t>(digits));
    const std::string page = dir / "fico.html";
    WriteText(page, PageFor(file));
    const Json info = OpenPage(page, {"--eval", R"((() => {
      const maps = new Set();
      gardenViewer.scene.traverse((o) => { if (o.isMesh && o.material.map) maps.add(o.material.map); });
      return [...maps].map((t) => [t.minFilter, t.magFilter, t.generateMipmaps]);
    })())"},
                               dir);
    ASSERT_EQ(info.kind, Json::Kind::Object);
    ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
    const Json& maps = info["evals"][0];
    ASSERT_EQ(maps.Size(), 2u);  // the fig's bark and leaves
    for (const Json& t : maps.items) {
      EXPECT_EQ(t[0].number, c.threeMinFilter);
      EXPECT_EQ(t[1].number, 1006);  // LINEAR, as the file says
      EXPECT_EQ(t[2].boolean, c.mipmaps);
    }
  }
}

// The corners of a plant's bounds in the garden: its finest level's
// vertices through its scale, its turn about +y and its translation.
std::vector<std::array<double, 3>> BoundsCorners(const PlantMesh& plant) {
  std::array<double, 3> lo, hi;
  lo.fill(std::numeric_limits<double>::infinity());
  hi.fill(-std::numeric_limits<double>::infinity());
  const double turn = plant.rotation * M_PI / 180, c = std::cos(turn), s = std::sin(turn);
  for (const MeshPart& part : plant.parts) {
    for (const auto& p : part.positions) {
      const double x = plant.scale * p[0], y = plant.scale * p[1], z = plant.scale * p[2];
      const std::array<double, 3> w = {c * x + s * z + plant.translation[0], y + plant.translation[1],
                                       -s * x + c * z + plant.translation[2]};
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], w[i]), hi[i] = std::max(hi[i], w[i]);
    }
  }
  std::vector<std::array<double, 3>> corners;
  for (int k = 0; k < 8; ++k) corners.push_back({k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]});
  return corners;
}

// A click on a plant's name frames it: the orbit then turns about the
// middle of the plant's bounds, the camera looks along the same line as
// before, and the whole plant is in the picture and fills a good part of
// it: a tree, the grass that spans the garden and a small cane, and a
// plant with levels of detail.
TEST(ViewerPage, ClickingANameFramesThePlant) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  if (!HtmlPageAvailable()) GTEST_SKIP() << "this build has no viewer page";
  struct Case {
    const char* plant;
    bool levels;  // on the page with levels of detail
  };
  const std::vector<Case> cases = {{"Fico", false}, {"Erba", false}, {"Canna[1]", false}, {"Pino", true}};
  ScratchDir dir("viewer-frame-plant");
  for (const bool levels : {false, true}) {
    const GardenScene& scene = levels ? exporttest::GardenWithAllLevels() : exporttest::DefaultGarden();
    const std::string page = dir / "garden.html";
    WriteText(page, EncodeHtml(scene, "Garden"));
    std::vector<std::string> steps;
    std::vector<const Case*> asked;
    std::vector<std::vector<std::array<double, 3>>> corners;
    for (const Case& c : cases) {
      if (c.levels != levels) continue;
      const auto plant = std::find_if(scene.plants.begin(), scene.plants.end(),
                                      [&](const PlantMesh& p) { return p.name == c.plant; });
      ASSERT_NE(plant, scene.plants.end()) << c.plant;
      corners.push_back(BoundsCorners(*plant));
      std::string list = "[";
      for (const auto& p : corners.back()) list += "[" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "],";
      list += "]";
      asked.push_back(&c);
      steps.insert(steps.end(), {"--eval", std::string(R"((() => {
        const v = gardenViewer;
        document.getElementById('reset').click();
        const before = v.camera.position.clone().sub(v.controls.target).normalize().toArray();
        [...document.querySelectorAll('#plants li')].find((li) => li.textContent === ')") + c.plant + R"(').click();
        const p = v.camera.position.clone();
        const corners = )" + list + R"(.map((c) => p.set(...c).project(v.camera).toArray());
        const after = v.camera.position.clone().sub(v.controls.target).normalize().toArray();
        return { target: v.controls.target.toArray(), before, after, corners };
      })())"});
    }
    const Json info = OpenPage(page, steps, dir);
    ASSERT_EQ(info.kind, Json::Kind::Object);
    ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
    EXPECT_EQ(info["console"].Size(), 0u);
    for (std::size_t i = 0; i < asked.size(); ++i) {
      SCOPED_TRACE(asked[i]->plant);
      const Json& r = info["evals"][i];
      const auto& box = corners[i];
      double size = 0, along = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const double middle = (box[0][k] + box[7][k]) / 2;
        size = std::max(size, box[7][k] - box[0][k]);
        EXPECT_NEAR(r["target"][k].number, middle, 1e-3 * (1 + std::abs(middle))) << "the orbit's middle, axis " << k;
        along += r["before"][k].number * r["after"][k].number;
      }
      EXPECT_GT(along, 1 - 1e-6) << "the line of sight turned";
      double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
      for (const Json& corner : r["corners"].items) {
        for (std::size_t k = 0; k < 2; ++k) {
          lo[k] = std::min(lo[k], corner[k].number);
          hi[k] = std::max(hi[k], corner[k].number);
        }
        EXPECT_LT(corner[2].number, 1) << "a corner behind the far plane";
        EXPECT_GT(corner[2].number, -1) << "a corner before the near plane";
      }
      std::printf("%s (%.1f across): on the screen [%.2f, %.2f] x [%.2f, %.2f]\n", asked[i]->plant, size, lo[0],
                  hi[0], lo[1], hi[1]);
      for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_GE(lo[k], -1.001) << "the plant leaves the picture";
        EXPECT_LE(hi[k], 1.001) << "the plant leaves the picture";
      }
      EXPECT_GE(std::max(hi[0] - lo[0], hi[1] - lo[1]), 1.0) << "the plant fills less than half the picture";
    }
  }
}

// The list's highlight is on the plant under the pointer, in the view or
// in the list, and on nothing once the pointer has left both, also when it
// leaves the view before the frame that would have looked under it.
TEST(ViewerPage, ListHighlightFollowsThePointer) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  ScratchDir dir("viewer-highlight");
  const std::string page = dir / "garden.html";
  RunTool("garden_export", page, dir);
  const auto [x, y] = exporttest::ProjectStartView(0, 1, 1, kWidth, kHeight);  // the fig's trunk
  const std::string helpers =
      "const view = document.getElementById('view');"
      " const entry = (name) => [...document.querySelectorAll('#plants li')].find((li) => li.textContent === name);"
      " const enter = (name) => entry(name).dispatchEvent(new PointerEvent('pointerenter'));"
      " const leave = (name) => entry(name).dispatchEvent(new PointerEvent('pointerleave'));"
      " const over = () => view.dispatchEvent(new PointerEvent('pointermove', {clientX: " + std::to_string(x) +
      ", clientY: " + std::to_string(y) + ", bubbles: true}));"
      " const out = () => view.dispatchEvent(new PointerEvent('pointerleave'));"
      " const frames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));";
  struct Case {
    const char* what;
    std::string steps;
    std::vector<std::string> highlighted;
    std::string tip;
  };
  const std::vector<Case> cases = {
      {"on a name", "enter('Pino');", {"Pino"}, ""},
      {"on a name, then off the list", "enter('Pino'); leave('Pino');", {}, ""},
      {"from one name to another", "enter('Pino'); leave('Pino'); enter('Palma1');", {"Palma1"}, ""},
      {"on a plant in the view", "over(); await frames();", {"Fico"}, "Fico"},
      {"from a plant in the view onto a name", "over(); await frames(); out(); enter('Pino');", {"Pino"}, ""},
      {"from a plant in the view out of it", "over(); await frames(); out();", {}, ""},
      {"out of the view before its frame", "over(); out();", {}, ""},
  };
  std::vector<std::string> steps;
  for (const Case& c : cases) {
    steps.insert(steps.end(),
                 {"--eval", "(async () => { " + helpers + " out(); for (const li of document.querySelectorAll('#plants li')) " +
                                "li.dispatchEvent(new PointerEvent('pointerleave')); await frames(); " + c.steps +
                                " await frames(); const tip = document.getElementById('tip');" +
                                " return [[...document.querySelectorAll('#plants li.hover')].map((li) => li.textContent)," +
                                " tip.hidden ? '' : tip.textContent]; })()"});
  }
  const Json info = OpenPage(page, steps, dir);
  ASSERT_EQ(info.kind, Json::Kind::Object);
  ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
  EXPECT_EQ(info["console"].Size(), 0u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const Json& r = info["evals"][i];
    std::vector<std::string> highlighted;
    for (const Json& name : r[0].items) highlighted.push_back(name.text);
    EXPECT_EQ(highlighted, c.highlighted);
    EXPECT_EQ(r[1].text, c.tip);
  }
}

// A garden exported with its wind sways in the page as garden_snapshot
// draws the same moment: the page held at 3.5 s agrees with the snapshot
// of 3.5 s (the pixels that are not sky, intersection over union) better
// than with the still garden. The wind's toggle starts a frame loop and
// stops it again; held at a moment, the page draws on demand. A page
// without wind data has no toggle.
TEST(ViewerPage, SwaysAsTheSnapshotOfTheSameMoment) {
  if (const std::string missing = MissingBrowser(); !missing.empty()) GTEST_SKIP() << missing;
  ScratchDir dir("viewer-wind");
  Garden windy = DemoGarden();
  windy.wind = GardenWind{.direction = 20, .strength = 2, .gustFrequency = 0.3f, .turbulence = 0.5f};
  const std::string garden = dir / "windy.garden", page = dir / "windy.html", plain = dir / "plain.html";
  WriteText(garden, GardenToJson(windy));
  RunTool("garden_export", "--wind --garden " + garden + " " + page, dir);
  RunTool("garden_export", plain, dir);
  const std::string moment = dir / "moment.png", still = dir / "still.png", shot = dir / "page.png";
  RunTool("garden_snapshot", "--garden " + garden + " --time 3.5 " + moment, dir);
  RunTool("garden_snapshot", "--garden " + garden + " " + still, dir);

  const Json info = OpenPage(
      page,
      {"--init", kFrameCounter, "--eval", "gardenViewer.showPanel(false)", "--eval", "gardenViewer.windy", "--eval",
       "gardenViewer.windAt(3.5)", "--shot", shot, "--eval", "framesAfter(async (v) => {})", "--eval",
       "(async () => { const v = gardenViewer, n = v.framesDrawn; v.setWind(true);"
       " await new Promise((r) => setTimeout(r, 1500)); v.setWind(false); return v.framesDrawn - n; })()",
       "--eval", "framesAfter(async (v) => {})"},
      dir);
  ASSERT_EQ(info.kind, Json::Kind::Object);
  ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
  EXPECT_EQ(info["console"].Size(), 0u);
  EXPECT_TRUE(info["evals"][1].boolean);
  EXPECT_EQ(info["evals"][3][0].number, 0) << "frames drawn while held at a moment";
  EXPECT_GT(info["evals"][4].number, 1) << "frames drawn while the wind blows (a frame loop, however slow)";
  EXPECT_EQ(info["evals"][5][2].number, 0) << "frames drawn once the wind is off";

  const RgbaImage a = ReadPng(shot), b = ReadPng(moment), c = ReadPng(still);
  ASSERT_EQ(a.width, kWidth);
  ASSERT_EQ(b.width, kWidth);
  ASSERT_EQ(c.width, kWidth);
  const Agreement same = Compare(a, b, Rect{}), other = Compare(a, c, Rect{});
  std::printf("page at 3.5 s against the snapshot of 3.5 s: intersection over union %.4f; of the still garden %.4f\n",
              same.iou, other.iou);
  EXPECT_GE(same.iou, 0.95);
  EXPECT_GT(same.iou, other.iou + 0.01);

  const Json without = OpenPage(plain, {"--eval", "gardenViewer.windy", "--eval",
                                        "document.getElementById('wind').hidden"}, dir);
  ASSERT_EQ(without.kind, Json::Kind::Object);
  EXPECT_FALSE(without["evals"][0].boolean);
  EXPECT_TRUE(without["evals"][1].boolean);
}

}  // namespace
