// The garden as meshes: what the export holds against what the GL capture
// emits when the frame draws the garden the demo builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/frame.h"
#include "app/setup.h"
#include "document/garden_file.h"
#include "export/folders.h"
#include "export/scene.h"
#include "export/tool_options.h"
#include "plants/detail.h"
#include "platform/headless.h"
#include "render/glcapture.h"
#include "render/glstate.h"
#include "render/random.h"
#include "garden_fixture.h"
#include "shared_garden.h"
#include "test_files.h"
#include "textures/bmp_texture.h"
#include "textures/tga_texture.h"

namespace {

using exporttest::RunFolder;

struct Box {
  std::array<double, 3> lo{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::infinity()};
  std::array<double, 3> hi{-lo[0], -lo[1], -lo[2]};
  void Add(double x, double y, double z) {
    const double c[3] = {x, y, z};
    for (std::size_t i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], c[i]);
      hi[i] = std::max(hi[i], c[i]);
    }
  }
};

struct Emitted {
  std::uint64_t vertices = 0;
  std::uint64_t triangles = 0;
  std::uint64_t zeroArea = 0;  // drawn (the frame) or left out (the export)
  Box box;
};

void ExpectSameBox(const Box& a, const Box& b) {
  for (std::size_t i = 0; i < 3; ++i) {
    const double tol = 1e-4 * std::max(1.0, b.hi[i] - b.lo[i]);
    EXPECT_NEAR(a.lo[i], b.lo[i], tol) << "axis " << i;
    EXPECT_NEAR(a.hi[i], b.hi[i], tol) << "axis " << i;
  }
}

// What one exported plant holds, placed in the garden.
Emitted Exported(const PlantMesh& plant) {
  Emitted e;
  for (const MeshPart& part : plant.parts) {
    e.vertices += part.positions.size();
    e.triangles += part.indices.size() / 3;
    e.zeroArea += part.dropped;
    for (const auto& p : part.positions) {
      e.box.Add(double(p[0]) * plant.scale + plant.translation[0], double(p[1]) * plant.scale + plant.translation[1],
                double(p[2]) * plant.scale + plant.translation[2]);
    }
  }
  return e;
}

// The garden built the way the demo builds it (the random stream never
// seeded by hand), recorded by the capture.
void BuildDemoGarden() {
  UseHeadlessPlatform(800, 600);
  InstallGLCapture();
  SetCaptureLogging(false);
  SetCaptureGeometry(false);
  ResetGardenState();
  Width = 800;
  Height = 600;
  SetUpGardenGL();
  ASSERT_EQ(InFolder(RunFolder(), OpenGL_CreateList), "");
  SetCaptureGeometry(true);
}

// Draws the frame's garden with only `keep` built, and measures what it
// emits after the ground's primitives.
Emitted FrameOfOnePlant(std::size_t keep) {
  std::vector<GLuint> saved;
  for (const GardenPlant& p : DemoGarden().plants) saved.push_back(*DemoPlantList(p.name));
  ResetDemoPlantLists();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  ClearCapturedGeometry();
  DrawGarden();
  const std::size_t ground = CapturedPrimitives().size();

  *DemoPlantList(DemoGarden().plants[keep].name) = saved[keep];
  glLoadIdentity();
  ClearCapturedGeometry();
  DrawGarden();
  Emitted e;
  const auto& prims = CapturedPrimitives();
  for (std::size_t i = ground; i < prims.size(); ++i) {
    const std::uint64_t t = TrianglesFor(prims[i].mode, prims[i].count);
    if (t == 0) continue;
    e.triangles += t;
    e.vertices += prims[i].count;
    for (std::size_t v = prims[i].first; v < prims[i].first + prims[i].count; ++v) {
      const CapturedVertex& cv = CapturedVertices()[v];
      e.box.Add(cv.x, cv.y, cv.z);
    }
  }
  e.zeroArea = CapturedZeroAreaTriangles();
  for (std::size_t i = 0; i < saved.size(); ++i) *DemoPlantList(DemoGarden().plants[i].name) = saved[i];
  return e;
}

GardenScene Scene(const SceneRequest& request) { return exporttest::BuildScene(request); }

using exporttest::DefaultGarden;

