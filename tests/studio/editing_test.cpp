// The studio as an editor: composing a garden (add, duplicate, delete, edit
// the selected plant), undo and redo in steps, the document's file and its
// unsaved mark, and the view's ray to the ground and to a plant.
#include <cmath>
#include <string>
#include <vector>

#include "app/frame.h"
#include "document/garden_file.h"
#include "studio/picking.h"
#include "studio_fixture.h"

namespace {

using studiotest::LivePlant;
using studiotest::Positions;
using studiotest::StudioTest;

TEST(EditHistory, AStepIsEverythingBetweenTwoQuietMoments) {
  EditHistory h;
  StudioSettings s;
  h.Reset(s);
  // A slider dragged over three frames and let go: one step.
  for (int q : {5, 6, 7}) {
    s.garden.plants[1].quality = q;
  }
  h.Settle(s);
  s.garden.seed = 3;
  h.Settle(s);
  h.Settle(s);  // nothing changed: no step
  std::optional<StudioSettings> back = h.Undo(s);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->garden.seed, 0);
  EXPECT_EQ(back->garden.plants[1].quality, 7);
  back = h.Undo(*back);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, StudioSettings{});
  EXPECT_FALSE(h.Undo(*back));
  const std::optional<StudioSettings> forward = h.Redo(*back);
  ASSERT_TRUE(forward);
  EXPECT_EQ(forward->garden.plants[1].quality, 7);
  // A new step drops what could be redone.
  StudioSettings other = *forward;
  other.garden.lod = 2;
  h.Settle(other);
  EXPECT_FALSE(h.CanRedo());
}

TEST(EditHistory, KeepsTheLastStepsOnly) {
  EditHistory h;
  StudioSettings s;
  h.Reset(s);
  for (int i = 1; i <= static_cast<int>(EditHistory::kSteps) + 50; ++i) {
    s.garden.seed = i;
    h.Settle(s);
  }
  int undone = 0;
  while (const std::optional<StudioSettings> back = h.Undo(s)) {
    s = *back;
    ++undone;
  }
  EXPECT_EQ(undone, static_cast<int>(EditHistory::kSteps));
  EXPECT_EQ(s.garden.seed, 50);
}

// Adding, duplicating and deleting plants, each undone in turn; plants
// already in the garden keep their shapes when one is added.
TEST_F(StudioTest, ComposeAndUndoEachStep) {
  const std::vector<float> fig = Positions(LivePlant(*studio, 1));
  ASSERT_TRUE(studio->AddPlant("pine", {3, 0, -2}));
  studio->Settle();
  ASSERT_EQ(studio->Settings().garden.plants.size(), 11u);
  EXPECT_EQ(studio->Selected(), 10u);
  EXPECT_EQ(Positions(LivePlant(*studio, 1)), fig) << "an added plant comes last and changes no other";
  ASSERT_TRUE(studio->EditSelected([](GardenPlant& p) { p.rotation = 45; }));
  ASSERT_TRUE(studio->EditSelected([](GardenPlant& p) { p.position = {4, 0, -1}; }));
  studio->Settle();
  ASSERT_TRUE(studio->DuplicateSelected());
  studio->Settle();
  EXPECT_EQ(studio->Settings().garden.plants[11].position[0], 5.0f);
  studio->Select(0);
  ASSERT_TRUE(studio->DeleteSelected());
  studio->Settle();
  EXPECT_EQ(studio->Settings().garden.plants.size(), 11u);
  EXPECT_TRUE(studio->Unsaved());

  const std::vector<std::size_t> counts = {12, 11, 11, 10};  // after each undo
  for (std::size_t count : counts) {
    ASSERT_TRUE(studio->Undo());
    EXPECT_EQ(studio->Settings().garden.plants.size(), count);
  }
  EXPECT_EQ(studio->Settings(), StudioSettings{});
  EXPECT_FALSE(studio->Unsaved());
  EXPECT_FALSE(studio->Undo());
  ASSERT_TRUE(studio->Redo());
  EXPECT_EQ(studio->Settings().garden.plants.size(), 11u);
  studiotest::ExpectOwnTextures(*studio);
}

TEST_F(StudioTest, DeletingThePlantShownAloneShowsTheGarden) {
  ASSERT_TRUE(Change([](StudioSettings& s) { s.plant = 4; }));
  studio->Select(4);
  ASSERT_TRUE(studio->DeleteSelected());
  EXPECT_EQ(studio->Settings().plant, kWholeGarden);
  ASSERT_TRUE(Change([](StudioSettings& s) { s.plant = 6; }));
  studio->Select(2);
  ASSERT_TRUE(studio->DeleteSelected());
  EXPECT_EQ(studio->Settings().plant, 5) << "the plant shown moves up with the list";
}

