#include "studio/grow.h"

#include <cmath>

#include "app/frame.h"
#include "render/gl.h"

GrownGarden GrowScene(const StudioSettings& settings) {
  return GrowGarden(settings.garden, {.lod = settings.garden.lod, .only = ScenePlant(settings)});
}

void DrawScene(const StudioSettings& settings, const GrownGarden& grown, const std::array<float, 3>& pan,
               const std::array<float, 3>& shift) {
  glMatrixMode(GL_MODELVIEW);
  DrawGardenView(shift);
  if (pan[0] != 0 || pan[1] != 0 || pan[2] != 0) glTranslatef(-pan[0], -pan[1], -pan[2]);
  if (const std::optional<std::size_t> plant = ScenePlant(settings)) {
    DrawGround(settings.garden.ground);
    if (*plant < grown.plants.size()) glCallList(grown.plants[*plant].list);
    return;
  }
  DrawGardenContents(grown.garden, grown.Lists());
}

void DrawSelection(const StudioSettings& settings, std::size_t index) {
  if (ScenePlant(settings) || index >= settings.garden.plants.size()) return;
  const GardenPlant& plant = settings.garden.plants[index];
  constexpr int kSteps = 48;
  const float radius = 0.8f * plant.scale;
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glColor3f(1.0f, 0.85f, 0.2f);
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < kSteps; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / kSteps;
    glVertex3f(plant.position[0] + radius * static_cast<float>(std::cos(a)), plant.position[1] + 0.02f,
               plant.position[2] + radius * static_cast<float>(std::sin(a)));
  }
  glEnd();
  glPopAttrib();
}
