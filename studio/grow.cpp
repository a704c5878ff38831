/*
 * Grows the studio's scene through GrowGarden and draws it, with two overlays. DrawScene sets the
 * view, moves the pan point to the origin, then draws either the ground and one plant or the
 * garden's contents with some lists cleared. DrawSelection and DrawScatterAreas draw line loops
 * with lighting, texturing, depth and alpha tests off, and restore that state from the attribute
 * stack.
 */
#include "studio/grow.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "app/frame.h"
#include "garden/scatter_area.h"
#include "render/gl.h"

GrownGarden GrowScene(const StudioSettings& settings) {
  // When ScenePlant names a plant, only that plant is grown.
  return GrowGarden(settings.garden, {.lod = settings.garden.lod, .only = ScenePlant(settings)});
}

void DrawScene(const StudioSettings& settings, const GrownGarden& grown, const std::array<float, 3>& pan,
               const std::array<float, 3>& shift, bool scattered, bool own) {
  glMatrixMode(GL_MODELVIEW);
  DrawGardenView(shift);
  // Translating by -pan brings the pan point to where the origin was, the point the view turns
  // about.
  if (pan[0] != 0 || pan[1] != 0 || pan[2] != 0) glTranslatef(-pan[0], -pan[1], -pan[2]);
  if (const std::optional<std::size_t> plant = ScenePlant(settings)) {
    DrawGround(settings.garden.ground);
    // An index past the grown plants draws the ground alone.
    if (*plant < grown.plants.size()) glCallList(grown.plants[*plant].list);
    return;
  }
  std::vector<GLuint> lists = grown.Lists();
  // Lists before ownEnd are the garden's own plants and the rest belong to the scatters; with 3
  // own plants and 10 lists, 7 are scatter lists.
  const auto ownEnd = lists.begin() + static_cast<std::ptrdiff_t>(std::min(lists.size(), settings.garden.plants.size()));
  if (!scattered) std::fill(ownEnd, lists.end(), 0);
  if (!own) std::fill(lists.begin(), ownEnd, 0);
  DrawGardenContents(grown.garden, lists);
}

void DrawSelection(const StudioSettings& settings, std::size_t index) {
  // There is no ring in a one-plant scene, and none for an index past the garden's own plants.
  if (ScenePlant(settings) || index >= settings.garden.plants.size()) return;
  const GardenPlant& plant = settings.garden.plants[index];
  constexpr int kSteps = 48;
  // The ring grows with the plant: scale 2 gives radius 1.6.
  const float radius = 0.8f * plant.scale;
  // Saving the enable and current bits lets glPopAttrib undo the disables and the colour.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glColor3f(1.0f, 0.85f, 0.2f);
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < kSteps; ++i) {
    // 48 steps put a vertex every 7.5 degrees.
    const double a = 2 * 3.14159265358979323846 * i / kSteps;
    glVertex3f(plant.position[0] + radius * static_cast<float>(std::cos(a)), plant.position[1] + 0.02f,
               plant.position[2] + radius * static_cast<float>(std::sin(a)));
  }
  glEnd();
  glPopAttrib();
}

void DrawScatterAreas(const StudioSettings& settings) {
  if (ScenePlant(settings) || settings.garden.scatters.empty()) return;
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glColor3f(0.45f, 0.8f, 1.0f);
  for (const GardenScatter& scatter : settings.garden.scatters) {
    glBegin(GL_LINE_LOOP);
    if (const auto* r = std::get_if<ScatterRectangle>(&scatter.area)) {
      for (const GroundPoint& c : RectangleCorners(*r)) {
        glVertex3f(static_cast<float>(c[0]), 0.03f, static_cast<float>(c[1]));
      }
    } else {
      // Any area that is not a rectangle is read as a polygon; std::get throws if it holds
      // neither.
      for (const auto& p : std::get<ScatterPolygon>(scatter.area).points) glVertex3f(p[0], 0.03f, p[1]);
    }
    glEnd();
  }
  glPopAttrib();
}
