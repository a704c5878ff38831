// The panel's scatters: areas the studio fills with plants of a mix of
// kinds (app/scatter.h). A scatter is added with a default mix and tuned
// like a plant: its area (a rectangle, or a polygon edited corner by
// corner), how many plants and how far apart, how many shapes of each
// kind, its seed, the sizes and the kinds' shares. A drag applies as it
// moves; typed numbers when typing ends.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>
#include <variant>

#include "garden/plant_kinds.h"
#include "garden/scatter.h"
#include "garden/scatter_area.h"
#include "studio/panel.h"

namespace {

// A scatter that looks like a corner of woodland in the demo's garden: every
// kind, trees fewer than grass, a few shapes each, smaller than the demo's
// plants so that they fit between them.
GardenScatter NewScatter(std::size_t index) {
  GardenScatter s;
  s.name = "scatter " + std::to_string(index + 1);
  s.seed = static_cast<std::int32_t>(2000 + index);
  s.area = ScatterRectangle{{0, 0}, {12, 12}, 0};
  for (const PlantKind& kind : PlantKinds()) {
    const std::string name = kind.name;
    const bool ground = name == "grass" || name == "cane";
    if (auto k = NewScatterKind(name, ground ? 3.0f : 1.0f)) s.kinds.push_back(*k);
  }
  s.count = 40;
  s.spacing = 1.2f;
  s.scale = {0.4f, 0.8f};
  s.variants = 4;
  return s;
}

// A polygon's corners, each dragged on its own, a corner added halfway
// along an edge or taken away (three stay), and the whole moved at once. A
// change that makes edges cross is refused by the garden's check and says
// which. True when it changed `polygon`.
bool PolygonEditor(ScatterPolygon& polygon, PanelState& state, const std::string& id) {
  std::vector<std::array<float, 2>>& points = polygon.points;
  bool changed = false;
  // Dragging from zero each frame gives the move of that frame.
  std::array<float, 2> move{0, 0};
  if (ImGui::DragFloat2("move x, z", move.data(), 0.05f, -kMaxCoordinate, kMaxCoordinate, "%.2f")) {
    for (auto& p : points) {
      p[0] = std::clamp(p[0] + move[0], -kMaxCoordinate, kMaxCoordinate);
      p[1] = std::clamp(p[1] + move[1], -kMaxCoordinate, kMaxCoordinate);
    }
    changed = true;
  }
  NoteWidget(state, "scatter move " + id);
  Tip("moves every corner");
  for (std::size_t i = 0; i < points.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    const std::string label = "corner " + std::to_string(i);
    changed |= ImGui::DragFloat2(label.c_str(), points[i].data(), 0.05f, -kMaxCoordinate, kMaxCoordinate, "%.2f",
                                 ImGuiSliderFlags_AlwaysClamp);
    NoteWidget(state, "scatter corner " + id + " " + std::to_string(i));
    Tip("a corner of the area on the ground (x, z); the edges must not cross");
    ImGui::SameLine();
    bool edited = false;
    if (ImGui::SmallButton("+")) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      points.insert(points.begin() + static_cast<std::ptrdiff_t>(i) + 1, {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2});
      edited = true;
    }
    NoteWidget(state, "scatter add corner " + id + " " + std::to_string(i));
    Tip("adds a corner halfway to the next one");
    ImGui::SameLine();
    ImGui::BeginDisabled(points.size() <= 3);
    if (!edited && ImGui::SmallButton("-")) {
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
      edited = true;
    }
    ImGui::EndDisabled();
    Tip("takes the corner away (an area keeps three)");
    ImGui::PopID();
    if (edited) return true;  // the list changed under the loop
  }
  return changed;
}

