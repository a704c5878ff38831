/*
 * Draws the studio's side panel with Dear ImGui, once a frame. DrawPanel lays out a fixed window
 * with a menu bar, a scrolling child holding the tabbed pages, and a fixed-height status area
 * below it. The Garden page edits a copy of the studio's settings through section functions that
 * each report whether anything changed, and that copy reaches the studio in a single Apply per
 * frame, announced on stdout. NoteWidget records each named widget's rectangle in the panel state,
 * and printIn is set to 2 when the shown page changes or an output needs confirming while
 * printWidgets is on. RequestOutput only records what was asked for and whether the target file is
 * absent.
 */
#include "studio/panel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "garden/plant_kinds.h"
#include "plants/detail.h"

namespace {

// The budget a person can set: past some hundred million triangles a frame
// on a software driver takes minutes.
constexpr int kMaxBudgetMillions = 100;

// Status colours: kGood for Done, kWarning for warnings and the over-budget line, kBad for any
// other kind.
const ImVec4 kWarning{1.0f, 0.75f, 0.3f, 1.0f};
const ImVec4 kGood{0.55f, 0.9f, 0.55f, 1.0f};
const ImVec4 kBad{1.0f, 0.45f, 0.4f, 1.0f};

// Records the widget's rectangle without a tooltip.
void Note(PanelState& state, const std::string& name) { NoteWidget(state, name); }
// Remembers the last widget under `name` and gives it a tooltip.
void Note(PanelState& state, const std::string& name, const char* tip) {
  NoteWidget(state, name);
  Tip(tip);
}

// Moves to the next table column itself, so callers only call it once per cell; `dim` draws in the
// disabled text colour.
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
  // kWholeGarden stands for the whole garden; any other value is an index into the garden's
  // plants.
  const std::string preview =
      next.plant == kWholeGarden ? "whole garden" : PlantLabel(next.garden, static_cast<std::size_t>(next.plant));
  if (ImGui::BeginCombo("scene", preview.c_str())) {
    if (ImGui::Selectable("whole garden", next.plant == kWholeGarden)) {
      next.plant = kWholeGarden;
      changed = true;
    }
    for (int i = 0; i < static_cast<int>(next.garden.plants.size()); ++i) {
      // The index is pushed as an ID, so two plants with the same label still get distinct
      // selectables.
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
  Note(state, "scene", "the whole garden, or one plant alone at the centre");
  // The seed is applied when typing ends (Return, Tab or a click
  // elsewhere), and only a whole number that fits.
  if (!state.seedEditing) state.seedText = std::to_string(next.garden.seed);
  ImGui::InputText("seed", &state.seedText, ImGuiInputTextFlags_CharsDecimal | ImGuiInputTextFlags_AutoSelectAll);
  state.seedEditing = ImGui::IsItemActive();
  Tip("the garden's random seed (0 grows the demo's garden); applied when you press Return or leave the field");
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    // strtoll sets errno only on overflow, so errno is cleared first so that an earlier ERANGE is
    // not mistaken for one from this call.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(state.seedText.c_str(), &end, 10);
    // The field still admits characters such as '.', '+' or '-', so "12.5" stops parsing at '.',
    // leaves *end nonzero and is refused. "3000000000" parses, but it is above 2147483647 and is
    // refused too.
    if (state.seedText.empty() || *end != 0 || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
      const std::string error = "the seed must be a whole number from " + std::to_string(INT32_MIN) + " to " +
                                std::to_string(INT32_MAX) + "; '" + state.seedText + "' is not";
      SetStatus(state, error, StatusKind::Failed);
      Announce("studio: refused: " + error);
    } else if (static_cast<std::int32_t>(value) != next.garden.seed) {
      next.garden.seed = static_cast<std::int32_t>(value);
      changed = true;
    }
  }
  Note(state, "seed");
  // The slider works on a local copy, and the garden is written only when the slider reports a
  // change.
  int lod = next.garden.lod;
  if (ImGui::SliderInt("level of detail", &lod, 0, kMaxLod)) {
    next.garden.lod = lod;
    changed = true;
  }
  Note(state, "level of detail", "0 draws every plant exactly; 1 and 2 lighter, from the same skeleton");
  bool seasonal = next.garden.season.has_value();
  if (ImGui::Checkbox("season", &seasonal)) {
    // Switching the season on starts it at summer's value; switching it off clears it entirely.
    next.garden.season = seasonal ? std::optional<float>(SeasonByName("summer")) : std::nullopt;
    changed = true;
  }
  Note(state, "season", "a time of year the plants' leaves answer to; off: every leaf as painted");
  if (next.garden.season) {
    ImGui::SameLine();
    float at = *next.garden.season;
    const std::string_view name = SeasonNameOf(at);
    const char* names[] = {"spring", "summer", "autumn", "winter"};
    // With no exact name for the value, the season is taken from the quarter: at 0.6, 0.6*4
    // truncates to 2, which gives "autumn". The min with 3 makes at 1.0 read "winter" instead of
    // indexing past the array. The "%.2f" or "%.3f" in the label is the slider's value format.
    const std::string label = name.empty() ? std::string(names[std::min(3, static_cast<int>(at * 4))]) + " (%.2f)"
                                           : std::string(name) + " (%.3f)";
    // -FLT_MIN stretches the slider over the rest of the line after SameLine.
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::SliderFloat("##season", &at, 0, 1, label.c_str(), ImGuiSliderFlags_AlwaysClamp)) {
      next.garden.season = at;
      changed = true;
    }
    Note(state, "time of year", "0 the start of spring, 0.25 of summer, 0.5 of autumn, 0.75 of winter");
  }
  // The demo request is only flagged here; DrawPanel acts on it after every section has run.
  if (ImGui::Button("Demo garden")) demo = true;
  Note(state, "Demo garden", "the demo's ten plants, seed 0, level 0 (one step to undo)");
  ImGui::SameLine();
  // Resetting the view goes straight to the studio and is not part of the settings change.
  if (ImGui::Button("Reset view")) studio.View().Reset();
  Note(state, "Reset view", "the demo's start view (also undoes panning)");
  return changed;
}

