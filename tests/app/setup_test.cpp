// Building the garden again in one context: deleting its GL objects leaves
// none behind, and a garden set aside while another is built comes back
// whole (ids, kept bodies, labels, record of lists, texture slots, random
// sequence).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "garden/garden.h"
#include "app/catalogue.h"
#include "app/frame.h"
#include "app/setup.h"
#include "platform/headless.h"
#include "plants/detail.h"
#include "plants/labels.h"
#include "plants/lists.h"
#include "render/glcapture.h"
#include "render/random.h"
#include "textures/textures.h"

namespace {

class GardenRebuilds : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessPlatform(800, 600);
    InstallGLCapture();
    SetCaptureLogging(false);
    ResetGardenState();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(GARDEN_BINARY_DIR) / "run");
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    ResetGardenState();
    ResetPlatform();
  }
  std::filesystem::path old_;
};

std::vector<float> Emitted(GLuint list) {
  ExecuteCapturedList(list);
  std::vector<float> out;
  for (const CapturedVertex& v : CapturedVertices()) out.insert(out.end(), {v.x, v.y, v.z, v.s, v.t});
  return out;
}

TEST_F(GardenRebuilds, DeletingTheGardenLeavesNoListOrTexture) {
  OpenGL_CreateList();
  ASSERT_GT(CapturedListCount(), 40u);
  ASSERT_EQ(CapturedTextureCount(), 15u);
  EXPECT_EQ(PlantLists().size(), CapturedListCount()) << "every list the generators made is on record";
  DeleteGardenGL();
  EXPECT_EQ(CapturedListCount(), 0u);
  EXPECT_EQ(CapturedTextureCount(), 0u);
  EXPECT_TRUE(PlantLists().empty());
  EXPECT_EQ(Fico, 0u);
  EXPECT_EQ(TextureID2[0], 0u);
  EXPECT_EQ(TextureTGA2[0].TexID, 0u);
  // And the next garden is the same garden.
  OpenGL_CreateList();
  EXPECT_EQ(CapturedTextureCount(), 15u);
  EXPECT_EQ(PlantLists().size(), CapturedListCount());
}

TEST_F(GardenRebuilds, AGardenSetAsideComesBackWhole) {
  OpenGL_CreateList();
  std::vector<std::vector<float>> plants;
  for (const GardenPlant& p : DemoGarden().plants) plants.push_back(Emitted(*DemoPlantList(p.name)));
  const GLuint fig = Fico;
  const std::vector<GLuint> lists = PlantLists();
  const auto labels = ListLabels();
  const auto slots = TextureID2;
  const GLuint leaves = TextureTGA2[0].TexID;
  const std::uint64_t draws = RandomDraws();
  {
    GardenSetAside aside;
    EXPECT_EQ(Fico, 0u);
    EXPECT_TRUE(PlantLists().empty());
    EXPECT_TRUE(ListLabels().empty());
    EXPECT_EQ(TextureID2[1], 0u);
    EXPECT_EQ(RandomDraws(), 0u);
    ScopedGLCapture capture;
    RandSeed = 99;
    OpenGL_CreateList();
    RecordDetailLevel(2);
  }
  EXPECT_EQ(Fico, fig);
  EXPECT_EQ(PlantLists(), lists);
  EXPECT_EQ(ListLabels(), labels);
  EXPECT_EQ(TextureID2, slots);
  EXPECT_EQ(TextureTGA2[0].TexID, leaves);
  EXPECT_EQ(RandomDraws(), draws);
  EXPECT_EQ(RecordedDetailLevel(), 0);
  for (std::size_t i = 0; i < DemoGarden().plants.size(); ++i) EXPECT_EQ(Emitted(*DemoPlantList(DemoGarden().plants[i].name)), plants[i]);
  // The kept bodies are this garden's: its levels of detail record again
  // under its own ids, and level 0 is the garden once more.
  RecordDetailLevel(1);
  EXPECT_LT(Emitted(Fico).size(), plants[1].size());
  RecordDetailLevel(0);
  for (std::size_t i = 0; i < DemoGarden().plants.size(); ++i) EXPECT_EQ(Emitted(*DemoPlantList(DemoGarden().plants[i].name)), plants[i]);
}

}  // namespace
