// The garden's own plants swaying in its wind, in the studio: their meshes
// with wind data (grown once through the capture), moved to the moment and
// drawn each frame from client arrays, each plant where the garden has it
// now (a plant moved since the meshes were made is drawn at its new place).
#pragma once

#include <map>
#include <vector>

#include "garden/garden.h"
#include "export/scene.h"

class WindView {
 public:
  // `scene`: the garden's own plants, in its order, built with wind data
  // (SceneRequest::wind). Uploads its textures into the current context.
  explicit WindView(GardenScene scene);
  // Deletes the textures: the same context must be current.
  ~WindView();
  WindView(const WindView&) = delete;
  WindView& operator=(const WindView&) = delete;

  // Draws plant i of the scene placed as `plants[i]` says, moved by `wind`
  // at `time` seconds, under the current model-view. Leaves GL's state as
  // the garden's frame expects it (culling on, alpha test off, one-sided
  // lighting).
  void Draw(const std::vector<GardenPlant>& plants, const GardenWind& wind, float time) const;

 private:
  GardenScene scene_;
  std::map<GLuint, GLuint> textureName_;  // the scene's texture names to this context's
};