// The garden's wind: on or off, its strength, way, gusts and turbulence
// (each change one step to undo, saved with the garden), and its time,
// which runs or pauses.
bool WindSection(Studio& studio, PanelState& state, StudioSettings& next) {
  bool changed = false;
  bool on = next.garden.wind.has_value();
  if (ImGui::Checkbox("wind", &on)) {
    next.garden.wind = on ? std::optional<GardenWind>(GardenWind{}) : std::nullopt;
    changed = true;
  }
  Note(state, "wind", "the garden's own plants sway in it (docs/WIND.md); saved with the garden");
  // With the wind off, none of its controls are drawn.
  if (!next.garden.wind) return changed;
  GardenWind& wind = *next.garden.wind;
  ImGui::SameLine();
  // Running or pausing goes straight to the studio's wind clock, not into `next`, so it never sets
  // `changed`.
  if (ImGui::Button(studio.WindRunning() ? "pause" : "run")) studio.SetWindRunning(!studio.WindRunning());
  Note(state, "wind pause", "holds the wind's time, or lets it run on");
  ImGui::SameLine();
  ImGui::Text("%.1f s", studio.WindTime());
  // AlwaysClamp also keeps values typed in with ctrl-click inside the slider's range.
  changed |= ImGui::SliderFloat("strength", &wind.strength, 0, kMaxWindStrength, "%.2f", ImGuiSliderFlags_AlwaysClamp);
  Note(state, "wind strength", "0 still, 1 a fresh breeze, 2 a gale");
  changed |= ImGui::SliderFloat("way", &wind.direction, -180, 180, "%.0f deg", ImGuiSliderFlags_AlwaysClamp);
  Note(state, "wind way", "where it blows, turned about the vertical axis: 0 towards +x");
  changed |= ImGui::SliderFloat("gusts", &wind.gustFrequency, 0, kMaxGustFrequency, "%.2f a second",
                                ImGuiSliderFlags_AlwaysClamp);
  Note(state, "wind gusts", "how often a gust comes");
  changed |= ImGui::SliderFloat("turbulence", &wind.turbulence, 0, 1, "%.2f", ImGuiSliderFlags_AlwaysClamp);
  Note(state, "wind turbulence", "how much branches toss and leaves flutter");
  if (next.plant != kWholeGarden) ImGui::TextDisabled("the wind shows when the scene is the whole garden");
  return changed;
}

