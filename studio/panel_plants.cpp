// The panel's plants: the list (click to select), placing new plants by
// clicking the ground, and the selected plant's editor (place, turn, scale,
// name, generator arguments, a seed of its own).
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "app/plant_kinds.h"
#include "studio/panel.h"

namespace {

// Where a plant with its own seed starts: its place in the list, so that
// two plants given one at once still differ.
std::int32_t FreshSeed(std::size_t index) { return static_cast<std::int32_t>(1000 + index); }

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
  ImGui::SameLine();
  ImGui::Checkbox("place by clicking", &state.placing);
  NoteWidget(state, "place by clicking");
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("each click on the ground adds one; Esc stops");
  ImGui::SameLine();
  if (ImGui::Button("Add")) AnnounceChange(studio, studio.AddPlant(state.placeKind, {0, 0, 0}));
  NoteWidget(state, "Add");
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("a plant of this kind at the garden's centre");
}

void PlantList(Studio& studio, PanelState& state) {
  const Garden& garden = studio.Settings().garden;
  ImGui::Text("%zu plants", garden.plants.size());
  if (ImGui::BeginChild("plant list", ImVec2(0, 200), true)) {
    // A plant picked in the view is scrolled into the list's middle.
    if (studio.Selected() != state.listedSelection && studio.Selected()) {
      const float row = ImGui::GetTextLineHeightWithSpacing();
      ImGui::SetScrollY(std::max(0.0f, row * static_cast<float>(*studio.Selected()) - 90));
    }
    state.listedSelection = studio.Selected();
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(garden.plants.size()));
    while (clipper.Step()) {
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const std::string label = PlantLabel(garden, index) + "  (" + garden.plants[index].kind + ")";
        ImGui::PushID(i);
        if (ImGui::Selectable(label.c_str(), studio.Selected() == index)) studio.Select(index);
        ImGui::PopID();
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
  GardenPlant plant = studio.Settings().garden.plants[index];
  const PlantKind* kind = FindPlantKind(plant.kind);
  bool changed = false;
  ImGui::Text("plant %zu: a %s", index, plant.kind.c_str());
  changed |= ImGui::InputText("name", &plant.name);
  NoteWidget(state, "name");
  float ground[2] = {plant.position[0], plant.position[2]};
  changed |= ImGui::DragFloat2("x, z", ground, 0.05f, -kMaxCoordinate, kMaxCoordinate, "%.2f");
  NoteWidget(state, "position");
  plant.position[0] = ground[0];
  plant.position[2] = ground[1];
  changed |= ImGui::SliderFloat("turn", &plant.rotation, -180, 180, "%.0f deg");
  NoteWidget(state, "turn");
  changed |= ImGui::DragFloat("scale", &plant.scale, 0.01f, 0.05f, 20, "%.2f", ImGuiSliderFlags_AlwaysClamp);
  NoteWidget(state, "scale");
  changed |= ImGui::SliderInt("quality", &plant.quality, kMinQuality, kMaxQuality);
  NoteWidget(state, "plant quality");
  if (kind && kind->HasLevels()) {
    changed |= ImGui::SliderInt("levels", &plant.levels, 0, kind->maxLevels);
    NoteWidget(state, "plant levels");
  }
  bool ownSeed = plant.seed.has_value();
  if (ImGui::Checkbox("own seed", &ownSeed)) {
    plant.seed = ownSeed ? std::optional<std::int32_t>(FreshSeed(index)) : std::nullopt;
    changed = true;
  }
  NoteWidget(state, "own seed");
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip("grown from a seed of its own, its shape stays whatever other plants do");
  }
  if (plant.seed) {
    ImGui::SameLine();
    int seed = *plant.seed;
    ImGui::SetNextItemWidth(120);
    if (ImGui::InputInt("##seed", &seed, 1, 100, ImGuiInputTextFlags_EnterReturnsTrue)) {
      plant.seed = seed;
      changed = true;
    }
  }
  if (changed) {
    AnnounceChange(studio, studio.EditSelected([&plant](GardenPlant& p) { p = plant; }));
  }
  if (ImGui::Button("Duplicate")) AnnounceChange(studio, studio.DuplicateSelected());
  NoteWidget(state, "Duplicate");
  ImGui::SameLine();
  if (ImGui::Button("Delete")) AnnounceChange(studio, studio.DeleteSelected());
  NoteWidget(state, "Delete");
  ImGui::SameLine();
  if (ImGui::Button("Show alone")) {
    StudioSettings next = studio.Settings();
    next.plant = static_cast<int>(index);
    AnnounceChange(studio, studio.Apply(next));
  }
}

}  // namespace

void DrawPlantsTab(Studio& studio, PanelState& state) {
  PlacingRow(studio, state);
  PlantList(studio, state);
  SelectedPlant(studio, state);
  if (!studio.Message().empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.75f, 0.3f, 1.0f));
    ImGui::TextWrapped("%s", studio.Message().c_str());
    ImGui::PopStyleColor();
  }
}
