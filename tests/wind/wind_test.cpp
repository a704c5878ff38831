// Wind: the per-vertex data the skeleton gives, the formula of docs/WIND.md
// (still moments, its bound, the same sway at every level), snapshots of a
// moment and the exported attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/glb.h"
#include "export/garden_fixture.h"
#include "export/gltf.h"
#include "export/snapshot.h"
#include "export/test_files.h"
#include "export/wind.h"
#include "forest/forest_view.h"

// LeakSanitizer's hook: Mesa keeps what it allocates.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

using exporttest::BuildScene;

float Length(const std::array<float, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The demo's garden at every level, with wind data.
const GardenScene& WindyLevels() {
  static const GardenScene scene = [] {
    SceneRequest request;
    request.allLevels = true;
    request.wind = true;
    return BuildScene(request);
  }();
  return scene;
}

WindPlace PlaceOf(const PlantMesh& plant) { return {plant.translation, plant.rotation}; }

const GardenWind kGale{.direction = 30, .strength = kMaxWindStrength, .gustFrequency = 0.7f, .turbulence = 1};

// Wind data is added beside the geometry, never in place of it: the same
// positions, normals, texture coordinates and triangles as without it, and
// one pivot and one set of weights per vertex.
TEST(WindData, LeavesTheGeometryAsItIs) {
  const GardenScene& plain = exporttest::GardenWithAllLevels();
  const GardenScene& windy = WindyLevels();
  ASSERT_EQ(plain.plants.size(), windy.plants.size());
  for (std::size_t i = 0; i < plain.plants.size(); ++i) {
    SCOPED_TRACE(plain.plants[i].name);
    for (std::size_t level = 0; level < plain.LevelCount(); ++level) {
      const auto& a = plain.Level(plain.plants[i], level);
      const auto& b = windy.Level(windy.plants[i], level);
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].positions, b[k].positions);
        EXPECT_EQ(a[k].normals, b[k].normals);
        EXPECT_EQ(a[k].indices, b[k].indices);
        EXPECT_TRUE(a[k].windWeights.empty());
        EXPECT_EQ(b[k].windPivots.size(), b[k].positions.size());
        EXPECT_EQ(b[k].windWeights.size(), b[k].positions.size());
      }
    }
  }
}

// What the skeleton gives: trunk bend growing with height from 0 at the
// foot, branches that sway, flutter only on cut-out leaves, phases spread
// over [0, 1), and nothing at all for the ground.
TEST(WindData, WeightsFollowTheSkeleton) {
  const GardenScene& scene = WindyLevels();
  std::size_t swaying = 0, fluttering = 0;
  std::vector<float> phases;
  for (const PlantMesh& plant : scene.plants) {
    SCOPED_TRACE(plant.name);
    for (const MeshPart& part : scene.Level(plant, 0)) {
      for (std::size_t v = 0; v < part.positions.size(); ++v) {
        const auto& w = part.windWeights[v];
        if (plant.name == kGroundNode) {
          EXPECT_EQ(w, (std::array<float, 4>{0, 0, 0, 0}));
          continue;
        }
        EXPECT_GE(w[0], 0);
        if (part.positions[v][1] <= 0) {
          EXPECT_EQ(w[0], 0);
        }
        EXPECT_GE(w[1], 0);
        EXPECT_GE(w[2], 0);
        EXPECT_LT(w[2], 1);
        EXPECT_EQ(w[3] > 0, part.material.alphaTest);
        swaying += w[1] > 0;
        fluttering += w[3] > 0;
        phases.push_back(w[2]);
      }
    }
  }
  EXPECT_GT(swaying, 1000u);
  EXPECT_GT(fluttering, 1000u);
  // Phases come from the branches' pivots: spread, not one value.
  std::sort(phases.begin(), phases.end());
  phases.erase(std::unique(phases.begin(), phases.end()), phases.end());
  EXPECT_GT(phases.size(), 100u);
}

// Strength 0, or the moment the wind starts (and before), leave every
// vertex where the still plant has it, byte for byte.
TEST(WindFormula, StillMomentsKeepEveryPositionByteForByte) {
  struct Case {
    const char* what;
    float strength;
    float time;
  };
  const std::vector<Case> cases = {
      {"no strength", 0, 7.5f}, {"time 0", kMaxWindStrength, 0}, {"before the start", 1, -3}};
  const GardenScene& scene = WindyLevels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GardenWind wind = kGale;
    wind.strength = c.strength;
    for (const PlantMesh& plant : scene.plants) {
      for (std::size_t level = 0; level < scene.LevelCount(); ++level) {
        for (const MeshPart& part : scene.Level(plant, level)) {
          const auto moved = WindPositions(part, wind, c.time, PlaceOf(plant));
          ASSERT_EQ(moved.size(), part.positions.size());
          EXPECT_EQ(std::memcmp(moved.data(), part.positions.data(), moved.size() * sizeof(moved[0])), 0);
        }
      }
    }
  }
}

