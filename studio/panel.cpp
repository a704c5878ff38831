#include "studio/panel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/plant_kinds.h"
#include "plants/detail.h"

namespace {

// The budget a person can set: past some hundred million triangles a frame
// on a software driver takes minutes.
constexpr int kMaxBudgetMillions = 100;

const ImVec4 kWarning{1.0f, 0.75f, 0.3f, 1.0f};
const ImVec4 kGood{0.55f, 0.9f, 0.55f, 1.0f};
const ImVec4 kBad{1.0f, 0.45f, 0.4f, 1.0f};

void Note(PanelState& state, const std::string& name) { NoteWidget(state, name); }

void NumberCell(std::uint64_t n, bool dim) {
  ImGui::TableNextColumn();
  const std::string text = GroupedNumber(n);
  // Right-aligned in the column.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetColumnWidth() - ImGui::CalcTextSize(text.c_str()).x -
                       ImGui::GetStyle().CellPadding.x * 2);
  if (dim) {
    ImGui::TextDisabled("%s", text.c_str());
  } else {
    ImGui::TextUnformatted(text.c_str());
  }
}

// The scene, the seed, the level of detail and the two reset buttons.
bool SceneSection(Studio& studio, PanelState& state, StudioSettings& next, bool& demo) {
  bool changed = false;
  const std::string preview =
      next.plant == kWholeGarden ? "whole garden" : PlantLabel(next.garden, static_cast<std::size_t>(next.plant));
  if (ImGui::BeginCombo("scene", preview.c_str())) {
    if (ImGui::Selectable("whole garden", next.plant == kWholeGarden)) {
      next.plant = kWholeGarden;
      changed = true;
    }
    for (int i = 0; i < static_cast<int>(next.garden.plants.size()); ++i) {
      ImGui::PushID(i);
      const bool picked =
          ImGui::Selectable(PlantLabel(next.garden, static_cast<std::size_t>(i)).c_str(), next.plant == i);
      ImGui::PopID();
      if (picked) {
        next.plant = i;
        changed = true;
      }
    }
    ImGui::EndCombo();
  }
  Note(state, "scene");
  // The seed is applied when typing ends (Return, Tab or a click
  // elsewhere), and only a whole number that fits.
  if (!state.seedEditing) state.seedText = std::to_string(next.garden.seed);
  ImGui::InputText("seed", &state.seedText, ImGuiInputTextFlags_CharsDecimal | ImGuiInputTextFlags_AutoSelectAll);
  state.seedEditing = ImGui::IsItemActive();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("the garden's random seed; 0 grows the demo's garden");
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(state.seedText.c_str(), &end, 10);
    if (state.seedText.empty() || *end != 0 || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
      state.seedError = "the seed must be a whole number from " + std::to_string(INT32_MIN) + " to " +
                        std::to_string(INT32_MAX) + "; '" + state.seedText + "' is not";
      Announce("studio: refused: " + state.seedError);
    } else if (static_cast<std::int32_t>(value) != next.garden.seed) {
      state.seedError.clear();
      next.garden.seed = static_cast<std::int32_t>(value);
      changed = true;
    } else {
      state.seedError.clear();
    }
  }
  Note(state, "seed");
  if (!state.seedError.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, kBad);
    ImGui::TextWrapped("%s", state.seedError.c_str());
    ImGui::PopStyleColor();
  }
  int lod = next.garden.lod;
  if (ImGui::SliderInt("level of detail", &lod, 0, kMaxLod)) {
    next.garden.lod = lod;
    changed = true;
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("0 draws every plant exactly; 1 and 2 lighter, from the same skeleton");
  Note(state, "level of detail");
  if (ImGui::Button("Demo garden")) demo = true;
  Note(state, "Demo garden");
  ImGui::SameLine();
  if (ImGui::Button("Reset view")) studio.View().Reset();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("the demo's start view (also undoes panning)");
  Note(state, "Reset view");
  return changed;
}

