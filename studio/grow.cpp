#include "studio/grow.h"

#include "app/frame.h"
#include "render/gl.h"

GrownGarden GrowScene(const StudioSettings& settings) {
  return GrowGarden(settings.garden, {.lod = settings.garden.lod, .only = ScenePlant(settings)});
}

void DrawScene(const StudioSettings& settings, const GrownGarden& grown) {
  glMatrixMode(GL_MODELVIEW);
  DrawGardenView();
  if (const std::optional<std::size_t> plant = ScenePlant(settings)) {
    DrawGround(settings.garden.ground);
    if (*plant < grown.plants.size()) glCallList(grown.plants[*plant].list);
    return;
  }
  DrawGardenContents(settings.garden, grown.Lists());
}