// No vertex moves further than the documented bound for its weights, at
// any of many moments and winds; and the wind does move the plants, by a
// good share of that bound.
TEST(WindFormula, DisplacementStaysWithinTheDocumentedBound) {
  const std::vector<GardenWind> winds = {
      kGale,
      GardenWind{.direction = -90, .strength = 1, .gustFrequency = 5, .turbulence = 0},
      GardenWind{.direction = 200, .strength = 0.3f, .gustFrequency = 0, .turbulence = 0.5f},
  };
  const GardenScene& scene = WindyLevels();
  for (const GardenWind& wind : winds) {
    SCOPED_TRACE(wind.direction);
    double largestShare = 0;
    for (const float time : {0.25f, 1.9f, 3.0f, 7.7f, 61.3f, 1000.1f}) {
      for (const PlantMesh& plant : scene.plants) {
        for (const MeshPart& part : scene.Level(plant, 0)) {
          const auto moved = WindPositions(part, wind, time, PlaceOf(plant));
          for (std::size_t v = 0; v < moved.size(); ++v) {
            const std::array<float, 3> d{moved[v][0] - part.positions[v][0], moved[v][1] - part.positions[v][1],
                                         moved[v][2] - part.positions[v][2]};
            const float bound = WindMaxDisplacement(wind, part.windWeights[v]);
            // Rounding of the sum aside.
            ASSERT_LE(Length(d), bound * 1.0001f + 1e-6f) << plant.name << " vertex " << v << " at " << time;
            if (bound > 0.01f) largestShare = std::max(largestShare, double(Length(d) / bound));
          }
        }
      }
    }
    EXPECT_GT(largestShare, 0.5);
  }
}