// One scatter's editor; true when it changed `s`.
bool ScatterEditor(GardenScatter& s, const ScatterTally* tally, PanelState& state, std::size_t index) {
  bool changed = false;
  const std::string id = std::to_string(index);
  if (tally) {
    ImGui::Text("%zu of %zu plants placed", tally->placed, tally->wanted);
    Tip("the area holds no more at this spacing when fewer are placed than asked for");
  }
  std::string name = s.name;
  if (ImGui::InputText("name", &name, ImGuiInputTextFlags_EnterReturnsTrue)) {
    s.name = name;
    changed = true;
  }
  Tip("names its plants: \"pine 3 (name)\"; Return applies");
  // The area's shape: a rectangle becomes the polygon of its corners, a
  // polygon the rectangle about it.
  const bool polygon = std::holds_alternative<ScatterPolygon>(s.area);
  ImGui::TextUnformatted("area");
  ImGui::SameLine();
  if (ImGui::RadioButton("rectangle", !polygon) && polygon) {
    s.area = RectangleAround(s.area);
    changed = true;
  }
  NoteWidget(state, "scatter rectangle " + id);
  Tip("the rectangle about the area: a centre, sides and a turn");
  ImGui::SameLine();
  if (ImGui::RadioButton("polygon", polygon) && !polygon) {
    s.area = PolygonOf(std::get<ScatterRectangle>(s.area));
    changed = true;
  }
  NoteWidget(state, "scatter polygon " + id);
  Tip("corners of its own, moved one by one; concave is fine");
  if (auto* rect = std::get_if<ScatterRectangle>(&s.area)) {
    changed |= ImGui::DragFloat2("centre x, z", rect->center.data(), 0.05f, -kMaxCoordinate, kMaxCoordinate, "%.2f");
    NoteWidget(state, "scatter centre " + id);
    Tip("the middle of its area on the ground");
    changed |= ImGui::DragFloat2("size x, z", rect->size.data(), 0.05f, 0.5f, 2 * kMaxCoordinate, "%.2f",
                                 ImGuiSliderFlags_AlwaysClamp);
    NoteWidget(state, "scatter size " + id);
    Tip("the area's sides");
    changed |= ImGui::SliderFloat("area turn", &rect->rotation, -180, 180, "%.0f deg");
    Tip("the area turned about the vertical axis");
  } else {
    changed |= PolygonEditor(std::get<ScatterPolygon>(s.area), state, id);
  }
  if (s.count) {
    int count = *s.count;
    if (ImGui::InputInt("count", &count, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue)) {
      s.count = std::max(0, count);
      changed = true;
    }
    NoteWidget(state, "scatter count " + id);
    Tip("how many plants it asks for; Return applies");
  } else if (s.density) {
    changed |= ImGui::DragFloat("density", &*s.density, 0.005f, 0, 100, "%.3f a square unit",
                                ImGuiSliderFlags_AlwaysClamp);
    Tip("plants asked for per square unit of its area");
  }
  changed |= ImGui::DragFloat("spacing", &s.spacing, 0.01f, 0, 50, "%.2f", ImGuiSliderFlags_AlwaysClamp);
  NoteWidget(state, "scatter spacing " + id);
  Tip("the least distance between two of its plants");
  changed |= ImGui::SliderInt("shapes of each kind", &s.variants, 1, 16);
  NoteWidget(state, "scatter variants " + id);
  Tip("each kind grows this many shapes, each from a seed of its own; every plant is one of them");
  int seed = s.seed;
  if (ImGui::InputInt("seed##scatter", &seed, 1, 100, ImGuiInputTextFlags_EnterReturnsTrue)) {
    s.seed = seed;
    changed = true;
  }
  NoteWidget(state, "scatter seed " + id);
  Tip("another number: other places and other shapes; Return applies");
  changed |= ImGui::DragFloatRange2("scale", &s.scale[0], &s.scale[1], 0.01f, 0.05f, 20, "%.2f", nullptr,
                                    ImGuiSliderFlags_AlwaysClamp);
  Tip("each plant's size is drawn between these");
  changed |= ImGui::DragFloatRange2("turn", &s.rotation[0], &s.rotation[1], 1, -360, 360, "%.0f deg", nullptr,
                                    ImGuiSliderFlags_AlwaysClamp);
  Tip("each plant's turn about its upright axis is drawn between these");
  ImGui::TextUnformatted("kinds (their shares; 0 leaves a kind out)");
  for (const PlantKind& kind : PlantKinds()) {
    auto it = std::find_if(s.kinds.begin(), s.kinds.end(), [&kind](const ScatterKind& k) { return k.kind == kind.name; });
    float weight = it == s.kinds.end() ? 0.0f : it->weight;
    ImGui::SetNextItemWidth(120);
    if (ImGui::DragFloat(kind.name, &weight, 0.05f, 0, 100, "%.2f", ImGuiSliderFlags_AlwaysClamp)) {
      changed = true;
      if (weight <= 0 && it != s.kinds.end()) {
        s.kinds.erase(it);
      } else if (weight > 0 && it == s.kinds.end()) {
        if (auto k = NewScatterKind(kind.name, weight)) s.kinds.push_back(*k);
      } else if (it != s.kinds.end()) {
        it->weight = weight;
      }
    }
    Tip(kind.description);
  }
  return changed;
}

}  // namespace

void DrawScattersTab(Studio& studio, PanelState& state) {
  StudioSettings next = studio.Settings();
  std::vector<GardenScatter>& scatters = next.garden.scatters;
  const std::vector<ScatterTally>& tallies = studio.Grown().scatters;
  ImGui::Text("%zu scatters", scatters.size());
  ImGui::SameLine();
  bool changed = false;
  if (ImGui::Button("Add a scatter")) {
    scatters.push_back(NewScatter(scatters.size()));
    changed = true;
  }
  NoteWidget(state, "Add a scatter");
  Tip("an area of 12 x 12 at the garden's centre filled with 40 plants of every kind");
  for (std::size_t i = 0; i < scatters.size() && !changed; ++i) {
    ImGui::PushID(static_cast<int>(i));
    const std::string header = (scatters[i].name.empty() ? "scatter " + std::to_string(i + 1) : scatters[i].name) +
                               "###scatter";
    if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      changed |= ScatterEditor(scatters[i], i < tallies.size() ? &tallies[i] : nullptr, state, i);
      if (ImGui::Button("Remove")) {
        scatters.erase(scatters.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
      NoteWidget(state, "Remove scatter " + std::to_string(i));
      Tip("removes the scatter and its plants (Ctrl+Z brings them back)");
    }
    ImGui::PopID();
  }
  if (changed) AnnounceChange(studio, studio.Apply(next));
}