TEST_F(StudioTest, SaveOpenAndNew) {
  exporttest::ScratchDir dir("studio-documents");
  ASSERT_TRUE(studio->AddPlant("palm", {-3, 0, 4}));
  EXPECT_TRUE(studio->Unsaved());
  ASSERT_EQ(studio->Save(dir / "mine.garden"), "");
  EXPECT_FALSE(studio->Unsaved());
  EXPECT_EQ(studio->Path(), dir / "mine.garden");
  const Garden saved = studio->Settings().garden;

  ASSERT_TRUE(studio->New());
  EXPECT_TRUE(studio->Settings().garden.plants.empty());
  EXPECT_EQ(studio->Path(), "");
  EXPECT_FALSE(studio->CanUndo());

  ASSERT_EQ(studio->Open(dir / "mine.garden"), "");
  EXPECT_EQ(studio->Settings().garden, saved);
  EXPECT_FALSE(studio->Unsaved());

  // A model the export wrote opens as the garden it was grown from.
  ASSERT_EQ(studio->Export(dir / "mine.glb", false), "");
  ASSERT_TRUE(studio->New());
  ASSERT_EQ(studio->Open(dir / "mine.glb"), "");
  EXPECT_EQ(studio->Settings().garden, saved);

  // A bad file keeps the garden on show.
  ASSERT_TRUE(WriteBytes(dir / "bad.garden", {'{'}));
  EXPECT_NE(studio->Open(dir / "bad.garden").find("bad.garden: line 1"), std::string::npos);
  EXPECT_EQ(studio->Settings().garden, saved);
  EXPECT_NE(studio->Save(dir / "missing/x.garden"), "");
  EXPECT_EQ(studio->Path(), dir / "mine.glb");
}

// The ray under a pixel meets the ground where the frame's own matrices
// put that ground point on screen, from the start view and a turned one.
TEST_F(StudioTest, TheViewsRayFindsTheGroundPointAndThePlantUnderThePointer) {
  for (const Camera camera : {Camera{}, Camera{25, -70, 6}}) {
    studio->View() = camera;
    studio->Draw(780, 600);
    ClearCapturedGeometry();
    const CaptureMatrix mv = CapturedMatrix(GL_MODELVIEW), pr = CapturedMatrix(GL_PROJECTION);
    for (const std::array<float, 3> p : {std::array<float, 3>{0, 0, 1}, {-5, 0, 2}, {6, 0, 3}, {2, 0, -5}}) {
      // The garden point's pixel through the frame's model-view and projection.
      double eye[4], clip[4];
      for (int r = 0; r < 4; ++r) {
        eye[r] = mv.m[r] * p[0] + mv.m[4 + r] * p[1] + mv.m[8 + r] * p[2] + mv.m[12 + r];
      }
      for (int r = 0; r < 4; ++r) clip[r] = pr.m[r] * eye[0] + pr.m[4 + r] * eye[1] + pr.m[8 + r] * eye[2] + pr.m[12 + r] * eye[3];
      const double px = (clip[0] / clip[3] + 1) / 2 * 780, py = (1 - clip[1] / clip[3]) / 2 * 600;
      const ViewRay ray = RayAt(camera, static_cast<int>(px), static_cast<int>(py), 780, 600);
      const std::optional<std::array<float, 3>> ground = GroundPoint(ray);
      ASSERT_TRUE(ground);
      EXPECT_NEAR((*ground)[0], p[0], 0.1);
      EXPECT_NEAR((*ground)[2], p[2], 0.1);
      // The demo's plants stand there: the one at p is found.
      const std::optional<std::size_t> plant = PlantAt(studio->Settings().garden, ray);
      ASSERT_TRUE(plant);
      EXPECT_EQ(studio->Settings().garden.plants[*plant].position, p);
    }
  }
}

}  // namespace

