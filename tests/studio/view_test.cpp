// The studio's view: its camera moves as the demo's window procedure moves
// the demo's for the same drags, the scene draws the plants it shows, and
// the frame times average the last frames.
#include <string>
#include <vector>

#include "app/frame.h"
#include "studio/camera.h"
#include "studio/frame_times.h"
#include "studio_fixture.h"
#include "support/window_fixture.h"

namespace {

using studiotest::StudioTest;

// Opens the demo's headless window so the test can feed mouse messages straight to GLWndProc.
class DemoDrags : public HeadlessWindowTest {
 protected:
  void SetUp() override {
    HeadlessWindowTest::SetUp();
    OpenWindow(false);
    MSpeed = 2;  // what the demo's frame sets
  }
};

TEST_F(DemoDrags, CameraMovesAsTheDemoForTheSameDrags) {
  struct Drag {
    bool left;
    int x0, y0, x1, y1;
  };
  const std::vector<Drag> drags = {
      {true, 100, 100, 190, 100},  {true, 300, 200, 250, 237},  {false, 50, 50, 50, 65},
      {false, 60, 80, 60, 73},     {true, 10, 10, 11, 9},       {false, 400, 300, 380, 303},
      {true, 500, 100, 100, 500},  {false, 200, 100, 200, 99},
  };
  // The demo's globals start at zero, as a new Camera does, so both sides begin from the same
  // state.
  XRot = YRot = Depth = 0;
  Camera camera;
  // Nothing is reset between drags, so each check compares the sum of every drag so far.
  for (const Drag& d : drags) {
    const UINT down = d.left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, up = d.left ? WM_LBUTTONUP : WM_RBUTTONUP;
    // Down, one move and up at the end point give the window procedure a single delta, the same
    // one the camera receives.
    GLWndProc(hWindow, down, 0, MAKELPARAM(d.x0, d.y0));
    GLWndProc(hWindow, WM_MOUSEMOVE, 0, MAKELPARAM(d.x1, d.y1));
    GLWndProc(hWindow, up, 0, MAKELPARAM(d.x1, d.y1));
    if (d.left) {
      // A left drag turns by both deltas: the first drag turns by (90, 0).
      camera.Turn(d.x1 - d.x0, d.y1 - d.y0);
    } else {
      // A right drag moves by the vertical delta only: 50,50 to 50,65 moves by 15.
      camera.Move(d.y1 - d.y0);
    }
    EXPECT_EQ(camera.xrot, XRot);
    EXPECT_EQ(camera.yrot, YRot);
    EXPECT_EQ(camera.depth, Depth);
  }
  camera.Reset();
  EXPECT_EQ(camera.xrot, 0);
  EXPECT_EQ(camera.depth, 0);
}

// Each plant list the frame runs, with how often it ran.
std::vector<std::uint64_t> PlantRuns(const Studio& studio) {
  std::vector<std::uint64_t> runs;
  // A plant with no list counts as never run.
  for (const GrownPlant& p : studio.Grown().plants) runs.push_back(p.list ? CapturedListExecutions(p.list) : 0);
  return runs;
}

TEST_F(StudioTest, SceneDrawsThePlantsItShows) {
  for (int plant : {kWholeGarden, 0, 4, 9}) {
    SCOPED_TRACE(plant);
    // The whole-garden case is allowed to have Change return false.
    ASSERT_TRUE(Change([plant](StudioSettings& s) { s.plant = plant; }) || plant == kWholeGarden);
    // Clearing the counters first means only this Draw is counted.
    ClearListExecutions();
    ClearCapturedGeometry();
    studio->Draw(800, 600);
    std::vector<std::uint64_t> want(studio->Grown().plants.size(), plant == kWholeGarden ? 1 : 0);
    if (plant != kWholeGarden) want[static_cast<std::size_t>(plant)] = 1;
    EXPECT_EQ(PlantRuns(*studio), want);
    EXPECT_EQ(CapturedVertexCount(), studio->Figures().vertices) << "the figures count what the frame draws";
  }
}

TEST(FrameTimes, AverageTheLastThirtyFrames) {
  FrameTimes t;
  EXPECT_EQ(t.Fps(), 0);
  t.Add(40);
  t.Add(60);
  EXPECT_DOUBLE_EQ(t.AverageMs(), 50);
  EXPECT_DOUBLE_EQ(t.Fps(), 20);
  // Thirty 10 ms frames push out the 40 and 60, so the average is 10 ms and the rate 1000 / 10 =
  // 100.
  for (int i = 0; i < 30; ++i) t.Add(10);
  EXPECT_DOUBLE_EQ(t.AverageMs(), 10);
  EXPECT_DOUBLE_EQ(t.Fps(), 100);
}

}  // namespace
