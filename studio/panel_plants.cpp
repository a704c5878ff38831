// The panel's plants: the list (click to select), placing new plants by
// clicking the ground, and the selected plant's editor (place, turn, scale,
// name, generator arguments, a seed of its own).
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "garden/plant_kinds.h"
#include "studio/panel.h"

namespace {

// Where a plant with its own seed starts: its place in the list, so that
// two plants given one at once still differ.
std::int32_t FreshSeed(std::size_t index) { return static_cast<std::int32_t>(1000 + index); }

// Only the kind chosen here and the placing flag are stored. Add puts a plant of that kind at the
// origin at once.
void PlacingRow(Studio& studio, PanelState& state) {
  ImGui::SetNextItemWidth(120);
  if (ImGui::BeginCombo("##kind", state.placeKind.c_str())) {
    for (const PlantKind& kind : PlantKinds()) {
      if (ImGui::Selectable(kind.name, state.placeKind == kind.name)) state.placeKind = kind.name;
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", kind.description);
    }
    ImGui::EndCombo();
  }
  NoteWidget(state, "plant kind");
  Tip("the kind of plant to add");
  ImGui::SameLine();
  ImGui::Checkbox("place by clicking", &state.placing);
  NoteWidget(state, "place by clicking");
  Tip("each click on the ground adds one; Esc stops");
  ImGui::SameLine();
  if (ImGui::Button("Add")) AnnounceChange(studio, studio.AddPlant(state.placeKind, {0, 0, 0}));
  NoteWidget(state, "Add");
  Tip("a plant of this kind at the garden's centre");
}

void PlantList(Studio& studio, PanelState& state) {
  const Garden& garden = studio.Settings().garden;
  ImGui::Text("%zu plants", garden.plants.size());
  if (ImGui::BeginChild("plant list", ImVec2(0, 200), true)) {
    // A plant picked in the view is scrolled into the list's middle.
    if (studio.Selected() != state.listedSelection && studio.Selected()) {
      const float row = ImGui::GetTextLineHeightWithSpacing();
      // Puts the selected row about 90 pixels below the top. For example, a 20-pixel row at index
      // 30 scrolls to 510; the first rows clamp to 0.
      ImGui::SetScrollY(std::max(0.0f, row * static_cast<float>(*studio.Selected()) - 90));
    }
    state.listedSelection = studio.Selected();
    ImGuiListClipper clipper;
    // The clipper draws only the visible rows, so a large garden costs only the rows on screen.
    clipper.Begin(static_cast<int>(garden.plants.size()));
    while (clipper.Step()) {
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const std::string label = PlantLabel(garden, index) + "  (" + garden.plants[index].kind + ")";
        // PushID keeps rows apart when two plants have the same label.
        ImGui::PushID(i);
        if (ImGui::Selectable(label.c_str(), studio.Selected() == index)) studio.Select(index);
        Tip("select it; F then turns the view to it");
        ImGui::PopID();
        // Only the first 20 rows are recorded as widgets for the outside tests.
        if (i < 20) NoteWidget(state, "plant " + std::to_string(i));
      }
    }
  }
  ImGui::EndChild();
}