// A point the levels share (a tube's kept band edge) moves the same at
// level 0, 1 and 2: within 1 % of its sway.
TEST(WindFormula, LevelsShareTheSway) {
  const GardenScene& scene = WindyLevels();
  ASSERT_EQ(scene.LevelCount(), 3u);
  const float time = 4.3f;
  std::array<std::size_t, 3> shared{};
  for (const PlantMesh& plant : scene.plants) {
    if (plant.name == kGroundNode) continue;
    SCOPED_TRACE(plant.name);
    // Level 0's displacements by position (a point where two parts meet
    // may move two ways: a joint).
    std::multimap<std::array<float, 3>, std::pair<std::array<float, 3>, float>> level0;
    for (const MeshPart& part : scene.Level(plant, 0)) {
      const auto moved = WindPositions(part, kGale, time, PlaceOf(plant));
      for (std::size_t v = 0; v < moved.size(); ++v) {
        const auto& p = part.positions[v];
        level0.emplace(p, std::pair{std::array<float, 3>{moved[v][0] - p[0], moved[v][1] - p[1], moved[v][2] - p[2]},
                                    WindMaxDisplacement(kGale, part.windWeights[v])});
      }
    }
    for (std::size_t level = 1; level < 3; ++level) {
      for (const MeshPart& part : scene.Level(plant, level)) {
        const auto moved = WindPositions(part, kGale, time, PlaceOf(plant));
        for (std::size_t v = 0; v < moved.size(); ++v) {
          const auto& p = part.positions[v];
          const auto [first, last] = level0.equal_range(p);
          if (first == last) continue;
          ++shared[level];
          const std::array<float, 3> d{moved[v][0] - p[0], moved[v][1] - p[1], moved[v][2] - p[2]};
          float best = INFINITY, sway = 0;
          for (auto it = first; it != last; ++it) {
            const auto& e = it->second.first;
            const float gap = Length({d[0] - e[0], d[1] - e[1], d[2] - e[2]});
            if (gap < best) best = gap, sway = it->second.second;
          }
          ASSERT_LE(best, 0.01f * sway + 1e-6f) << "level " << level << " vertex " << v;
        }
      }
    }
  }
  // Tubes keep their band edges: many points are shared (grass cards at
  // level 2 share none; their corners stand out further than the tuft's).
  EXPECT_GT(shared[1], 10'000u);
  EXPECT_GT(shared[2], 5'000u);
}

// ---- Snapshots of a moment ----

// The snapshot of a moment, the scene moved at once or, with `piece` set,
// that many vertices at a time.
RgbaImage Moment(const GardenScene& scene, const GardenWind& wind, float time, std::size_t piece = 0) {
  SnapshotRequest request;
  request.textureDir = exporttest::RunFolder();
  request.drawContents = [&] {
    const auto draw = [](const GardenScene& s) {
      ForestView view(s);
      view.Draw(0);
    };
    if (piece > 0) {
      ForEachMomentPiece(scene, wind, time, piece, draw);
    } else {
      draw(SceneAtMoment(scene, wind, time));
    }
  };
  RgbaImage image;
  EXPECT_EQ(RenderSnapshot(request, image), "");
  return image;
}

double ChangedShare(const RgbaImage& a, const RgbaImage& b) {
  std::size_t changed = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) changed += std::memcmp(&a.rgba[i], &b.rgba[i], 3) != 0;
  return double(changed) / double(a.rgba.size() / 4);
}

TEST(WindSnapshot, AMomentIsTheSameEveryTimeAndMomentsDiffer) {
  SceneRequest request;
  request.wind = true;
  const GardenScene scene = BuildScene(request);
  const GardenWind wind{.strength = 1};
  const RgbaImage a = Moment(scene, wind, 3.5f);
  const RgbaImage again = Moment(scene, wind, 3.5f);
  const RgbaImage later = Moment(scene, wind, 4.25f);
  const RgbaImage still = Moment(scene, wind, 0);
  ASSERT_EQ(a.rgba.size(), later.rgba.size());
  EXPECT_EQ(a.rgba, again.rgba);
  EXPECT_GT(ChangedShare(a, later), 0.005);
  EXPECT_GT(ChangedShare(a, still), 0.005);
  // Drawn a few plants at a time, the moment is the same picture but for
  // a few pixels where two surfaces tie in depth.
  EXPECT_LT(ChangedShare(a, Moment(scene, wind, 3.5f, 60'000)), 0.0005);
}

// Pieces hold whole plants, in order, each within the budget unless a
// plant alone is larger, and every plant once.
TEST(WindSnapshot, PiecesHoldEveryPlantOnceInOrder) {
  const GardenScene& scene = WindyLevels();
  const GardenScene whole = SceneAtMoment(scene, kGale, 2.5f);
  for (const std::size_t budget : {std::size_t{1}, std::size_t{100'000}, std::size_t{1} << 40}) {
    SCOPED_TRACE(budget);
    std::vector<std::string> names;
    std::size_t pieces = 0;
    ForEachMomentPiece(scene, kGale, 2.5f, budget, [&](const GardenScene& piece) {
      ++pieces;
      std::size_t vertices = 0;
      for (const PlantMesh& plant : piece.plants) {
        const PlantMesh& same = whole.plants[names.size()];
        EXPECT_EQ(plant.name, same.name);
        EXPECT_EQ(plant.lower.size(), same.lower.size());
        for (std::size_t k = 0; k < plant.parts.size(); ++k) EXPECT_EQ(plant.parts[k].positions, same.parts[k].positions);
        for (const MeshPart& part : plant.parts) vertices += part.positions.size();
        for (const auto& level : plant.lower) {
          for (const MeshPart& part : level) vertices += part.positions.size();
        }
        names.push_back(plant.name);
      }
      if (piece.plants.size() > 1) {
        EXPECT_LE(vertices, budget);
      }
    });
    EXPECT_EQ(names.size(), scene.plants.size());
    if (budget == 1) {
      EXPECT_EQ(pieces, scene.plants.size());
    } else if (budget > 1'000'000) {
      EXPECT_EQ(pieces, 1u);
    }
  }
}

// The tool: the same arguments write the same picture, another moment
// another; bad values are refused with one line and exit 2.
TEST(WindSnapshot, TheToolDrawsTheMomentAsked) {
  exporttest::ScratchDir dir("wind-snapshot");
  // Mesa keeps what it allocates: the sanitizer build's leak check is off
  // for the tool that draws with it.
  const std::string tool = "ASAN_OPTIONS=detect_leaks=0 " + exporttest::ToolPath("garden_snapshot") +
                           " --textures '" + exporttest::RunFolder() + "' ";
  const auto run = [&](const std::string& args) { return exporttest::RunTool(tool + args, dir / "err.txt"); };
  ASSERT_EQ(run("--wind 1.5 --time 3 '" + dir / "a.png" + "'").exitCode, 0);
  ASSERT_EQ(run("--wind 1.5 --time 3 '" + dir / "b.png" + "'").exitCode, 0);
  ASSERT_EQ(run("--wind 1.5 --time 5.5 '" + dir / "c.png" + "'").exitCode, 0);
  const auto a = exporttest::ReadFile(dir / "a.png");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, exporttest::ReadFile(dir / "b.png"));
  EXPECT_NE(a, exporttest::ReadFile(dir / "c.png"));

  struct Bad {
    const char* args;
    const char* says;
  };
  for (const Bad& bad : {Bad{"--wind 3", "--wind"}, Bad{"--wind -1", "--wind"}, Bad{"--wind nan", "--wind"},
                         Bad{"--time -2", "--time"}, Bad{"--wind 1 --time inf", "--time"}}) {
    SCOPED_TRACE(bad.args);
    const exporttest::RunResult r = run(std::string(bad.args) + " '" + dir / "bad.png" + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(bad.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
  }
}

// ---- The baked loop ----

// `q` applied to `v`.
std::array<float, 3> Turned(const std::array<float, 4>& q, const std::array<float, 3>& v) {
  const std::array<float, 3> u{q[0], q[1], q[2]};
  const auto cross = [](const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return std::array<float, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  const auto t = cross(u, v);
  const std::array<float, 3> t2{2 * t[0], 2 * t[1], 2 * t[2]};
  const auto c = cross(u, t2);
  return {v[0] + q[3] * t2[0] + c[0], v[1] + q[3] * t2[1] + c[1], v[2] + q[3] * t2[2] + c[2]};
}

// The loop's end meets its start; a plant keeps its own turn and leans its
// top towards the wind by at most the documented angle; no strength, no
// lean.
TEST(WindLoop, LeansEachPlantTowardsTheWindAndLoops) {
  const WindPlace place{{3, 0, -2}, 70};
  const float half = 70 * std::numbers::pi_v<float> / 360;
  const std::array<float, 4> own{0, std::sin(half), 0, std::cos(half)};
  for (const GardenWind& wind : {kGale, GardenWind{.direction = 135, .strength = 1, .gustFrequency = 0.37f}}) {
    SCOPED_TRACE(wind.direction);
    const WindLoop loop = WindLeanLoop(wind, 4, place);
    ASSERT_EQ(loop.times.size(), loop.rotations.size());
    ASSERT_EQ(loop.times.size(), std::size_t(4 * kWindLoopKeysPerSecond) + 1);
    EXPECT_EQ(loop.times.front(), 0);
    EXPECT_EQ(loop.times.back(), 4);
    EXPECT_EQ(loop.rotations.front(), loop.rotations.back());
    const float theta = wind.direction * std::numbers::pi_v<float> / 180;
    const std::array<float, 3> d{std::cos(theta), 0, -std::sin(theta)};
    std::set<float> leans;
    for (const auto& q : loop.rotations) {
      // The plant's own +x still points where its turn puts it, up to the lean.
      const auto x = Turned(q, {1, 0, 0}), ownX = Turned(own, {1, 0, 0});
      EXPECT_NEAR(x[0], ownX[0], 0.2f);
      EXPECT_NEAR(x[2], ownX[2], 0.2f);
      const auto up = Turned(q, {0, 1, 0});
      const float toward = up[0] * d[0] + up[2] * d[2];
      EXPECT_GT(toward, 0);
      EXPECT_LE(std::asin(std::min(1.0f, toward)), kWindBend * wind.strength * 1.001f);
      EXPECT_NEAR(up[0] * d[2] - up[2] * d[0], 0, 1e-5f);  // nothing sideways
      leans.insert(toward);
    }
    EXPECT_GT(leans.size(), 4u);  // the gusts vary it
  }
  GardenWind still = kGale;
  still.strength = 0;
  for (const auto& q : WindLeanLoop(still, 2, place).rotations) {
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(q[i], own[i], 1e-6f);
  }
}

// ---- Export ----

TEST(WindExport, GltfCarriesTheAttributesAndTheWind) {
  exporttest::ScratchDir dir("wind-export");
  const std::string tool = exporttest::ToolPath("garden_export") + " --quiet --textures '" + exporttest::RunFolder() + "' ";
  const auto run = [&](const std::string& args) { return exporttest::RunTool(tool + args, dir / "err.txt"); };
  const std::string glb = dir / "wind.glb", compact = dir / "compact.glb", looped = dir / "loop.glb";
  ASSERT_EQ(run("--wind --lods '" + glb + "'").exitCode, 0);
  ASSERT_EQ(run("--wind --lods --compress '" + compact + "'").exitCode, 0);
  ASSERT_EQ(run("--wind --wind-loop 3 --lods '" + looped + "'").exitCode, 0);
  const std::vector<std::uint8_t> bytes = exporttest::ReadFile(glb);
  GlbJsonChunk chunk;
  ASSERT_EQ(FindGlbJsonChunk(bytes, bytes.size(), chunk), "");
  const nlohmann::json gltf = nlohmann::json::parse(bytes.begin() + static_cast<std::ptrdiff_t>(chunk.offset),
                                                    bytes.begin() + static_cast<std::ptrdiff_t>(chunk.offset + chunk.length));
  // The default wind rides in the garden it carries.
  const nlohmann::json& wind = gltf.at("asset").at("extras").at("garden").at("wind");
  EXPECT_EQ(wind.at("strength"), GardenWind{}.strength);
  std::size_t withWind = 0;
  for (const nlohmann::json& mesh : gltf.at("meshes")) {
    for (const nlohmann::json& prim : mesh.at("primitives")) {
      const nlohmann::json& attributes = prim.at("attributes");
      ASSERT_TRUE(attributes.contains(kWindPivotAttribute));
      ASSERT_TRUE(attributes.contains(kWindWeightsAttribute));
      const nlohmann::json& pivot = gltf.at("accessors").at(attributes.at(kWindPivotAttribute).get<std::size_t>());
      const nlohmann::json& weights = gltf.at("accessors").at(attributes.at(kWindWeightsAttribute).get<std::size_t>());
      const nlohmann::json& position = gltf.at("accessors").at(attributes.at("POSITION").get<std::size_t>());
      EXPECT_EQ(pivot.at("type"), "VEC3");
      EXPECT_EQ(weights.at("type"), "VEC4");
      EXPECT_EQ(weights.at("componentType"), 5126);
      EXPECT_EQ(pivot.at("count"), position.at("count"));
      EXPECT_EQ(weights.at("count"), position.at("count"));
      EXPECT_LT(weights.at("max").at(2).get<float>(), 1);  // the phase
      ++withWind;
    }
  }
  EXPECT_GT(withWind, 10u);

  std::string modules = std::string(GARDEN_BINARY_DIR) + "/npm/node_modules";
  if (const char* d = std::getenv("GLTF_VALIDATOR_DIR")) modules = d;
  if (std::system("node --version >/dev/null 2>&1") == 0 && std::filesystem::exists(modules + "/gltf-validator")) {
    for (const std::string& file : {glb, compact, looped}) {
      const std::string report = dir / "report.txt";
      const int status = std::system(("NODE_PATH='" + modules + "' node '" GARDEN_SOURCE_DIR
                                      "/tests/export/validate_gltf.js' '" + file + "' >'" + report + "' 2>&1")
                                         .c_str());
      EXPECT_EQ(status, 0) << file << "\n" << exporttest::ReadText(report);
    }
  }

  for (const char* bad : {"--wind x.obj", "--wind x.garden", "--wind-loop 2 x.glb", "--wind --wind-loop 0.1 x.glb",
                          "--wind --wind-loop 90 x.glb", "--wind --wind-loop nan x.glb", "--wind --wind-loop 2 x.html"}) {
    SCOPED_TRACE(bad);
    const exporttest::RunResult r = run(std::string(bad));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--wind"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }

  // The loop: one animation turning every plant's node at each level, the
  // ground left still, and a few kilobytes more than the file without it.
  const std::vector<std::uint8_t> loopBytes = exporttest::ReadFile(looped);
  ASSERT_EQ(FindGlbJsonChunk(loopBytes, loopBytes.size(), chunk), "");
  const nlohmann::json loop = nlohmann::json::parse(loopBytes.begin() + static_cast<std::ptrdiff_t>(chunk.offset),
                                                    loopBytes.begin() + static_cast<std::ptrdiff_t>(chunk.offset + chunk.length));
  ASSERT_EQ(loop.at("animations").size(), 1u);
  std::set<std::string> animated;
  for (const nlohmann::json& c : loop.at("animations")[0].at("channels")) {
    EXPECT_EQ(c.at("target").at("path"), "rotation");
    animated.insert(loop.at("nodes").at(c.at("target").at("node").get<std::size_t>()).at("name"));
  }
  EXPECT_EQ(animated.size(), 3 * DemoGarden().plants.size());
  EXPECT_FALSE(animated.contains(kGroundNode));
  EXPECT_LT(loopBytes.size(), bytes.size() + 20'000);
}

}  // namespace
