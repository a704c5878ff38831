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
#include <string>
#include <vector>

#include "app/garden.h"
#include "export/demo_view.h"
#include "export/garden_fixture.h"
#include "export/json_read.h"
#include "export/test_files.h"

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

  const Json info = OpenPage(lods, {"--eval", levels, "--eval", "gardenViewer.showPanel(false)", "--eval", far,
                                    "--shot", dir / "lods-far.png", "--eval", levels},
                             dir);
  ASSERT_EQ(info.kind, Json::Kind::Object);
  ASSERT_EQ(info["state"].text, "ready") << info["message"].text;
  const Json& start = info["evals"][0];
  const Json& farAway = info["evals"][3];
  ASSERT_EQ(start.Size(), 10u);
  for (const std::string& name : DemoPlantNames()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(start[name].number, 0);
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

}  // namespace
