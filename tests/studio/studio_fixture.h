// Shared set-up for the studio's tests: the headless desktop, the GL
// capture standing in for the studio's GL context (logging off, as over
// thousands of rebuilds the log would only grow), and a started studio on
// the build's texture files. Also what the tests compare gardens by.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/catalogue.h"
#include "app/setup.h"
#include "export/scene.h"
#include "export/test_files.h"
#include "platform/headless.h"
#include "render/glcapture.h"
#include "studio/studio.h"

namespace studiotest {

class StudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessPlatform(800, 600);
    InstallGLCapture();
    SetCaptureLogging(false);
    ResetGardenState();
    // A texture of someone else first, as the studio's window has its
    // panel's: the garden's own texture names do not start at 1.
    GLuint other = 0;
    glGenTextures(1, &other);
    studio = std::make_unique<Studio>(exporttest::RunFolder());
    ASSERT_EQ(studio->Start(), "");
  }
  void TearDown() override {
    studio.reset();
    ResetGardenState();
    ResetPlatform();
  }

  // Applies a change made to the settings on show.
  template <class Edit>
  bool Change(Edit edit) {
    StudioSettings next = studio->Settings();
    edit(next);
    return studio->Apply(next);
  }

  std::unique_ptr<Studio> studio;
};

// The triangles plant `index`'s live list draws, run once at the origin, by
// material, as the export turns them into meshes.
inline std::vector<MeshPart> LivePlant(const Studio& studio, std::size_t index) {
  std::vector<MeshPart> parts;
  ExecuteCapturedList(studio.Grown().plants.at(index).list);
  AppendCapturedTriangles(parts, 0, CapturedPrimitives().size());
  ClearCapturedGeometry();
  return parts;
}

// Every textured primitive of the live garden binds one of the garden's own
// textures, with its image.
inline void ExpectOwnTextures(const Studio& studio) {
  for (std::size_t i = 0; i < studio.Grown().plants.size(); ++i) {
    ExecuteCapturedList(studio.Grown().plants[i].list);
    for (const CapturedPrimitive& prim : CapturedPrimitives()) {
      if (!prim.texture2D) continue;
      const CapturedTexture* t = CapturedTextureInfo(prim.texture);
      ASSERT_TRUE(t && t->hasImage) << PlantLabel(studio.Settings().garden, i) << " binds texture " << prim.texture;
    }
  }
  ClearCapturedGeometry();
}

inline std::vector<float> Positions(const std::vector<MeshPart>& parts) {
  std::vector<float> out;
  for (const MeshPart& p : parts) {
    for (const auto& v : p.positions) out.insert(out.end(), v.begin(), v.end());
    for (std::uint32_t i : p.indices) out.push_back(static_cast<float>(i));
  }
  return out;
}

// The export tool's scene for the same settings, built aside from the
// studio's garden as the studio's export builds it.
inline GardenScene ToolScene(const StudioSettings& s) {
  SceneRequest r;
  if (s.plant != kWholeGarden) r.plant = PlantLabel(s.garden, static_cast<std::size_t>(s.plant));
  r.garden = s.garden;
  r.textureDir = exporttest::RunFolder();
  GardenScene scene;
  GardenSetAside aside;
  ScopedGLCapture capture;
  EXPECT_EQ(BuildGardenScene(r, scene), "");
  return scene;
}

}  // namespace studiotest
