// A garden drawn from vertex buffers, for gardens of thousands of plants:
// the meshes of each plant shape, at every level of detail, are uploaded
// once (plants of one shape share them); each frame every plant is drawn
// at the level its size on screen asks for (ChooseDetailLevel), plants out
// of the view are left out, and the draws are sorted so that each
// material's state is set once a frame and each mesh's buffers bound once.
// The demo keeps its display lists; this serves the bench, and programs
// that draw large gardens.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "export/scene.h"
#include "plants/detail.h"
#include "render/gl.h"

class ForestView {
 public:
  // Uploads the scene's meshes and textures into the current GL context.
  // A scene built with every level (SceneRequest::allLevels) switches
  // levels; one of a single level draws that level.
  explicit ForestView(const GardenScene& scene);
  // Frees the buffers and textures: the same context must be current.
  ~ForestView();
  ForestView(const ForestView&) = delete;
  ForestView& operator=(const ForestView&) = delete;

  struct FrameStats {
    std::size_t plants = 0;  // drawn
    std::size_t culled = 0;  // out of the view
    std::array<std::size_t, kDetailLevels> atLevel{};
    std::size_t draws = 0;          // glDrawElements calls
    std::size_t stateChanges = 0;   // materials set
    std::uint64_t triangles = 0;
  };

  // Draws the garden (the ground among the plants) under the current
  // model-view and projection, as DrawGardenContents does: the caller sets
  // up the view and the light. `fixedLevel` 0..2 draws every plant at that
  // level instead of choosing by size. Leaves GL's state as the garden's
  // frame expects it (culling on, alpha test off, one-sided lighting, no
  // buffer bound).
  FrameStats Draw(std::int32_t fixedLevel = -1);

  // The level each plant was drawn at in the last frame (-1: not drawn),
  // in the scene's order.
  const std::vector<std::int32_t>& Levels() const { return levels_; }

 private:
  struct Batch {
    SceneMaterial material;  // its texture is the GL name here
    GLuint vertices = 0, indices = 0;
    GLsizei count = 0;       // indices
  };
  struct Plant {
    std::array<std::size_t, kDetailLevels> mesh{};  // into meshes_, per level
    std::array<float, 3> translation{};
    float rotation = 0, scale = 1;
    std::array<float, 3> centre{};  // of its bounds, in the garden
    float radius = 0;
  };
  std::vector<std::vector<Batch>> meshes_;  // each a list of batches
  std::vector<Plant> plants_;
  std::vector<GLuint> textures_;
  std::vector<GLuint> buffers_;
  std::vector<std::int32_t> levels_;
};