TEST(ExportScene, PlantsMatchWhatTheFrameDrawsOfTheDemosGarden) {
  const GardenScene& scene = DefaultGarden();
  ASSERT_EQ(scene.plants.size(), DemoGarden().plants.size() + 1);
  BuildDemoGarden();
  for (std::size_t i = 0; i < DemoGarden().plants.size(); ++i) {
    SCOPED_TRACE(DemoGarden().plants[i].name);
    EXPECT_EQ(scene.plants[i].name, DemoGarden().plants[i].name);
    const Emitted frame = FrameOfOnePlant(i);
    const Emitted exported = Exported(scene.plants[i]);
    ASSERT_GT(frame.triangles, 0u);
    // Every triangle the frame draws, but those of no area, which the
    // export counts as it leaves them out (with the vertices only they use).
    EXPECT_EQ(exported.triangles + exported.zeroArea, frame.triangles);
    // The frame's corners are placed in the garden, the file's in the plant's
    // own frame: rounding may tip a few nearly flat triangles either way.
    EXPECT_NEAR(static_cast<double>(exported.zeroArea), static_cast<double>(frame.zeroArea),
                2 + 0.01 * static_cast<double>(frame.zeroArea));
    EXPECT_LE(exported.vertices, frame.vertices);
    ExpectSameBox(exported.box, frame.box);
    for (const MeshPart& part : scene.plants[i].parts) {
      std::vector<bool> used(part.positions.size(), false);
      for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const auto a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        EXPECT_FALSE(ZeroAreaTriangle(part.positions[a], part.positions[b], part.positions[c])) << "triangle " << t / 3;
        used[a] = used[b] = used[c] = true;
      }
      EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "vertices no triangle uses";
      for (const auto& n : part.normals) EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1.0, 1e-6);
    }
  }
  // The demo's garden has such triangles (cone tips, closed rings): the
  // check above is not empty.
  std::uint64_t dropped = 0;
  for (const PlantMesh& p : scene.plants) {
    for (const MeshPart& part : p.parts) dropped += part.dropped;
  }
  EXPECT_GT(dropped, 10000u);
  // The last node is the ground square the frame draws under the plants.
  const PlantMesh& ground = scene.plants.back();
  EXPECT_EQ(ground.name, kGroundNode);
  const Emitted exported = Exported(ground);
  EXPECT_EQ(exported.triangles, 2u);
  Box square;
  square.Add(-7, 0, -7);
  square.Add(7, 0, 7);
  ExpectSameBox(exported.box, square);
}

std::vector<float> AllPositions(const GardenScene& scene) {
  std::vector<float> out;
  for (const PlantMesh& p : scene.plants) {
    for (const MeshPart& part : p.parts) {
      for (const auto& v : part.positions) out.insert(out.end(), v.begin(), v.end());
    }
  }
  return out;
}

TEST(ExportScene, SeedGrowsAnotherGardenAndTheSameOneAgain) {
  SceneRequest seeded;
  seeded.garden.seed = 7;
  const GardenScene a = Scene(seeded);
  const GardenScene b = Scene(seeded);
  EXPECT_EQ(AllPositions(a), AllPositions(b));
  EXPECT_NE(AllPositions(a), AllPositions(DefaultGarden()));
  // Every plant that draws random numbers is different, not just the first.
  ASSERT_EQ(a.plants.size(), DefaultGarden().plants.size());
  int differing = 0;
  for (std::size_t i = 0; i < a.plants.size(); ++i) {
    GardenScene one, other;
    one.plants = {a.plants[i]};
    other.plants = {DefaultGarden().plants[i]};
    if (AllPositions(one) != AllPositions(other)) ++differing;
  }
  EXPECT_GE(differing, 9);
}

