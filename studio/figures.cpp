/*
 * Counts what a garden's display lists would draw from a GL capture, without running the lists.
 * MeasureGarden grows the scene inside a capture and counts each plant's list with the memoized
 * recursive reader. It then draws the ground with geometry capture on and adds the captured
 * primitives.
 */
#include "studio/figures.h"

#include <cstring>

#include "garden/grow.h"
#include "app/setup.h"
#include "render/glcapture.h"
#include "studio/grow.h"

ListFigures CapturedListFigures(GLuint list, std::map<GLuint, ListFigures>& memo) {
  if (const auto it = memo.find(list); it != memo.end()) return it->second;
  memo[list] = {};  // a list that calls itself adds nothing the second time
  ListFigures f;
  bool inBegin = false;
  GLenum mode = GL_POINTS;
  std::size_t count = 0;
  // Only glVertex calls between glBegin and glEnd count; other calls are passed over.
  for (const CapturedCall& c : CapturedListCalls(list)) {
    if (std::strcmp(c.name, "glBegin") == 0) {
      inBegin = true;
      mode = static_cast<GLenum>(c.arg(0));
      count = 0;
    } else if (std::strcmp(c.name, "glEnd") == 0) {
      // The triangles come from the primitive's mode and its vertex count, for example 5 strip
      // vertices give 3.
      if (inBegin) f.triangles += TrianglesFor(mode, count);
      inBegin = false;
    } else if (std::strcmp(c.name, "glVertex3f") == 0 || std::strcmp(c.name, "glVertex2f") == 0) {
      if (inBegin) {
        ++count;
        ++f.vertices;
      }
    } else if (std::strcmp(c.name, "glCallList") == 0) {
      // Each call adds the nested list's figures again, so two calls to one list count it twice,
      // but the memo reads it only once.
      const ListFigures nested = CapturedListFigures(static_cast<GLuint>(c.arg(0)), memo);
      f.vertices += nested.vertices;
      f.triangles += nested.triangles;
    }
  }
  memo[list] = f;
  return f;
}

GardenFigures MeasureGarden(const StudioSettings& settings) {
  GardenSetAside aside;
  ScopedGLCapture capture;
  // While growing, geometry capture is off, so only the recorded lists are read.
  SetCaptureLogging(false);
  SetCaptureGeometry(false);

  GardenFigures figures;
  const GrownGarden grown = GrowScene(settings);
  std::map<GLuint, ListFigures> memo;
  for (std::size_t i = 0; i < grown.plants.size(); ++i) {
    const GrownPlant& g = grown.plants[i];
    // A plant with list 0 was not grown and gets zeros.
    const ListFigures f = g.list ? CapturedListFigures(g.list, memo) : ListFigures{};
    PlantFigures p{PlantLabel(grown.garden, i), SceneShows(settings, i), g.draws, g.lists, f.vertices,
                   f.triangles};
    figures.draws += p.draws;
    figures.lists += p.lists;
    // Draws and lists total every plant grown; vertices and triangles count only the plants the
    // scene shows.
    if (p.shown) {
      figures.vertices += p.vertices;
      figures.triangles += p.triangles;
    }
    figures.plants.push_back(p);
  }

  // The ground is drawn directly rather than as a list, so it is counted from the captured
  // primitives.
  SetCaptureGeometry(true);
  ClearCapturedGeometry();
  glMatrixMode(GL_MODELVIEW);
  DrawGround(settings.garden.ground);
  for (const CapturedPrimitive& prim : CapturedPrimitives()) {
    figures.ground.vertices += prim.count;
    figures.ground.triangles += TrianglesFor(prim.mode, prim.count);
  }
  figures.vertices += figures.ground.vertices;
  figures.triangles += figures.ground.triangles;
  return figures;
}
