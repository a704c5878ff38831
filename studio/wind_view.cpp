/*
 * Draws the garden's own plants from meshes that carry wind data, computing each part's vertex
 * positions again for every frame at the given wind time. The constructor uploads the scene's
 * textures and keeps a map from the scene's texture names to this context's names; the destructor
 * deletes them. Draw places each plant as the garden has it now and passes the moved positions as
 * client arrays.
 */
#include "studio/wind_view.h"

#include <algorithm>

#include "export/wind.h"
#include "forest/forest_view.h"
#include "render/gl.h"

WindView::WindView(GardenScene scene) : scene_(std::move(scene)), textureName_(UploadSceneTextures(scene_.textures)) {}

WindView::~WindView() {
  for (const auto& [_, name] : textureName_) glDeleteTextures(1, &name);
}

void WindView::Draw(const std::vector<GardenPlant>& plants, const GardenWind& wind, float time) const {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // Only plants that both lists hold are drawn. A garden with more plants than the scene draws
  // just the first scene_.plants.size().
  const std::size_t count = std::min(plants.size(), scene_.plants.size());
  for (std::size_t i = 0; i < count; ++i) {
    const GardenPlant& place = plants[i];
    glPushMatrix();
    glTranslatef(place.position[0], place.position[1], place.position[2]);
    if (place.rotation != 0) glRotatef(place.rotation, 0, 1, 0);
    if (place.scale != 1) glScalef(place.scale, place.scale, place.scale);
    for (const MeshPart& part : scene_.MeshSource(scene_.plants[i]).parts) {
      if (part.indices.empty()) continue;
      // The moment's positions; a still moment gives the part's own.
      const std::vector<std::array<float, 3>> moved =
          WindPositions(part, wind, time, WindPlace{place.position, place.rotation});
      SceneMaterial material = part.material;
      const auto name = textureName_.find(material.texture);
      // A texture missing from the map draws with name 0, which means untextured.
      material.texture = name == textureName_.end() ? 0 : name->second;
      SetSceneMaterial(material);
      glVertexPointer(3, GL_FLOAT, 0, moved.data());
      glNormalPointer(GL_FLOAT, 0, part.normals.data());
      glTexCoordPointer(2, GL_FLOAT, 0, part.texcoords.data());
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indices.size()), GL_UNSIGNED_INT, part.indices.data());
    }
    glPopMatrix();
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  // Whatever the last part's material set, this restores the state the frame expects.
  glDisable(GL_ALPHA_TEST);
  glEnable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
}
