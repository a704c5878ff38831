// One frame of the garden.
#include "app/frame.h"

#include "garden/garden.h"
#include "garden/grow.h"
#include "app/setup.h"
#include "render/geometry.h"
#include "render/glstate.h"
#include "textures/bmp_texture.h"
#include "window/mousecam.h"

GLuint Cespuglio = 0;
GLuint Fico = 0;
GLuint Palma1 = 0;
GLuint Pino = 0;
GLuint Dracena = 0;
GLuint Mangrovia = 0;
GLuint Erba = 0;
std::array<GLuint, 3> Canna{};

namespace {

// The list globals by the names the demo's garden gives its plants.
struct NamedList {
  std::string_view name;
  GLuint* list;
};
const std::array<NamedList, 10> kDemoLists{{
    {"Cespuglio", &Cespuglio},
    {"Fico", &Fico},
    {"Palma1", &Palma1},
    {"Pino", &Pino},
    {"Dracena", &Dracena},
    {"Mangrovia", &Mangrovia},
    {"Erba", &Erba},
    {"Canna[0]", &Canna[0]},
    {"Canna[1]", &Canna[1]},
    {"Canna[2]", &Canna[2]},
}};

}  // namespace

GLuint* DemoPlantList(std::string_view name) {
  for (const NamedList& n : kDemoLists) {
    if (n.name == name) return n.list;
  }
  return nullptr;
}

void ResetDemoPlantLists() {
  for (const NamedList& n : kDemoLists) *n.list = 0;
}

void OpenGL_Draw2D() {
  OpenGL_I2D(0.0, 0.0, 0.0, 0.0);
  OpenGL_Init(kGardenFarPlane, 0.0, 0.0, 0.0, 0.0);
}

void OpenGL_Mouse2D() {}

void OpenGL_Keyboard() {}

void OpenGL_Draw() {
  DrawGardenView();
  DrawGarden();
}

void DrawGardenView() { DrawGardenView({0, 0, 0}); }

void DrawGardenView(const std::array<float, 3>& shift) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  OpenGL_Draw2D();
  OpenGL_Mouse2D();
  OpenGL_Keyboard();
  if (shift != std::array<float, 3>{0, 0, 0}) glTranslatef(shift[0], shift[1], shift[2]);

  // The fixed view: back 20 and down 1, looking down on the garden by 30°.
  glTranslatef(0, -1, -20);
  glRotatef(30, 1, 0, 0);
  SetGLMouseMove(GL_M0, 2);
  // Placed after the camera, the light stays fixed in the garden.
  PutGLPointLight(GL_LIGHT0, 0, kGardenLight[0], kGardenLight[1], kGardenLight[2], kGardenLight[3]);
}

void DrawGarden() {
  const Garden& garden = DemoGarden();
  std::array<GLuint, kDemoLists.size()> lists{};
  for (std::size_t i = 0; i < garden.plants.size() && i < lists.size(); ++i) {
    lists[i] = *DemoPlantList(garden.plants[i].name);
  }
  DrawGardenContents(garden, lists);
}