// One row per plant: its generator's quality and, where it has them, levels.
bool CallsSection(PanelState& state, StudioSettings& next) {
  bool changed = false;
  // BeginTable returns false when the table is not drawn; EndTable must then be skipped, so the
  // function returns early.
  if (!ImGui::BeginTable("calls", 3, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) return false;
  ImGui::TableSetupColumn("plant", ImGuiTableColumnFlags_WidthFixed, 80);
  ImGui::TableSetupColumn("quality");
  ImGui::TableSetupColumn("levels");
  ImGui::TableHeadersRow();
  for (std::size_t i = 0; i < next.garden.plants.size(); ++i) {
    GardenPlant& plant = next.garden.plants[i];
    // A kind that does not resolve leaves `kind` null, and the row then shows "none" for levels.
    const std::optional<ResolvedSpecies> resolved = ResolveSpecies(next.garden, plant.kind);
    const PlantKind* kind = resolved ? resolved->kind : nullptr;
    const std::string label = PlantLabel(next.garden, i);
    // The row index is pushed as an ID so every row's "##quality" and "##levels" sliders get
    // distinct IDs.
    ImGui::PushID(static_cast<int>(i));
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label.c_str());
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(-FLT_MIN);
    // Edits go straight into `next`, which DrawPanel applies after every section has run.
    if (ImGui::SliderInt("##quality", &plant.quality, kMinQuality, kMaxQuality)) changed = true;
    Note(state, "quality " + label, "steps around each branch and leaf: more is rounder and costs more triangles");
    ImGui::TableNextColumn();
    if (kind && kind->HasLevels()) {
      ImGui::SetNextItemWidth(-FLT_MIN);
      // Levels run from 0 to the kind's own maxLevels.
      if (ImGui::SliderInt("##levels", &plant.levels, 0, kind->maxLevels)) changed = true;
      Note(state, "levels " + label, "how many times the plant branches (or the cane grows a segment)");
    } else {
      ImGui::TextDisabled("none");
    }
    ImGui::PopID();
  }
  ImGui::EndTable();
  return changed;
}