// One row per plant: its generator's quality and, where it has them, levels.
bool CallsSection(PanelState& state, StudioSettings& next) {
  bool changed = false;
  if (!ImGui::BeginTable("calls", 3, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) return false;
  ImGui::TableSetupColumn("plant", ImGuiTableColumnFlags_WidthFixed, 80);
  ImGui::TableSetupColumn("quality");
  ImGui::TableSetupColumn("levels");
  ImGui::TableHeadersRow();
  for (std::size_t i = 0; i < next.garden.plants.size(); ++i) {
    GardenPlant& plant = next.garden.plants[i];
    const PlantKind* kind = FindPlantKind(plant.kind);
    const std::string label = PlantLabel(next.garden, i);
    ImGui::PushID(static_cast<int>(i));
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label.c_str());
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::SliderInt("##quality", &plant.quality, kMinQuality, kMaxQuality)) changed = true;
    Note(state, "quality " + label);
    ImGui::TableNextColumn();
    if (kind && kind->HasLevels()) {
      ImGui::SetNextItemWidth(-FLT_MIN);
      if (ImGui::SliderInt("##levels", &plant.levels, 0, kind->maxLevels)) changed = true;
      Note(state, "levels " + label);
    } else {
      ImGui::TextDisabled("none");
    }
    ImGui::PopID();
  }
  ImGui::EndTable();
  return changed;
}

void FiguresSection(Studio& studio, PanelState& state, const FrameTimes& times) {
  const GardenFigures& f = studio.Figures();
  if (ImGui::BeginTable("figures", 5, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg)) {
    // Each number column as wide as the widest number it holds (the totals),
    // so no number is ever cut; the plant names take what is left.
    ImGui::TableSetupColumn("plant", ImGuiTableColumnFlags_WidthStretch);
    const std::array<std::uint64_t, 4> widest = {f.draws, f.lists, f.vertices, f.triangles};
    const std::array<const char*, 4> names = {"draws", "lists", "vertices", "triangles"};
    for (std::size_t c = 0; c < names.size(); ++c) {
      const float width = std::max(ImGui::CalcTextSize(GroupedNumber(widest[c]).c_str()).x,
                                   ImGui::CalcTextSize(names[c]).x);
      ImGui::TableSetupColumn(names[c], ImGuiTableColumnFlags_WidthFixed, width);
    }
    ImGui::TableHeadersRow();
    for (const PlantFigures& p : f.plants) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      if (p.shown) {
        ImGui::TextUnformatted(p.list.c_str());
      } else {
        ImGui::TextDisabled("%s", p.list.c_str());
      }
      for (std::uint64_t n : {p.draws, p.lists, p.vertices, p.triangles}) NumberCell(n, !p.shown);
    }
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("ground");
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();
    NumberCell(f.ground.vertices, false);
    NumberCell(f.ground.triangles, false);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("in all");
    for (std::uint64_t n : {f.draws, f.lists, f.vertices, f.triangles}) NumberCell(n, false);
    Note(state, "triangles");
    ImGui::EndTable();
  }
  if (f.triangles > studio.TriangleBudget()) {
    ImGui::PushStyleColor(ImGuiCol_Text, kWarning);
    ImGui::TextWrapped("The scene draws %s triangles, over the budget: only changes that lower the load are taken.",
                       GroupedNumber(f.triangles).c_str());
    ImGui::PopStyleColor();
  }
  ImGui::Text("last change: measured %.1f ms, built %.1f ms", studio.MeasureMs(), studio.BuildMs());
  ImGui::Text("frame: %.1f ms, %.1f frames per second", times.AverageMs(), times.Fps());
  int millions = static_cast<int>(studio.TriangleBudget() / 1'000'000);
  ImGui::SetNextItemWidth(120);
  if (ImGui::InputInt("triangle budget (millions)", &millions)) {
    studio.SetTriangleBudget(static_cast<std::uint64_t>(std::clamp(millions, 1, kMaxBudgetMillions)) * 1'000'000);
  }
  Note(state, "budget");
}