TEST(ExportScene, OnePlantIsTheGardensPlantAtTheOrigin) {
  for (const char* name : {"Cespuglio", "Mangrovia", "Canna[2]"}) {
    SCOPED_TRACE(name);
    SceneRequest r;
    r.plant = name;
    const GardenScene one = Scene(r);
    ASSERT_EQ(one.plants.size(), 1u);
    EXPECT_EQ(one.plants[0].translation, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(one.plants[0].scale, 1.0f);
    const auto& whole = *std::find_if(DefaultGarden().plants.begin(), DefaultGarden().plants.end(),
                                      [&](const PlantMesh& p) { return p.name == name; });
    GardenScene a, b;
    a.plants = {one.plants[0]};
    b.plants = {whole};
    EXPECT_EQ(AllPositions(a), AllPositions(b));
  }
}

// Plants with the same kind, arguments and seed of their own are meshed
// once: the later ones name the first and hold nothing, at every level, and
// have exactly the meshes the plant grows alone. Anything else keeps its
// own meshes.
TEST(ExportScene, PlantsOfOneShapeShareTheirMeshes) {
  SceneRequest request;
  request.garden = exporttest::SharedShapesGarden();
  request.allLevels = true;
  const GardenScene scene = Scene(request);
  ASSERT_EQ(scene.plants.size(), 8u);
  const std::vector<std::size_t> expected = {kOwnMeshes, kOwnMeshes, 0, 0, kOwnMeshes, kOwnMeshes, kOwnMeshes,
                                             kOwnMeshes};
  for (std::size_t i = 0; i < scene.plants.size(); ++i) {
    SCOPED_TRACE(scene.plants[i].name);
    const PlantMesh& plant = scene.plants[i];
    EXPECT_EQ(plant.sameAs, expected[i]);
    if (plant.sameAs != kOwnMeshes) {
      EXPECT_TRUE(plant.parts.empty());
      EXPECT_TRUE(plant.lower.empty());
    }
  }
  for (std::size_t i : {2u, 3u}) {
    SCOPED_TRACE(scene.plants[i].name);
    SceneRequest alone = request;
    alone.plant = scene.plants[i].name;
    const GardenScene one = Scene(alone);
    for (std::size_t level = 0; level < kDetailLevels; ++level) {
      const std::vector<MeshPart>& shared = scene.Level(scene.plants[i], level);
      const std::vector<MeshPart>& own = one.Level(one.plants[0], level);
      ASSERT_EQ(shared.size(), own.size());
      for (std::size_t k = 0; k < own.size(); ++k) {
        EXPECT_EQ(shared[k].positions, own[k].positions) << "level " << level;
        EXPECT_EQ(shared[k].indices, own[k].indices) << "level " << level;
      }
    }
  }
  // The totals count every plant, as the garden draws them.
  std::uint64_t triangles = 0;
  for (const PlantMesh& plant : scene.plants) {
    for (const MeshPart& part : scene.Level(plant, 0)) triangles += part.indices.size() / 3;
  }
  EXPECT_EQ(SceneTriangleCount(scene), triangles);
  EXPECT_GT(triangles, 0u);
}

// A scatter's plant is found by its name and grown alone, with the meshes
// it has in the whole forest.
TEST(ExportScene, AScattersPlantAloneIsThePlantOfTheForest) {
  SceneRequest request;
  ASSERT_EQ(LoadGardenFile(GARDEN_SOURCE_DIR "/gardens/forest-1000.garden", request.garden), "");
  const GardenScene forest = Scene(request);
  for (const char* name : {"palm 0 (forest)", "grass 2 (forest)", "palm 91 (forest)"}) {
    SCOPED_TRACE(name);
    const auto in = std::find_if(forest.plants.begin(), forest.plants.end(),
                                 [&](const PlantMesh& p) { return p.name == name; });
    ASSERT_NE(in, forest.plants.end());
    SceneRequest alone = request;
    alone.plant = name;
    const GardenScene one = Scene(alone);
    ASSERT_EQ(one.plants.size(), 1u);
    EXPECT_EQ(one.plants[0].name, name);
    const std::vector<MeshPart>& a = one.plants[0].parts;
    const std::vector<MeshPart>& b = forest.Level(*in, 0);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k].positions, b[k].positions);
  }
}

