/*
 * Keeps the body of every component list together with the random state from before it first ran,
 * so RecordDetailLevel can record all of them again at another level under their old ids.
 * CompileComponent adds to the kept bodies and records at level 0. TakeComponents and
 * PutComponents move the kept bodies and the recorded level out and back as one value, and
 * ForgetComponents drops them.
 */
#include "plants/detail.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "plants/labels.h"
#include "plants/lists.h"
#include "render/random.h"

namespace {

std::vector<KeptComponent>& Components() {
  static std::vector<KeptComponent> components;
  return components;
}

std::int32_t g_level = 0;      // level of the body being recorded
std::int32_t g_recorded = 0;   // level the kept lists hold

}  // namespace

std::int32_t DetailLevel() { return g_level; }

// For example, 12 steps give 6 at level 1 and clamp(3, 2, 4) = 3 at level 2; 5 steps give 1 at
// level 2, which is raised to 2.
std::int32_t DetailSteps(std::int32_t steps) {
  if (g_level == 0 || steps <= 1) return steps;
  if (g_level == 1) return std::max(2, steps / 2);
  return std::clamp(steps / 4, 2, 4);
}

GLuint CompileComponent(const char* label, std::function<void()> body) {
  const GLuint id = NewPlantList();
  if (label) LabelList(id, label);
  // The random state is saved before body() runs, so a replay starts from the same draws.
  Components().push_back({id, body, SaveRandom()});
  glNewList(id, GL_COMPILE);
  body();
  glEndList();
  return id;
}

void RecordDetailLevel(std::int32_t level) {
  const RandomState now = SaveRandom();
  for (const KeptComponent& c : Components()) {
    RestoreRandom(c.random);
    // The level is set only while a body runs, so DetailLevel reads 0 everywhere else.
    g_level = level;
    glNewList(c.id, GL_COMPILE);
    c.body();
    glEndList();
    g_level = 0;
  }
  RestoreRandom(now);
  g_recorded = level;
}

std::int32_t RecordedDetailLevel() { return g_recorded; }

void ForgetComponents() {
  Components().clear();
  g_recorded = 0;
}

KeptComponents TakeComponents() {
  KeptComponents kept{std::exchange(Components(), {}), g_recorded};
  g_recorded = 0;
  return kept;
}

void PutComponents(KeptComponents kept) {
  Components() = std::move(kept.components);
  g_recorded = kept.recorded;
}
