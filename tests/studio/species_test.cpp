// The studio's species: a plant's first edit gives it a species of the
// garden's own, parameters change the live plant and undo as one step,
// renames reach every plant, species files round-trip, and a species a
// file brings is copied rather than edited in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/species_file.h"
#include "export/staged_files.h"
#include "studio/species_edits.h"
#include "studio_fixture.h"

namespace {

using namespace studiotest;

class StudioSpecies : public StudioTest {
 protected:
  // The demo's fig (plant 1) with tilt `tilt`, through the panel's path.
  bool SetTilt(float tilt) {
    return studio->EditGarden([&](Garden& g) {
      const std::optional<std::string> name = OwnSpeciesFor(g, 1);
      OwnSpecies(g, *name)->parameters["branches.tilt"] = tilt;
    });
  }
  std::filesystem::path Folder() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("studio_species_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder);
    return folder;
  }
};

TEST_F(StudioSpecies, AParameterRegrowsThePlantAndUndoesAsOneStep) {
  const auto before = LivePlant(*studio, 1);
  studio->Settle();
  ASSERT_TRUE(SetTilt(60));
  ASSERT_TRUE(SetTilt(70));  // a slider's drag: several changes, one step
  studio->Settle();
  const Garden& g = studio->Settings().garden;
  EXPECT_EQ(g.plants[1].kind, "my-fig");
  ASSERT_EQ(g.species.size(), 1u);
  EXPECT_EQ(g.species[0].base, "fig");
  EXPECT_NE(LivePlant(*studio, 1)[0].positions, before[0].positions);
  // Every other plant keeps its lists' shape: only the fig changed.
  EXPECT_TRUE(studio->Undo());
  EXPECT_EQ(studio->Settings().garden, DemoGarden());
  EXPECT_EQ(LivePlant(*studio, 1)[0].positions, before[0].positions);
  EXPECT_TRUE(studio->Redo());
  EXPECT_EQ(studio->Settings().garden.species[0].parameters.at("branches.tilt"), 70);
}

TEST_F(StudioSpecies, RenamesReachEveryPlantAndRefuseTakenNames) {
  ASSERT_TRUE(SetTilt(50));
  ASSERT_TRUE(studio->EditGarden([](Garden& g) { SetPlantSpecies(g, 0, "my-fig"); }));  // the bush becomes one too
  std::string error;
  EXPECT_TRUE(studio->EditGarden([&](Garden& g) { error = RenameSpecies(g, "my-fig", "leaning fig"); }));
  EXPECT_EQ(error, "");
  const Garden& g = studio->Settings().garden;
  EXPECT_EQ(g.plants[0].kind, "leaning fig");
  EXPECT_EQ(g.plants[1].kind, "leaning fig");
  Garden copy = g;
  EXPECT_EQ(RenameSpecies(copy, "leaning fig", "pine"), "'pine' is taken");
  EXPECT_EQ(RenameSpecies(copy, "leaning fig", ""), "species[\"\"]: a species needs a name");
}

// Saved alone, a species derived from a species carries the whole
// derivation; opened into another garden it grows the same plant.
TEST_F(StudioSpecies, SpeciesFilesRoundTrip) {
  ASSERT_TRUE(SetTilt(55));
  ASSERT_TRUE(studio->EditGarden([](Garden& g) {
    g.species.push_back({.name = "droopy", .base = "my-fig", .parameters = {{"leaves.droop", 40}}});
    g.plants[1].kind = "droopy";
  }));
  const auto grown = LivePlant(*studio, 1);
  const std::string file = (Folder() / "droopy.species").string();
  ASSERT_EQ(studio->SaveSpecies("droopy", file), "");
  std::vector<Species> read;
  ASSERT_EQ(LoadSpeciesFile(file, read), "");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].base, "fig");
  EXPECT_EQ(read[0].parameters, (SpeciesParameters{{"branches.tilt", 55}, {"leaves.droop", 40}}));

  ASSERT_TRUE(studio->ShowDemoGarden());
  studio->Select(1);
  ASSERT_EQ(studio->OpenSpecies(file), "");
  EXPECT_EQ(studio->Settings().garden.plants[1].kind, "droopy");
  EXPECT_EQ(LivePlant(*studio, 1)[0].positions, grown[0].positions);
  // Opened again, it comes in under a fresh name.
  ASSERT_EQ(studio->OpenSpecies(file), "");
  EXPECT_EQ(studio->Settings().garden.plants[1].kind, "droopy-2");
  EXPECT_EQ(studio->OpenSpecies((Folder() / "none.species").string()),
            (Folder() / "none.species").string() + ": cannot read: No such file or directory");
}

TEST_F(StudioSpecies, AnIncludedSpeciesIsCopiedNotEditedInPlace) {
  Garden g = DemoGarden();
  g.includes.push_back({.path = "lib.species", .species = {{.name = "birch", .base = "fig"}}});
  g.plants[1].kind = "birch";
  ASSERT_TRUE(studio->Apply({.plant = kWholeGarden, .garden = g}));
  ASSERT_TRUE(studio->EditGarden([](Garden& garden) {
    const std::optional<std::string> name = OwnSpeciesFor(garden, 1);
    OwnSpecies(garden, *name)->parameters["trunk.height"] = 2;
  }));
  const Garden& now = studio->Settings().garden;
  EXPECT_EQ(now.plants[1].kind, "birch-2");
  EXPECT_EQ(now.species.at(0).base, "birch");
  EXPECT_EQ(now.includes, g.includes);
}

}  // namespace