void OutputSection(Studio& studio, PanelState& state) {
  ImGui::SetNextItemWidth(220);
  ImGui::InputText("model file", &state.exportPath, ImGuiInputTextFlags_AutoSelectAll);
  Note(state, "model file");
  ImGui::Checkbox("all levels", &state.allLevels);
  Note(state, "all levels");
  ImGui::SameLine();
  if (ImGui::Button("Export")) {
    const std::string error = studio.Export(state.exportPath, state.allLevels);
    state.outputFailed = !error.empty();
    state.outputStatus = error.empty() ? "wrote " + state.exportPath : error;
    Announce(error.empty() ? "studio: exported " + state.exportPath : "studio: export failed: " + error);
  }
  Note(state, "Export");
  ImGui::SetNextItemWidth(220);
  ImGui::InputText("picture file", &state.picturePath, ImGuiInputTextFlags_AutoSelectAll);
  Note(state, "picture file");
  if (ImGui::Button("Save picture")) state.pictureRequested = true;
  Note(state, "Save picture");
  if (!state.outputStatus.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, state.outputFailed ? kBad : kGood);
    ImGui::TextWrapped("%s", state.outputStatus.c_str());
    ImGui::PopStyleColor();
  }
}

}  // namespace

void NoteWidget(PanelState& state, const std::string& name) {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 size = ImGui::GetItemRectSize();
  state.widgets[name] = {static_cast<int>(min.x), static_cast<int>(min.y), static_cast<int>(size.x),
                         static_cast<int>(size.y)};
}

void AnnounceChange(const Studio& studio, bool applied) {
  if (applied) {
    Announce(DescribeScene(studio));
  } else if (!studio.Message().empty()) {
    Announce("studio: " + studio.Message());
  }
}

std::string WindowTitle(const Studio& studio) {
  const std::string& path = studio.Path();
  std::string name = path.empty() ? "untitled" : path.substr(path.find_last_of('/') + 1);
  return name + (studio.Unsaved() ? " *" : "") + " - Garden studio";
}

void Announce(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string DescribeScene(const Studio& studio) {
  const StudioSettings& s = studio.Settings();
  const GardenFigures& f = studio.Figures();
  char times[96];
  std::snprintf(times, sizeof times, "measure_ms=%.1f build_ms=%.1f", studio.MeasureMs(), studio.BuildMs());
  return std::string("studio: scene=") +
         (s.plant == kWholeGarden ? "garden" : PlantLabel(s.garden, static_cast<std::size_t>(s.plant))) +
         " plants=" + std::to_string(s.garden.plants.size()) + " seed=" + std::to_string(s.garden.seed) +
         " lod=" + std::to_string(s.garden.lod) +
         " triangles=" + std::to_string(f.triangles) + " vertices=" + std::to_string(f.vertices) +
         " draws=" + std::to_string(f.draws) + " lists=" + std::to_string(f.lists) + " " + times;
}

void DrawPanel(Studio& studio, PanelState& state, const FrameTimes& times, float x, float width, float height) {
  ImGui::SetNextWindowPos(ImVec2(x, 0));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::Begin("Garden studio", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_MenuBar);
  DrawMenuBar(studio, state);
  if (ImGui::BeginTabBar("pages")) {
    const bool gardenOpen = ImGui::BeginTabItem("Garden");
    NoteWidget(state, "Garden tab");
    if (gardenOpen) {
      StudioSettings next = studio.Settings();
      bool demo = false;
      bool changed = false;
      if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) {
        changed |= SceneSection(studio, state, next, demo);
      }
      if (ImGui::CollapsingHeader("Generator calls", ImGuiTreeNodeFlags_DefaultOpen)) {
        changed |= CallsSection(state, next);
      }
      if (changed || demo) AnnounceChange(studio, demo ? studio.ShowDemoGarden() : studio.Apply(next));
      if (!studio.Message().empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kWarning);
        ImGui::TextWrapped("%s", studio.Message().c_str());
        ImGui::PopStyleColor();
      }
      if (ImGui::CollapsingHeader("Figures", ImGuiTreeNodeFlags_DefaultOpen)) FiguresSection(studio, state, times);
      if (ImGui::CollapsingHeader("Output", ImGuiTreeNodeFlags_DefaultOpen)) OutputSection(studio, state);
      ImGui::EndTabItem();
    }
    const bool plantsOpen = ImGui::BeginTabItem("Plants");
    NoteWidget(state, "Plants tab");
    if (plantsOpen) {
      DrawPlantsTab(studio, state);
      ImGui::EndTabItem();
    }
    // Its widgets are printed once the tab has been laid out.
    if (plantsOpen && !state.plantsShown && state.printWidgets) state.printIn = 2;
    state.plantsShown = plantsOpen;
    ImGui::EndTabBar();
  }
  DrawDialogs(studio, state);
  ImGui::End();
}
