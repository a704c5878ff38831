// The studio's changes: what each kind rebuilds, what the figures say,
// which changes are refused and that a refused one leaves the garden, and
// that the GL objects stay flat over many rebuilds.
#include <malloc.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "garden/plant_kinds.h"
#include "garden/scatter.h"
#include "plants/detail.h"
#include "studio_fixture.h"

namespace {

using studiotest::LivePlant;
using studiotest::Positions;
using studiotest::StudioTest;

// The live garden's shown plants, its scatters' included, against the
// export tool's scene for the same settings, plant by plant.
void ExpectToolsGarden(const Studio& studio) {
  const GardenScene scene = studiotest::ToolScene(studio.Settings());
  std::size_t next = 0;
  const Garden& garden = studio.Grown().garden;
  for (std::size_t i = 0; i < garden.plants.size(); ++i) {
    if (!SceneShows(studio.Settings(), i)) continue;
    ASSERT_LT(next, scene.plants.size());
    EXPECT_EQ(scene.plants[next].name, PlantLabel(garden, i));
    EXPECT_EQ(Positions(LivePlant(studio, i)), Positions(scene.Level(scene.plants[next], 0))) << PlantLabel(garden, i);
    ++next;
  }
}

TEST_F(StudioTest, StartsWithTheDemosGarden) {
  const GardenFigures& f = studio->Figures();
  // The whole frame of garden_report: the ten plants and the ground.
  EXPECT_EQ(f.vertices, 478'788u);
  EXPECT_EQ(f.triangles, 441'448u);
  EXPECT_EQ(f.plants.size(), 10u);
  ExpectToolsGarden(*studio);
}

// The figures are read from the recorded lists without running them; here
// they are held to what running each list emits.
TEST_F(StudioTest, FiguresAreWhatTheListsDrawWhenRun) {
  const std::vector<std::pair<const char*, std::function<void(StudioSettings&)>>> cases = {
      {"the demo's garden", [](StudioSettings&) {}},
      {"another seed", [](StudioSettings& s) { s.garden.seed = 12345; }},
      {"level of detail 2", [](StudioSettings& s) { s.garden.lod = 2; }},
      {"other arguments",
       [](StudioSettings& s) {
         s.garden.plants[1].quality = 5;
         s.garden.plants[1].levels = 5;
         s.garden.plants[6].quality = 9;
         s.garden.plants[6].levels = -1;
         s.garden.plants[8].quality = 3;
         s.garden.plants[8].levels = 20;
       }},
      {"the mangrove alone", [](StudioSettings& s) { s.plant = 5; }},
  };
  for (const auto& [what, edit] : cases) {
    SCOPED_TRACE(what);
    StudioSettings s;
    edit(s);
    studio->Apply(s);
    ASSERT_EQ(studio->Settings(), s);
    const GardenFigures& f = studio->Figures();
    std::uint64_t vertices = f.ground.vertices, triangles = f.ground.triangles;
    for (std::size_t i = 0; i < f.plants.size(); ++i) {
      ExecuteCapturedList(studio->Grown().plants[i].list);
      std::uint64_t drawn = 0;
      for (const CapturedPrimitive& p : CapturedPrimitives()) drawn += TrianglesFor(p.mode, p.count);
      EXPECT_EQ(f.plants[i].vertices, CapturedVertexCount()) << f.plants[i].list;
      EXPECT_EQ(f.plants[i].triangles, drawn) << f.plants[i].list;
      EXPECT_EQ(f.plants[i].shown, SceneShows(s, i));
      if (f.plants[i].shown) {
        vertices += f.plants[i].vertices;
        triangles += f.plants[i].triangles;
      }
    }
    EXPECT_EQ(f.vertices, vertices);
    EXPECT_EQ(f.triangles, triangles);
    EXPECT_EQ(f.ground.triangles, 2u);
  }
}

// A garden whose scatters place many plants draws them as a forest, each
// at the level its size asks for: the budget then holds the garden's own
// plants, so a meadow whose lists would pass it is taken, and the frame
// draws its plants from buffers, not from their lists. A few scattered
// plants stay lists, as does a scene of one plant.
TEST_F(StudioTest, ManyScatteredPlantsAreDrawnAsAForest) {
  GardenScatter meadow;
  meadow.name = "meadow";
  meadow.area = ScatterRectangle{{0, 0}, {40, 40}, 0};
  meadow.kinds = {*NewScatterKind("grass")};
  meadow.count = static_cast<std::int32_t>(Studio::kForestPlants + 20);
  meadow.spacing = 0.5f;
  meadow.variants = 2;
  const std::uint64_t own = Studio::Load(studio->Figures(), studio->Settings());
  studio->SetTriangleBudget(own + 1000);
  ASSERT_TRUE(Change([&](StudioSettings& s) { s.garden.scatters = {meadow}; })) << studio->Message();
  EXPECT_TRUE(studio->DrawsForest());
  EXPECT_GT(studio->Figures().triangles, own + 1000);
  EXPECT_EQ(Studio::Load(studio->Figures(), studio->Settings()), own);

  // The frame: the meadow's plants from buffers, no list of theirs called.
  std::set<GLuint> meadowLists;
  const std::size_t first = studio->Settings().garden.plants.size();
  for (std::size_t i = first; i < studio->Grown().plants.size(); ++i) {
    meadowLists.insert(studio->Grown().plants[i].list);
  }
  SetCaptureLogging(true);
  ClearCaptureLog();
  studio->Draw(800, 600);
  std::size_t buffered = 0, listed = 0;
  for (const CapturedCall& c : CaptureLog()) {
    buffered += std::string(c.name) == "glDrawElements";
    listed += std::string(c.name) == "glCallList" && c.list == 0 && meadowLists.count(static_cast<GLuint>(c.arg(0)));
  }
  SetCaptureLogging(false);
  ClearCaptureLog();
  EXPECT_GT(buffered, 0u);
  EXPECT_EQ(listed, 0u);

  // Fewer plants, or one plant on show: lists again (counted in full, which
  // this budget would refuse).
  ASSERT_FALSE(Change([](StudioSettings& s) { s.garden.scatters[0].count = 40; }));
  studio->SetTriangleBudget(Studio::kDefaultTriangleBudget);
  ASSERT_TRUE(Change([](StudioSettings& s) { s.garden.scatters[0].count = 40; }));
  EXPECT_FALSE(studio->DrawsForest());
  ASSERT_TRUE(Change([](StudioSettings& s) {
    s.garden.scatters[0].count = static_cast<std::int32_t>(Studio::kForestPlants + 20);
  }));
  EXPECT_TRUE(studio->DrawsForest());
  ASSERT_TRUE(Change([](StudioSettings& s) { s.plant = 0; }));
  EXPECT_FALSE(studio->DrawsForest());
}

// The wind: with a strength, the garden's own plants are drawn from their
// meshes moved to the wind's time (none of their lists called), which runs
// on unless paused; strength 0, no wind, or one plant on show draw the
// still lists. Moving a plant while it sways keeps its meshes.
TEST_F(StudioTest, TheWindSwaysTheGardensOwnPlants) {
  EXPECT_FALSE(studio->Windy());
  ASSERT_TRUE(Change([](StudioSettings& s) { s.garden.wind = GardenWind{}; }));
  ASSERT_TRUE(studio->Windy()) << studio->Message();
  std::set<GLuint> own;
  for (const GrownPlant& p : studio->Grown().plants) own.insert(p.list);
  const auto frame = [&] {
    SetCaptureLogging(true);
    ClearCaptureLog();
    studio->Draw(800, 600);
    std::size_t arrays = 0, lists = 0;
    for (const CapturedCall& c : CaptureLog()) {
      arrays += std::string(c.name) == "glDrawElements";
      lists += std::string(c.name) == "glCallList" && c.list == 0 && own.count(static_cast<GLuint>(c.arg(0)));
    }
    SetCaptureLogging(false);
    ClearCaptureLog();
    return std::pair{arrays, lists};
  };
  const auto [arrays, lists] = frame();
  EXPECT_GT(arrays, 0u);
  EXPECT_EQ(lists, 0u);

  EXPECT_TRUE(studio->AdvanceWind(0.5));
  EXPECT_FLOAT_EQ(studio->WindTime(), 0.5f);
  studio->SetWindRunning(false);
  EXPECT_FALSE(studio->AdvanceWind(0.5));
  EXPECT_FLOAT_EQ(studio->WindTime(), 0.5f);
  studio->SetWindRunning(true);

  const int regrowths = studio->Regrowths();
  ASSERT_TRUE(Change([](StudioSettings& s) { s.garden.plants[0].position[0] += 1; }));
  EXPECT_TRUE(studio->Windy());
  EXPECT_EQ(studio->Regrowths(), regrowths);

  const struct {
    const char* what;
    std::function<void(StudioSettings&)> edit;
    bool windy;
  } steps[] = {
      {"strength 0", [](StudioSettings& s) { s.garden.wind->strength = 0; }, false},
      {"a gale", [](StudioSettings& s) { s.garden.wind->strength = 2; }, true},
      {"one plant on show", [](StudioSettings& s) { s.plant = 2; }, false},
      {"the whole garden again", [](StudioSettings& s) { s.plant = kWholeGarden; }, true},
      {"no wind", [](StudioSettings& s) { s.garden.wind.reset(); }, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(Change(step.edit));
    EXPECT_EQ(studio->Windy(), step.windy);
    if (!step.windy) {
      own.clear();
      for (const GrownPlant& p : studio->Grown().plants) own.insert(p.list);
      EXPECT_EQ(frame().first, 0u);
    }
  }
}

// A script of changes from the demo's garden; after each, the garden on
// show is the export tool's for the same settings.
TEST_F(StudioTest, EachKindOfChangeRebuildsWhatItShould) {
  struct Step {
    const char* what;
    std::function<void(StudioSettings&)> edit;
    bool regrows;  // plants grown again from the first draw
  };
  GardenScatter reeds;
  reeds.area = ScatterRectangle{{0, 0}, {12, 12}, 0};
  reeds.kinds = {*NewScatterKind("grass"), *NewScatterKind("cane")};
  reeds.kinds[1].levels = 3;
  reeds.count = 30;
  reeds.spacing = 1;
  reeds.variants = 2;
  const std::vector<Step> steps = {
      {"a scatter", [&](StudioSettings& s) { s.garden.scatters = {reeds}; }, true},
      {"a plant moved among the scattered ones", [](StudioSettings& s) { s.garden.plants[0].position = {1, 0, -6}; },
       false},
      {"the scatter's seed", [](StudioSettings& s) { s.garden.scatters[0].seed = 4; }, true},
      {"the scene, to the last plant", [](StudioSettings& s) { s.plant = 9; }, false},
      {"its quality, grown without the scatter", [](StudioSettings& s) { s.garden.plants[9].quality = 5; }, true},
      {"the scene, back to the garden and its scatter", [](StudioSettings& s) { s.plant = kWholeGarden; }, true},
      {"the seed", [](StudioSettings& s) { s.garden.seed = 7; }, true},
      {"one plant's levels", [](StudioSettings& s) { s.garden.plants[1].levels = 3; }, true},
      {"one plant's quality", [](StudioSettings& s) { s.garden.plants[9].quality = 20; }, true},
      {"the level of detail alone", [](StudioSettings& s) { s.garden.lod = 1; }, false},
      {"the scene, to one plant", [](StudioSettings& s) { s.plant = 3; }, false},
      {"a plant the scene does not need", [](StudioSettings& s) { s.garden.plants[5].quality = 5; }, false},
      {"a plant the scene needs", [](StudioSettings& s) { s.garden.plants[2].levels = 9; }, true},
      {"the scene, back to the garden", [](StudioSettings& s) { s.plant = kWholeGarden; }, true},
      {"the level of detail back to 0", [](StudioSettings& s) { s.garden.lod = 0; }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int regrowths = studio->Regrowths();
    std::vector<GLuint> ids;
    for (const GrownPlant& p : studio->Grown().plants) ids.push_back(p.list);
    ASSERT_TRUE(Change(step.edit));
    EXPECT_EQ(studio->Regrowths() - regrowths, step.regrows ? 1 : 0);
    if (!step.regrows) {
      for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(studio->Grown().plants[i].list, ids[i]);
    }
    EXPECT_EQ(RecordedDetailLevel(), studio->Settings().garden.lod);
    // What the scene draws is the garden on show, its scatters expanded.
    EXPECT_EQ(studio->Grown().garden, ExpandScatters(studio->Settings().garden).garden);
    ExpectToolsGarden(*studio);
  }
  // The demo garden button: the catalogue's garden again.
  ASSERT_TRUE(studio->ShowDemoGarden());
  EXPECT_EQ(studio->Settings(), StudioSettings{});
  EXPECT_EQ(studio->Figures().triangles, 441'448u);
  ExpectToolsGarden(*studio);
  EXPECT_FALSE(studio->ShowDemoGarden()) << "no change, nothing to do";
}

TEST_F(StudioTest, RefusedChangesLeaveTheGarden) {
  studio->SetTriangleBudget(500'000);  // the demo's garden draws 441,448
  ASSERT_TRUE(Change([](StudioSettings& s) { s.garden.seed = 3; }));
  struct Case {
    const char* what;
    std::function<void(StudioSettings&)> edit;
    const char* message;  // what the refusal says
  };
  const std::vector<Case> cases = {
      {"over the budget", [](StudioSettings& s) { s.garden.plants[1].levels = 5; }, "over the budget of 500,000"},
      {"quality 0", [](StudioSettings& s) { s.garden.plants[0].quality = 0; }, "plants[0].quality: 0 is below 1"},
      {"quality 65", [](StudioSettings& s) { s.garden.plants[3].quality = 65; }, "plants[3].quality: 65 is above 64"},
      {"levels 8", [](StudioSettings& s) { s.garden.plants[4].levels = 8; }, "plants[4].levels: 8 is above 7"},
      {"levels 41", [](StudioSettings& s) { s.garden.plants[9].levels = 41; }, "plants[9].levels: 41 is above 40"},
      {"levels for the grass", [](StudioSettings& s) { s.garden.plants[6].levels = 2; }, "plants[6].levels: a grass has no levels"},
      {"level of detail 3", [](StudioSettings& s) { s.garden.lod = 3; }, "lod: 3 is above 2"},
      {"no such plant", [](StudioSettings& s) { s.plant = 10; }, "no plant 10"},
  };
  const StudioSettings before = studio->Settings();
  const std::uint64_t triangles = studio->Figures().triangles;
  const int regrowths = studio->Regrowths();
  const std::size_t lists = CapturedListCount();
  std::vector<std::vector<float>> plants;
  for (std::size_t i = 0; i < studio->Settings().garden.plants.size(); ++i) plants.push_back(Positions(LivePlant(*studio, i)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Change(c.edit));
    EXPECT_EQ(studio->Message().rfind("refused: ", 0), 0u) << studio->Message();
    EXPECT_NE(studio->Message().find(c.message), std::string::npos) << studio->Message();
    EXPECT_EQ(studio->Settings(), before);
    EXPECT_EQ(studio->Figures().triangles, triangles);
    EXPECT_EQ(studio->Regrowths(), regrowths);
    EXPECT_EQ(CapturedListCount(), lists);
    for (std::size_t i = 0; i < studio->Settings().garden.plants.size(); ++i) EXPECT_EQ(Positions(LivePlant(*studio, i)), plants[i]);
  }
  // The next change that fits is built, and clears the message.
  EXPECT_TRUE(Change([](StudioSettings& s) { s.garden.lod = 2; }));
  EXPECT_EQ(studio->Message(), "");
}

// The largest garden the ranges allow would draw billions of triangles: it
// is measured from the lists in moments and refused, never built or drawn.
TEST_F(StudioTest, TheLargestGardenIsRefusedAtOnce) {
  StudioSettings huge;
  for (GardenPlant& p : huge.garden.plants) {
    const PlantKind* kind = FindPlantKind(p.kind);
    p.quality = kMaxQuality;
    p.levels = kind->HasLevels() ? kind->maxLevels : -1;
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(studio->Apply(huge));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 30.0);
  EXPECT_NE(studio->Message().find("over the budget of 20,000,000"), std::string::npos) << studio->Message();
  EXPECT_EQ(studio->Figures().triangles, 441'448u);
}

TEST_F(StudioTest, ListsTexturesAndMemoryStayFlatOverRepeatedRebuilds) {
#ifdef __SANITIZE_ADDRESS__
  constexpr int kRebuilds = 100;  // unoptimised and instrumented
#else
  constexpr int kRebuilds = 1000;
#endif
  const std::size_t textures = CapturedTextureCount();
  EXPECT_EQ(textures, 16u);  // the garden's 15 and the fixture's other one
  std::size_t heapAtWarm = 0;
  for (int i = 1; i <= kRebuilds; ++i) {
    // Every step grows the plants again: seeds, arguments and levels change.
    ASSERT_TRUE(Change([i](StudioSettings& s) {
      s.garden.seed = i % 5;
      s.garden.plants[1].quality = 8 + i % 7;
      s.garden.lod = i % 3;
    }));
    ASSERT_EQ(CapturedListCount(), studio->Figures().lists) << "rebuild " << i;
    ASSERT_EQ(CapturedTextureCount(), textures) << "rebuild " << i;
    if (i == kRebuilds / 10) heapAtWarm = mallinfo2().uordblks;
  }
  EXPECT_EQ(studio->Regrowths(), kRebuilds);
  const std::size_t heap = mallinfo2().uordblks;
  EXPECT_LT(heap, heapAtWarm + 4u * 1024 * 1024) << "heap in use grew from " << heapAtWarm << " to " << heap;
}

}  // namespace

namespace {

using studiotest::StudioTest;

// Over the budget, a change that lowers the load is taken and one that
// raises it is refused.
TEST_F(StudioTest, OverTheBudgetOnlyLighterChangesAreTaken) {
  studio->SetTriangleBudget(100'000);  // the demo's garden draws 441,448
  EXPECT_TRUE(Change([](StudioSettings& s) { s.garden.plants[1].levels = 2; })) << studio->Message();
  EXPECT_LT(studio->Figures().triangles, 441'448u);
  const std::uint64_t now = studio->Figures().triangles;
  EXPECT_FALSE(Change([](StudioSettings& s) { s.garden.plants[1].levels = 3; }));
  EXPECT_NE(studio->Message().find("over the budget"), std::string::npos) << studio->Message();
  EXPECT_EQ(studio->Figures().triangles, now);
}

}  // namespace
