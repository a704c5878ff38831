/*
 * Sets the garden's GL state and resets or deletes what garden builds leave in globals and in GL.
 * GardenSetAside moves a whole garden out of those globals and puts it back when it is destroyed.
 */
#include "app/setup.h"

#include <utility>

#include "app/frame.h"
#include "garden/garden.h"
#include "plants/labels.h"
#include "plants/lists.h"
#include "render/glstate.h"
#include "textures/textures.h"
#include "window/window.h"

void SetUpGardenGL() {
  OpenGL_Init(kGardenFarPlane, 0.0, 0.0, 0.0, 0.0);
  SetGLRefractive();
  SetGLLight(GL_LIGHT0, 0, 0, 0, 0.1f);
}

void ResetGardenPlants() {
  ResetDemoPlantLists();
  ClearListLabels();
  ForgetPlantLists();
  ForgetComponents();
  ResetRandom();
}

void ResetGardenState() {
  ResetGardenPlants();
  ResetTextureSlots();
  ResetWindowGlobals();
}

void DeleteGardenLists() {
  // The recorded lists are read before ResetGardenPlants forgets them; in the other order no list
  // would be deleted.
  for (GLuint list : PlantLists()) glDeleteLists(list, 1);
  ResetGardenPlants();
}

void DeleteGardenTextures() {
  std::vector<GLuint> names;
  for (GLuint name : TextureID2) {
    if (name != 0) names.push_back(name);
  }
  for (const TGATexture& t : TextureTGA2) {
    if (t.TexID != 0) names.push_back(t.TexID);
  }
  // All names go into one call, and the call is skipped when no slot holds a texture.
  if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
  ResetTextureSlots();
}

void DeleteGardenGL() {
  DeleteGardenLists();
  DeleteGardenTextures();
}

GardenSetAside::GardenSetAside()
    : lists_(TakePlantLists()),
      labels_(TakeListLabels()),
      components_(TakeComponents()),
      random_(SaveRandom()),
      bmpSlots_(TextureID2),
      tgaSlots_(std::move(TextureTGA2)),
      namedTextures_(TakeNamedTextures()),
      minFilter_(GL_Min_Filter),
      magFilter_(GL_Mag_Filter) {
  // The globals are read before ResetGardenPlants sets them to 0. plantIds_ follows DemoGarden's
  // order, which the destructor relies on.
  for (const GardenPlant& p : DemoGarden().plants) plantIds_.push_back(*DemoPlantList(p.name));
  ResetGardenPlants();
  ResetTextureSlots();
}

GardenSetAside::~GardenSetAside() {
  // The restored values overwrite whatever the build in between left in these globals.
  for (std::size_t i = 0; i < plantIds_.size(); ++i) *DemoPlantList(DemoGarden().plants[i].name) = plantIds_[i];
  PutPlantLists(std::move(lists_));
  PutListLabels(std::move(labels_));
  PutComponents(std::move(components_));
  RestoreRandom(random_);
  TextureID2 = bmpSlots_;
  TextureTGA2 = std::move(tgaSlots_);
  PutNamedTextures(std::move(namedTextures_));
  GL_Min_Filter = minFilter_;
  GL_Mag_Filter = magFilter_;
}