// Shows the figures table, the timings of the last change, and the triangle budget input.
void FiguresSection(Studio& studio, PanelState& state, const StudioFrameTimes& times) {
  const GardenFigures& f = studio.Figures();
  if (ImGui::BeginTable("figures", 5, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg)) {
    // Each number column as wide as the widest number it holds (the totals),
    // so no number is ever cut; the plant names take what is left.
    ImGui::TableSetupColumn("plant", ImGuiTableColumnFlags_WidthStretch);
    const std::array<std::uint64_t, 4> widest = {f.draws, f.lists, f.vertices, f.triangles};
    const std::array<const char*, 4> names = {"draws", "lists", "vertices", "triangles"};
    for (std::size_t c = 0; c < names.size(); ++c) {
      // Each fixed column is as wide as its total or its header name, whichever is wider.
      const float width = std::max(ImGui::CalcTextSize(GroupedNumber(widest[c]).c_str()).x,
                                   ImGui::CalcTextSize(names[c]).x);
      ImGui::TableSetupColumn(names[c], ImGuiTableColumnFlags_WidthFixed, width);
    }
    ImGui::TableHeadersRow();
    // Only the rows in view are laid out: a scattered garden has thousands.
    ImGuiListClipper clipper;
    // The clipper is given the plant count, and only rows from DisplayStart to DisplayEnd get any
    // calls.
    clipper.Begin(static_cast<int>(f.plants.size()));
    while (clipper.Step()) {
      for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
        const PlantFigures& p = f.plants[static_cast<std::size_t>(row)];
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        if (p.shown) {
          ImGui::TextUnformatted(p.list.c_str());
        } else {
          ImGui::TextDisabled("%s", p.list.c_str());
        }
        // The numbers of a plant that is not shown are dimmed, as its name is.
        for (std::uint64_t n : {p.draws, p.lists, p.vertices, p.triangles}) NumberCell(n, !p.shown);
      }
    }
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("ground");
    // These two calls leave the draws and lists cells of the ground row empty; the NumberCell
    // calls then fill vertices and triangles.
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();
    NumberCell(f.ground.vertices, false);
    NumberCell(f.ground.triangles, false);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("in all");
    for (std::uint64_t n : {f.draws, f.lists, f.vertices, f.triangles}) NumberCell(n, false);
    // Records the rectangle of the last item drawn, the cell with the total triangle count.
    Note(state, "triangles");
    ImGui::EndTable();
  }
  // A negative ScreenMs means no change has been timed yet.
  if (studio.ScreenMs() >= 0) {
    ImGui::Text("last change: %.0f ms to the screen", studio.ScreenMs());
  } else {
    ImGui::TextUnformatted("last change: none yet");
  }
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip("from the change to its picture on screen; of it, measuring the new scene took %.1f ms and "
                      "building its lists %.1f ms",
                      studio.MeasureMs(), studio.BuildMs());
  }
  ImGui::Text("panel frame: %.1f ms; garden picture: %.0f ms", times.panel.AverageMs(), times.garden.AverageMs());
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip("the panel is drawn over a kept picture of the garden; the garden is drawn again only when "
                      "it or the view changes");
  }
  // The budget is shown in whole millions, so 2,500,000 shows as 2. On an edit it is clamped to
  // 1..kMaxBudgetMillions, so 0 or a negative entry becomes one million.
  int millions = static_cast<int>(studio.TriangleBudget() / 1'000'000);
  ImGui::SetNextItemWidth(120);
  if (ImGui::InputInt("triangle budget (millions)", &millions)) {
    studio.SetTriangleBudget(static_cast<std::uint64_t>(std::clamp(millions, 1, kMaxBudgetMillions)) * 1'000'000);
  }
  Note(state, "budget",
       "a change that would draw more triangles than this is refused, unless it lowers the load; a frame of "
       "20 million takes seconds on a software driver");
}

void OutputSection(PanelState& state) {
  ImGui::TextDisabled("the scene on show, as a model or as a picture of the view");
  ImGui::SetNextItemWidth(220);
  ImGui::InputText("model file", &state.exportPath, ImGuiInputTextFlags_AutoSelectAll);
  Note(state, "model file", ".glb, .gltf (with its .bin and textures beside it), .obj (with .mtl), or .html (a page)");
  ImGui::Checkbox("all levels", &state.allLevels);
  Note(state, "all levels", "levels 0, 1 and 2 in one file (glTF: MSFT_lod), switched by distance");
  ImGui::SameLine();
  // Export is disabled while an export runs; Save picture is never disabled.
  ImGui::BeginDisabled(state.exporting);
  // The button only records the request through RequestOutput.
  if (ImGui::Button("Export")) RequestOutput(state, OutputKind::Model);
  ImGui::EndDisabled();
  Note(state, "Export", "writes the model file in the background (asks before replacing one)");
  ImGui::SetNextItemWidth(220);
  ImGui::InputText("picture file", &state.picturePath, ImGuiInputTextFlags_AutoSelectAll);
  Note(state, "picture file", "a PNG file of the view as it is now");
  if (ImGui::Button("Save picture")) RequestOutput(state, OutputKind::Picture);
  Note(state, "Save picture", "writes the picture file (asks before replacing one)");
}

