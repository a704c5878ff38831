// The demo's catalogue: its garden grown into the list globals.
#include "app/catalogue.h"

#include "app/frame.h"
#include "garden/garden.h"
#include "garden/grow.h"

void OpenGL_CreateList() {
  OpenGL_Texture();
  // The demo's garden grown as every program grows a garden; its lists
  // then go into the demo's list globals, which the frame draws.
  const Garden& garden = DemoGarden();
  const GrownGarden grown = GrowGarden(garden);
  for (std::size_t i = 0; i < garden.plants.size(); ++i) *DemoPlantList(garden.plants[i].name) = grown.plants[i].list;
}