TEST(ExportScene, QualityAndLevelsRebuildOnePlant) {
  struct Case {
    const char* plant;
    std::int32_t quality, levels;  // 0: leave as the catalogue has it
    int compare;                   // -1 fewer triangles than the garden's plant, 0 same plant
  };
  const std::vector<Case> cases = {
      {"Fico", 12, 4, 0},  {"Cespuglio", 12, 4, 0}, {"Palma1", 12, 4, 0},   {"Pino", 12, 4, 0},
      {"Dracena", 12, 4, 0}, {"Mangrovia", 12, 4, 0}, {"Erba", 6, 0, 0},     {"Canna[1]", 8, 10, 0},
      {"Fico", 0, 2, -1},  {"Canna[0]", 0, 3, -1},  {"Cespuglio", 5, 0, -1}, {"Erba", 3, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plant) + " quality " + std::to_string(c.quality) + " levels " + std::to_string(c.levels));
    SceneRequest r;
    r.plant = c.plant;
    GardenPlant& plant = r.garden.plants[*FindPlant(r.garden, c.plant)];
    if (c.quality) plant.quality = c.quality;
    if (c.levels) plant.levels = c.levels;
    const GardenScene one = Scene(r);
    ASSERT_EQ(one.plants.size(), 1u);
    const auto& whole = *std::find_if(DefaultGarden().plants.begin(), DefaultGarden().plants.end(),
                                      [&](const PlantMesh& p) { return p.name == c.plant; });
    GardenScene a, b;
    a.plants = {one.plants[0]};
    b.plants = {whole};
    if (c.compare == 0) {
      EXPECT_EQ(AllPositions(a), AllPositions(b));
    } else {
      EXPECT_LT(SceneTriangleCount(a), SceneTriangleCount(b));
      EXPECT_GT(SceneTriangleCount(a), 0u);
    }
  }
}