// The panel's last line or two: what the last action said, and whether the
// scene is over the triangle budget. Its height is fixed, so nothing above
// moves when a message comes or goes.
void StatusArea(const Studio& studio, PanelState& state) {
  // The studio's message is copied into the status only when it differs from the one last seen, so
  // other status text is not overwritten every frame. An empty message leaves the status as it is.
  if (studio.Message() != state.studioMessage) {
    state.studioMessage = studio.Message();
    if (!state.studioMessage.empty()) SetStatus(state, state.studioMessage, StatusKind::Warning);
  }
  ImGui::Separator();
  if (!state.status.empty()) {
    // Done is green, Warning amber, Busy light blue, and any other kind red.
    const ImVec4 colour = state.statusKind == StatusKind::Done      ? kGood
                          : state.statusKind == StatusKind::Warning ? kWarning
                          : state.statusKind == StatusKind::Busy    ? ImVec4(0.6f, 0.8f, 1.0f, 1.0f)
                                                                    : kBad;
    if (state.exporting) {
      // Cancel only sets a flag in the panel state.
      if (ImGui::SmallButton("Cancel")) state.cancelExport = true;
      Note(state, "Cancel export", "stops the export; the files it was writing are removed");
      ImGui::SameLine();
    }
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", state.status.c_str());
    ImGui::PopStyleColor();
  }
  // Records whichever item was drawn last: the status text, or the separator when there is no
  // status.
  NoteWidget(state, "status");
  // The load comes from Studio::Load, not from the figures' triangle total, and only when it
  // exceeds the budget does the warning replace the forest line.
  const std::uint64_t load = Studio::Load(studio.Figures(), studio.Settings());
  if (load > studio.TriangleBudget()) {
    ImGui::PushStyleColor(ImGuiCol_Text, kWarning);
    ImGui::TextWrapped("The scene draws %s triangles, over the budget: only changes that lower the load are taken.",
                       GroupedNumber(load).c_str());
    ImGui::PopStyleColor();
  } else if (studio.DrawsForest()) {
    // The figures count the scattered plants' lists; the frame draws each at
    // the level its size asks for, and leaves out those out of view.
    const Studio::ForestFrame& frame = studio.LastForestFrame();
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("the scattered plants, each at the level its size on screen asks for: this frame %s drawn, "
                       "%s triangles in %s draws",
                       GroupedNumber(frame.plants).c_str(), GroupedNumber(frame.triangles).c_str(),
                       GroupedNumber(frame.draws).c_str());
    ImGui::PopStyleColor();
  }
}

}  // namespace

