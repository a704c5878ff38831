#include "studio/grow.h"

#include "app/catalogue.h"
#include "app/frame.h"
#include "plants/detail.h"
#include "plants/lists.h"
#include "render/gl.h"
#include "render/random.h"

std::vector<GrownPlant> GrowGarden(const StudioSettings& settings) {
  RandSeed = settings.seed;  // the next draw seeds the sequence with it
  std::vector<GrownPlant> grown;
  for (std::size_t i = 0; i <= LastPlantGrown(settings); ++i) {
    const std::uint64_t draws = RandomDraws();
    const std::size_t lists = PlantLists().size();
    const PlantArguments& args = settings.arguments[i];
    kPlantCalls[i].build(args.quality, args.levels);
    grown.push_back({RandomDraws() - draws, PlantLists().size() - lists});
  }
  if (settings.lod != 0) RecordDetailLevel(settings.lod);
  return grown;
}

void DrawScene(const StudioSettings& settings) {
  glMatrixMode(GL_MODELVIEW);
  if (settings.plant == kWholeGarden) {
    OpenGL_Draw();
    return;
  }
  DrawGardenView();
  DrawGround();
  glCallList(*GardenPlants[static_cast<std::size_t>(settings.plant)].id);
}