// The tools' garden options: a plant of the garden by its name, its
// arguments within its kind's ranges, checked before anything is built.
TEST(ExportScene, GardenOptionsAreCheckedBeforeAnythingIsBuilt) {
  struct Case {
    const char* plant;
    std::optional<std::int32_t> quality, levels;
    const char* error;  // expected start of the message; "" = accepted
  };
  const std::vector<Case> cases = {
      {"", {}, {}, ""},
      {"Canna[0]", 1, 40, ""},
      {"Fico", 64, 0, ""},
      {"", 5, {}, "--quality and --levels need --plant"},
      {"", {}, 2, "--quality and --levels need --plant"},
      {"Quercia", {}, {}, "--plant: no plant 'Quercia' in the garden (Cespuglio, Fico, Palma1, Pino, Dracena, Mangrovia, Erba, Canna[0], Canna[1], Canna[2])"},
      {"fico", {}, {}, "--plant: no plant 'fico'"},
      {"Canna[3]", {}, {}, "--plant: no plant 'Canna[3]'"},
      {"Erba", {}, 2, "--levels: Erba (a grass) has no levels"},
      {"Fico", 0, {}, "--quality: 0 is below 1"},
      {"Fico", 65, {}, "--quality: 65 is above 64"},
      {"Fico", {}, -1, "--levels: -1 is below 0"},
      {"Cespuglio", {}, 8, "--levels: 8 is above 7"},
      {"Palma1", {}, 41, "--levels: 41 is above 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plant);
    GardenOptions o;
    o.plant = c.plant;
    o.quality = c.quality;
    o.levels = c.levels;
    Garden garden;
    const std::string error = ResolveGarden(o, garden);
    if (*c.error == 0) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

// A scene request holds its garden to the validator and its plant to the
// garden.
TEST(ExportScene, RequestsAreCheckedBeforeAnythingIsBuilt) {
  SceneRequest bad;
  bad.garden.plants[2].levels = 41;
  EXPECT_EQ(CheckSceneRequest(bad), "plants[2].levels: 41 is above 40");
  SceneRequest unknown;
  unknown.plant = "Quercia";
  EXPECT_EQ(CheckSceneRequest(unknown).rfind("no plant 'Quercia' in the garden", 0), 0u);
  SceneRequest both;
  both.garden.lod = 1;
  both.allLevels = true;
  EXPECT_NE(CheckSceneRequest(both), "");
}

TEST(ExportScene, MissingTexturesAreAnErrorNotAWhiteGarden) {
  exporttest::ScratchDir empty("no-textures");
  struct Case {
    std::string dir;
    const char* contains;
  };
  const std::vector<Case> cases = {
      {empty.path.string(), "texture"},
      {empty / "absent", "not found"},
  };
  for (const Case& c : cases) {
    SceneRequest r;
    r.textureDir = c.dir;
    GardenScene scene;
    const std::string error = BuildGardenScene(r, scene);
    EXPECT_NE(error.find(c.contains), std::string::npos) << error;
  }
}

TEST(ExportScene, MaterialsFollowTheStateGLDrewWith) {
  const GardenScene& scene = DefaultGarden();
  for (const PlantMesh& plant : scene.plants) {
    SCOPED_TRACE(plant.name);
    if (plant.name == kGroundNode) {
      // The ground is one textured square, lit on both sides, not cut out.
      ASSERT_EQ(plant.parts.size(), 1u);
      EXPECT_FALSE(plant.parts[0].material.alphaTest);
      EXPECT_TRUE(plant.parts[0].material.twoSide);
      continue;
    }
    bool cutout = false, bark = false;
    for (const MeshPart& part : plant.parts) {
      const SceneMaterial& m = part.material;
      EXPECT_NE(m.texture, 0u);
      if (m.alphaTest) {
        cutout = true;
        EXPECT_EQ(m.alphaCutoff, 0.4f);
        EXPECT_TRUE(m.twoSide);  // leaves and grass are lit on both sides
      } else {
        bark = true;
        EXPECT_FALSE(m.twoSide);
      }
      for (const auto& n : part.normals) {
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5f);
      }
    }
    EXPECT_TRUE(cutout);
    EXPECT_EQ(bark, plant.name != "Erba");  // grass is all cut-out tufts
  }
  // Cut-out textures carry the alpha that cuts them.
  for (const SceneTexture& t : scene.textures) {
    SCOPED_TRACE(t.label);
    EXPECT_GT(t.image.width, 0);
    EXPECT_EQ(t.hasAlpha, t.label.rfind("tga", 0) == 0);
  }
}

// One primitive of each kind laid out so that GL sees every triangle
// counter-clockwise from +z: the export keeps that orientation. Triangles
// of no area are left out and counted, with the vertices only they use.
TEST(ExportScene, TrianglesKeepGLsFrontFaceForEveryKindOfPrimitive) {
  struct Case {
    const char* what;
    GLenum mode;
    std::vector<std::array<float, 2>> xy;
    std::size_t triangles;
    std::size_t dropped = 0;
  };
  const std::vector<Case> cases = {
      {"triangles", GL_TRIANGLES, {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {3, 0}, {2, 1}, {9, 9}}, 2},
      {"strip", GL_TRIANGLE_STRIP, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}, 4},
      {"fan", GL_TRIANGLE_FAN, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}}, 3},
      {"polygon", GL_POLYGON, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2},
      {"quads", GL_QUADS, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {7, 7}}, 4},
      {"quad strip", GL_QUAD_STRIP, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {5, 5}}, 4},
      {"short strip", GL_TRIANGLE_STRIP, {{0, 0}, {1, 0}}, 0},
      {"lines", GL_LINES, {{0, 0}, {1, 0}}, 0},
      {"strip with a repeated corner", GL_TRIANGLE_STRIP, {{0, 0}, {1, 0}, {1, 0}, {1, 1}}, 0, 2},
      {"fan closing on its tip", GL_TRIANGLE_FAN, {{0, 0}, {1, 0}, {1, 1}, {1, 1}}, 1, 1},
      {"three corners on a line", GL_TRIANGLES, {{0, 0}, {1, 0}, {3, 0}, {0, 0}, {1, 0}, {0, 1}}, 1, 1},
      {"thin but not flat", GL_TRIANGLES, {{0, 0}, {1, 0}, {0.5f, 0.001f}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallGLCapture();
    glBegin(c.mode);
    for (const auto& p : c.xy) glVertex3f(p[0], p[1], 0);
    glEnd();
    PlantMesh mesh;
    AppendCapturedTriangles(mesh.parts, 0, CapturedPrimitives().size());
    EXPECT_EQ(CapturedZeroAreaTriangles(), c.dropped);
    std::size_t triangles = 0, dropped = 0;
    for (const MeshPart& part : mesh.parts) {
      ASSERT_EQ(part.indices.size() % 3, 0u);
      dropped += part.dropped;
      std::set<std::uint32_t> used(part.indices.begin(), part.indices.end());
      EXPECT_EQ(used.size(), part.positions.size()) << "every vertex kept is used";
      for (std::size_t i = 0; i < part.indices.size(); i += 3) {
        const auto& a = part.positions.at(part.indices[i]);
        const auto& b = part.positions.at(part.indices[i + 1]);
        const auto& d = part.positions.at(part.indices[i + 2]);
        const float z = (b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]);
        EXPECT_GT(z, 0) << "triangle " << i / 3;
        ++triangles;
      }
    }
    EXPECT_EQ(triangles, c.triangles);
    EXPECT_EQ(dropped, c.dropped);
    EXPECT_EQ(triangles + dropped, TrianglesFor(c.mode, c.xy.size()));
  }
}

}  // namespace
