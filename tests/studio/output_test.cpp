// What the studio writes: its export is the export tool's, byte for byte,
// for the same scene, in the window's thread or in the background; bad
// outputs are errors that leave nothing behind; a cancelled background
// export leaves the file it would have replaced; the garden on show is
// untouched by an export; the view's picture is a PNG of the size drawn.
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "studio/background_export.h"
#include "studio_fixture.h"

namespace {

using exporttest::ReadFile;
using exporttest::RunResult;
using exporttest::RunTool;
using exporttest::ScratchDir;
using exporttest::ToolPath;
using studiotest::LivePlant;
using studiotest::Positions;
using studiotest::StudioTest;

TEST_F(StudioTest, ExportWritesWhatTheExportToolWrites) {
  struct Case {
    const char* what;
    std::function<void(StudioSettings&)> edit;
    const char* file;
    bool allLevels;
    const char* toolOptions;
  };
  const std::vector<Case> cases = {
      {"the demo's garden", [](StudioSettings&) {}, "garden.glb", false, ""},
      {"one plant with its own arguments", [](StudioSettings& s) { s.plant = 1; s.garden.plants[1].quality = 5; s.garden.plants[1].levels = 3; },
       "fig.gltf", false, "--plant Fico --quality 5 --levels 3"},
      {"another seed at level 2", [](StudioSettings& s) { s.garden.seed = 99; s.garden.lod = 2; }, "seed.glb", false,
       "--seed 99 --lod 2"},
      {"a cane, every level, as OBJ", [](StudioSettings& s) { s.plant = 8; }, "cane.obj", true,
       "--plant Canna[1] --lods"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    studio->ShowDemoGarden();
    StudioSettings s = studio->Settings();
    c.edit(s);
    if (s != studio->Settings()) {
      ASSERT_TRUE(studio->Apply(s));
    }
    const std::size_t lists = CapturedListCount();
    const std::vector<float> fig = Positions(LivePlant(*studio, 1));

    ScratchDir mine("studio-export-mine"), tools("studio-export-tool");
    ASSERT_EQ(studio->Export(mine / c.file, c.allLevels), "");
    const RunResult r = RunTool(ToolPath("garden_export") + " --textures '" + exporttest::RunFolder() + "' " +
                                    c.toolOptions + " '" + (tools / c.file) + "'",
                                tools / "err.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(mine.Files(), tools.Files());
    for (const std::string& f : mine.Files()) EXPECT_EQ(ReadFile(mine / f), ReadFile(tools / f)) << f;

    EXPECT_EQ(CapturedListCount(), lists) << "the garden on show keeps its lists";
    EXPECT_EQ(Positions(LivePlant(*studio, 1)), fig);
  }
  // Exports and measures set the garden aside and put it back: grown again
  // afterwards, it binds its own textures.
  ASSERT_TRUE(Change([](StudioSettings& s) { s = StudioSettings{}; s.garden.seed = 5; }));
  studiotest::ExpectOwnTextures(*studio);
  EXPECT_EQ(CapturedTextureCount(), 16u);
}

TEST_F(StudioTest, BadOutputsAreErrorsThatLeaveNothingBehind) {
  ScratchDir dir("studio-bad-output");
  const std::string missing = dir / "no-such-folder/garden.glb";
  EXPECT_EQ(studio->Export(dir / "garden.txt", false),
            "output '" + (dir / "garden.txt") + "' must end in .gltf, .glb, .obj or .html");
  EXPECT_EQ(studio->Export(missing, false).rfind("cannot write '" + missing + "'", 0), 0u);
  studio->Draw(64, 48);
  EXPECT_EQ(studio->SavePicture(dir / "view.jpg"), "picture '" + (dir / "view.jpg") + "' must end in .png");
  EXPECT_EQ(studio->SavePicture(dir / "no-such-folder/view.png").rfind("cannot write", 0), 0u);
  EXPECT_EQ(dir.Files(), std::set<std::string>{});
}

TEST_F(StudioTest, ABackgroundExportWritesTheSameFilesOrNothing) {
  ScratchDir here("studio-background"), there("studio-foreground");
  StudioSettings s = studio->Settings();
  s.garden.seed = 7;
  ASSERT_TRUE(studio->Apply(s));
  const std::size_t lists = CapturedListCount();
  BackgroundExport background;

  // The same bytes as the export in the window's thread, which is the tool's.
  ASSERT_EQ(background.Start(studio->Settings(), studio->TextureDir(), here / "garden.glb", false), "");
  EXPECT_TRUE(background.Running());
  EXPECT_NE(background.Start(studio->Settings(), studio->TextureDir(), here / "other.glb", false), "")
      << "a second export while one runs";
  EXPECT_EQ(background.Wait(), "");
  EXPECT_FALSE(background.Running());
  ASSERT_EQ(studio->Export(there / "garden.glb", false), "");
  EXPECT_EQ(ReadFile(here / "garden.glb"), ReadFile(there / "garden.glb"));
  EXPECT_EQ(CapturedListCount(), lists) << "the garden on show keeps its lists";

  // The child's error is the error the window's thread would give.
  const std::string bad = here / "no-such-folder/garden.glb";
  ASSERT_EQ(background.Start(studio->Settings(), studio->TextureDir(), bad, false), "");
  std::optional<std::string> outcome;
  while (!(outcome = background.Poll())) {
  }
  EXPECT_EQ(*outcome, studio->Export(bad, false));

  // Cancelled at once: the file it would replace stays as it was, and no
  // temporary file is left.
  const auto before = ReadFile(here / "garden.glb");
  ASSERT_EQ(background.Start(studio->Settings(), studio->TextureDir(), here / "garden.glb", true), "");
  background.Cancel();
  EXPECT_FALSE(background.Running());
  EXPECT_EQ(here.Files(), std::set<std::string>{"garden.glb"});
  EXPECT_EQ(ReadFile(here / "garden.glb"), before);

  // Cancelled while it writes (an OBJ with every level and its textures is
  // many files): what it had written is removed.
  ASSERT_EQ(background.Start(studio->Settings(), studio->TextureDir(), here / "garden.obj", true), "");
  bool caught = false;
  while (background.Running() && !caught) {
    for (const std::string& f : here.Files()) caught |= f.find(".tmp") != std::string::npos;
    if (!caught && background.Poll()) break;
  }
  background.Cancel();
  if (caught) {
    EXPECT_EQ(here.Files(), std::set<std::string>{"garden.glb"});
  } else {
    std::printf("the export ended before it could be caught writing; its cleanup is not checked\n");
  }
}

TEST_F(StudioTest, PictureIsAPngOfTheViewDrawn) {
  ScratchDir dir("studio-picture");
  studio->Draw(320, 200);
  ASSERT_EQ(studio->SavePicture(dir / "view.png"), "");
  const RgbaImage image = exporttest::DecodePng(ReadFile(dir / "view.png"));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
}

}  // namespace