namespace {

using studiotest::StudioTest;

// A panned view turns about another garden point: the ray under a pixel
// still meets the ground where the drawn frame puts it, and F brings the
// selected plant under the middle of the view.
TEST_F(StudioTest, APannedViewPicksWhatItShows) {
  studio->Select(9);  // Canna[2] at (6, 0, 3)
  ASSERT_TRUE(studio->FrameSelected());
  Camera camera = studio->View();
  camera.yrot = 40;
  camera.Pan(30, -20, 600);
  studio->View() = camera;
  studio->Draw(780, 600);
  const CaptureMatrix mv = CapturedMatrix(GL_MODELVIEW), pr = CapturedMatrix(GL_PROJECTION);
  const std::array<float, 3> p{6, 0, 3};
  double eye[4], clip[4];
  for (int r = 0; r < 4; ++r) eye[r] = mv.m[r] * p[0] + mv.m[4 + r] * p[1] + mv.m[8 + r] * p[2] + mv.m[12 + r];
  for (int r = 0; r < 4; ++r) clip[r] = pr.m[r] * eye[0] + pr.m[4 + r] * eye[1] + pr.m[8 + r] * eye[2] + pr.m[12 + r] * eye[3];
  const double px = (clip[0] / clip[3] + 1) / 2 * 780, py = (1 - clip[1] / clip[3]) / 2 * 600;
  EXPECT_GT(px, 0);
  EXPECT_LT(px, 780);
  const ViewRay ray = RayAt(camera, static_cast<int>(px), static_cast<int>(py), 780, 600);
  const std::optional<std::array<float, 3>> ground = GroundPoint(ray);
  ASSERT_TRUE(ground);
  EXPECT_NEAR((*ground)[0], 6, 0.1);
  EXPECT_NEAR((*ground)[2], 3, 0.1);
  EXPECT_EQ(PlantAt(studio->Settings().garden, ray), 9u);
}

}  // namespace

namespace {

using studiotest::StudioTest;

// Where garden point p lands in the frame just drawn (x right, y down, in
// pixels of a width x height view).
std::array<double, 2> OnScreen(const std::array<float, 3>& p, int width, int height) {
  const CaptureMatrix mv = CapturedMatrix(GL_MODELVIEW), pr = CapturedMatrix(GL_PROJECTION);
  double eye[4], clip[4];
  for (int r = 0; r < 4; ++r) eye[r] = mv.m[r] * p[0] + mv.m[4 + r] * p[1] + mv.m[8 + r] * p[2] + mv.m[12 + r];
  for (int r = 0; r < 4; ++r) {
    clip[r] = pr.m[r] * eye[0] + pr.m[4 + r] * eye[1] + pr.m[8 + r] * eye[2] + pr.m[12 + r] * eye[3];
  }
  return {(clip[0] / clip[3] + 1) / 2 * width, (1 - clip[1] / clip[3]) / 2 * height};
}

// F brings the selected plant, small or large, near or far from where the
// view was, whole into the view and large enough to work on.
TEST_F(StudioTest, FramingShowsTheSelectedPlantWholeAndLarge) {
  struct Case {
    std::size_t plant;
    float scale;
    Camera from;
  };
  const Case cases[] = {
      {9, 1.0f, Camera{}},                 // a cane at the garden's edge
      {9, 0.3f, Camera{}},                 // a small one
      {1, 4.0f, Camera{}},                 // a tall fig
      {4, 1.0f, Camera{35, 120, 10}},      // from a turned, far view
      {7, 0.5f, Camera{-10, -60, -12}},    // from a near, low one
  };
  constexpr int kWidth = 800, kHeight = 600;
  for (const Case& c : cases) {
    studio->Select(c.plant);
    ASSERT_TRUE(studio->EditSelected([&c](GardenPlant& p) { p.scale = c.scale; }) ||
                studio->Settings().garden.plants[c.plant].scale == c.scale);
    studio->View() = c.from;
    ASSERT_TRUE(studio->FrameSelected());
    studio->Draw(kWidth, kHeight);
    const GardenPlant& plant = studio->Settings().garden.plants[c.plant];
    const std::array<float, 3> foot = plant.position;
    const std::array<float, 3> top = {foot[0], foot[1] + 3 * plant.scale, foot[2]};
    const std::array<double, 2> a = OnScreen(foot, kWidth, kHeight), b = OnScreen(top, kWidth, kHeight);
    for (const auto& q : {a, b}) {
      EXPECT_GT(q[0], 0.1 * kWidth) << "plant " << c.plant << " scale " << c.scale;
      EXPECT_LT(q[0], 0.9 * kWidth) << "plant " << c.plant << " scale " << c.scale;
      EXPECT_GT(q[1], 0.05 * kHeight) << "plant " << c.plant << " scale " << c.scale;
      EXPECT_LT(q[1], 0.95 * kHeight) << "plant " << c.plant << " scale " << c.scale;
    }
    EXPECT_GT(a[1] - b[1], 0.25 * kHeight) << "plant " << c.plant << " scale " << c.scale << " is small on screen";
  }
}

}  // namespace
