#include "app/setup.h"

#include "app/catalogue.h"
#include "plants/detail.h"
#include "plants/labels.h"
#include "render/glstate.h"
#include "render/random.h"
#include "textures/textures.h"
#include "window/window.h"

void SetUpGardenGL() {
  OpenGL_Init(kGardenFarPlane, 0.0, 0.0, 0.0, 0.0);
  SetGLRefractive();
  SetGLLight(GL_LIGHT0, 0, 0, 0, 0.1f);
}

void ResetGardenState() {
  for (const GardenPlant& p : GardenPlants) *p.id = 0;
  ClearListLabels();
  ForgetComponents();
  ResetTextureSlots();
  ResetRandom();
  ResetWindowGlobals();
}