void SelectedPlant(Studio& studio, PanelState& state) {
  if (!studio.Selected()) {
    ImGui::TextDisabled("click a plant in the view or the list to edit it");
    return;
  }
  const std::size_t index = *studio.Selected();
  // Edits go into a copy, so the garden changes only through the single EditSelected call below,
  // and only when a widget reported a change this frame.
  GardenPlant plant = studio.Settings().garden.plants[index];
  const std::optional<ResolvedSpecies> resolved = ResolveSpecies(studio.Settings().garden, plant.kind);
  // With a kind that does not resolve, kind is null and the levels slider is left out.
  const PlantKind* kind = resolved ? resolved->kind : nullptr;
  bool changed = false;
  ImGui::Text("plant %zu: a %s", index, plant.kind.c_str());
  changed |= ImGui::InputText("name", &plant.name);
  NoteWidget(state, "name");
  Tip("a name of your own, shown in lists and exported files (empty: the kind and its place)");
  // Only x and z are edited here; the plant's height (position[1]) is left as it was.
  float ground[2] = {plant.position[0], plant.position[2]};
  changed |= ImGui::DragFloat2("x, z", ground, 0.05f, -kMaxCoordinate, kMaxCoordinate, "%.2f");
  NoteWidget(state, "position");
  Tip("where it stands on the ground; or drag it in the view");
  plant.position[0] = ground[0];
  plant.position[2] = ground[1];
  changed |= ImGui::SliderFloat("turn", &plant.rotation, -180, 180, "%.0f deg");
  NoteWidget(state, "turn");
  Tip("turned about its upright axis");
  changed |= ImGui::DragFloat("scale", &plant.scale, 0.01f, 0.05f, 20, "%.2f", ImGuiSliderFlags_AlwaysClamp);
  NoteWidget(state, "scale");
  Tip("its size, 1 as grown");
  changed |= ImGui::SliderInt("quality", &plant.quality, kMinQuality, kMaxQuality);
  NoteWidget(state, "plant quality");
  Tip("steps around each branch and leaf: more is rounder and costs more triangles");
  if (kind && kind->HasLevels()) {
    changed |= ImGui::SliderInt("levels", &plant.levels, 0, kind->maxLevels);
    NoteWidget(state, "plant levels");
  Tip("how many times the plant branches (or the cane grows a segment)");
  }
  bool ownSeed = plant.seed.has_value();
  if (ImGui::Checkbox("own seed", &ownSeed)) {
    // A plant given its own seed starts from FreshSeed, 1000 plus its index; for example, plant 3
    // starts at 1003. Unticking the box drops the seed.
    plant.seed = ownSeed ? std::optional<std::int32_t>(FreshSeed(index)) : std::nullopt;
    changed = true;
  }
  NoteWidget(state, "own seed");
  Tip("keep this shape: grown from a seed of its own, it stays as it is whatever other plants do");
  if (plant.seed) {
    ImGui::SameLine();
    int seed = *plant.seed;
    ImGui::SetNextItemWidth(120);
    // With EnterReturnsTrue, a typed seed counts only once Enter is pressed.
    if (ImGui::InputInt("##seed", &seed, 1, 100, ImGuiInputTextFlags_EnterReturnsTrue)) {
      plant.seed = seed;
      changed = true;
    }
    Tip("this plant's seed: another number, another shape of the same kind");
  }
  if (changed) {
    // The whole edited copy replaces the selected plant in one change.
    AnnounceChange(studio, studio.EditSelected([&plant](GardenPlant& p) { p = plant; }));
  }
  if (ImGui::Button("Duplicate")) AnnounceChange(studio, studio.DuplicateSelected());
  NoteWidget(state, "Duplicate");
  Tip("a copy one unit to the side (Ctrl+D)");
  ImGui::SameLine();
  if (ImGui::Button("Delete")) AnnounceChange(studio, studio.DeleteSelected());
  NoteWidget(state, "Delete");
  Tip("removes the plant (Delete; Ctrl+Z brings it back)");
  ImGui::SameLine();
  if (ImGui::Button("Show alone")) {
    // Showing one plant alone is a settings change: the plant index is set in a copy of the
    // settings, which is then applied.
    StudioSettings next = studio.Settings();
    next.plant = static_cast<int>(index);
    AnnounceChange(studio, studio.Apply(next));
  }
  Tip("shows this plant alone at the centre (the Garden page's scene brings the garden back)");
}

}  // namespace

void DrawPlantsTab(Studio& studio, PanelState& state) {
  PlacingRow(studio, state);
  PlantList(studio, state);
  SelectedPlant(studio, state);
}