// Applies to the item drawn just before the call. The wrap width is 24 font sizes.
void Tip(const char* text) {
  if (!ImGui::IsItemHovered()) return;
  // Wrapped, so that a long tip stays inside a narrow window.
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(ImGui::GetFontSize() * 24);
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

void SetStatus(PanelState& state, std::string text, StatusKind kind) {
  state.status = std::move(text);
  state.statusKind = kind;
}

// The error_code overload of exists does not throw, and when the path cannot be examined it
// returns false, so the output counts as confirmed. A file that already exists leaves the output
// unconfirmed and, while printWidgets is on, sets printIn to 2.
void RequestOutput(PanelState& state, OutputKind kind) {
  const std::string& path = kind == OutputKind::Model ? state.exportPath : state.picturePath;
  std::error_code ec;
  state.output = kind;
  state.outputConfirmed = !std::filesystem::exists(path, ec);
  if (!state.outputConfirmed && state.printWidgets) state.printIn = 2;
}

// The item's screen rectangle is truncated to ints as x, y, width and height.
void NoteWidget(PanelState& state, const std::string& name) {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 size = ImGui::GetItemRectSize();
  state.widgets[name] = {static_cast<int>(min.x), static_cast<int>(min.y), static_cast<int>(size.x),
                         static_cast<int>(size.y)};
}

// An applied change prints the full scene line; a refused one prints the studio's message, or
// nothing when that is empty.
void AnnounceChange(const Studio& studio, bool applied) {
  if (applied) {
    Announce(DescribeScene(studio));
  } else if (!studio.Message().empty()) {
    Announce("studio: " + studio.Message());
  }
}

std::string WindowTitle(const Studio& studio) {
  const std::string& path = studio.Path();
  // When there is no '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
  // kept: "gardens/a.json" gives "a.json" and "a.json" stays "a.json".
  std::string name = path.empty() ? "untitled" : path.substr(path.find_last_of('/') + 1);
  return name + (studio.Unsaved() ? " *" : "") + " - Garden studio";
}

void Announce(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  // The flush sends each line out at once, even when stdout is a pipe.
  std::fflush(stdout);
}

// Builds one line of key=value pairs from the settings, the figures and the last change's timings.
std::string DescribeScene(const Studio& studio) {
  const StudioSettings& s = studio.Settings();
  const GardenFigures& f = studio.Figures();
  char times[96];
  // snprintf cuts the times to the buffer's 96 bytes.
  std::snprintf(times, sizeof times, "measure_ms=%.1f build_ms=%.1f", studio.MeasureMs(), studio.BuildMs());
  return std::string("studio: scene=") +
         (s.plant == kWholeGarden ? "garden" : PlantLabel(s.garden, static_cast<std::size_t>(s.plant))) +
         " plants=" + std::to_string(s.garden.plants.size()) + " seed=" + std::to_string(s.garden.seed) +
         " lod=" + std::to_string(s.garden.lod) +
         " triangles=" + std::to_string(f.triangles) + " vertices=" + std::to_string(f.vertices) +
         " draws=" + std::to_string(f.draws) + " lists=" + std::to_string(f.lists) + " " + times;
}

// The window is pinned at (x, 0) with the given size and cannot be moved, resized, collapsed or
// saved to ImGui's settings file.
void DrawPanel(Studio& studio, PanelState& state, const StudioFrameTimes& times, float x, float width, float height) {
  ImGui::SetNextWindowPos(ImVec2(x, 0));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::Begin("Garden studio", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_MenuBar);
  DrawMenuBar(studio, state);
  // The pages scroll above a status area of three lines at the bottom.
  const float statusHeight = 3 * ImGui::GetTextLineHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
  ImGui::BeginChild("pages", ImVec2(0, -statusHeight));
  std::string shown;
  if (ImGui::BeginTabBar("pages")) {
    const bool gardenOpen = ImGui::BeginTabItem("Garden");
    // The tab's rectangle is recorded whether or not its page is open.
    NoteWidget(state, "Garden tab");
    if (gardenOpen) {
      shown = "Garden";
      // The sections edit this copy; the studio's settings change only through Apply or
      // ShowDemoGarden.
      StudioSettings next = studio.Settings();
      bool demo = false;
      bool changed = false;
      if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) {
        changed |= SceneSection(studio, state, next, demo);
      }
      if (ImGui::CollapsingHeader("Generator calls", ImGuiTreeNodeFlags_DefaultOpen)) {
        changed |= CallsSection(state, next);
      }
      if (ImGui::CollapsingHeader("Wind", ImGuiTreeNodeFlags_DefaultOpen)) changed |= WindSection(studio, state, next);
      // One call per frame takes every edit made this frame. A demo request wins, and the frame's
      // other edits in `next` are dropped.
      if (changed || demo) AnnounceChange(studio, demo ? studio.ShowDemoGarden() : studio.Apply(next));
      // Figures are drawn after the change is applied, so they show the studio as it is after this
      // frame's change.
      if (ImGui::CollapsingHeader("Figures", ImGuiTreeNodeFlags_DefaultOpen)) FiguresSection(studio, state, times);
      ImGui::EndTabItem();
    }
    const bool plantsOpen = ImGui::BeginTabItem("Plants");
    NoteWidget(state, "Plants tab");
    if (plantsOpen) {
      shown = "Plants";
      DrawPlantsTab(studio, state);
      ImGui::EndTabItem();
    }
    const bool speciesOpen = ImGui::BeginTabItem("Species");
    NoteWidget(state, "Species tab");
    if (speciesOpen) {
      shown = "Species";
      DrawSpeciesTab(studio, state);
      ImGui::EndTabItem();
    }
    const bool scattersOpen = ImGui::BeginTabItem("Scatters");
    NoteWidget(state, "Scatters tab");
    if (scattersOpen) {
      shown = "Scatters";
      DrawScattersTab(studio, state);
      ImGui::EndTabItem();
    }
    const bool outputOpen = ImGui::BeginTabItem("Output");
    NoteWidget(state, "Output tab");
    if (outputOpen) {
      shown = "Output";
      OutputSection(state);
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  ImGui::EndChild();
  // A page's widgets are printed once it has been laid out.
  if (shown != state.shownPage && state.printWidgets) state.printIn = 2;
  // An empty `shown` means no page was open this frame.
  state.shownPage = shown;
  // The status area comes after EndChild, so it fills the space the child left free.
  StatusArea(studio, state);
  DrawDialogs(studio, state);
  ImGui::End();
}
