// The panel's Species page: the selected plant's species, with every shape
// parameter of its kind a slider grouped as the kind's table groups them,
// its images and its way through the seasons; species made from a plant,
// saved to and opened from .species files, and given to the selection.
// The first edit of a plant of a kind, or of a species a file brings, gives
// it a species of the garden's own (species_edits.h), in the same step.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>

#include "garden/plant_kinds.h"
#include "garden/validate.h"
#include "export/folders.h"
#include "studio/panel.h"
#include "studio/species_edits.h"

namespace {

// Applies `edit` to the selected plant's own species, making it one first
// when it has none.
template <class Edit>
bool EditSpecies(Studio& studio, std::size_t plant, Edit edit) {
  // EditGarden receives the edit as a lambda and its result is handed back to the caller, which
  // passes it to AnnounceChange. Inside the lambda, `edit` runs only when OwnSpeciesFor yields a
  // name and OwnSpecies finds that species in `g`; otherwise the lambda leaves the garden
  // untouched.
  return studio.EditGarden([&](Garden& g) {
    const std::optional<std::string> name = OwnSpeciesFor(g, plant);
    if (Species* s = name ? OwnSpecies(g, *name) : nullptr) edit(*s, g);
  });
}

// The value a parameter takes from what the species derives from.
float InheritedValue(const Garden& garden, const Species* own, const ShapeParameter& p) {
  // With no own species, the parameter falls back to the kind table's standard value. With one, it
  // reads the same field from the resolved base, and falls back to the standard again when the
  // base does not resolve.
  if (!own) return p.standard;
  const std::optional<ResolvedSpecies> base = ResolveSpecies(garden, own->base);
  return base ? base->shape.*p.field : p.standard;
}

std::string Format(float v) {
  char buf[32];
  // %g drops trailing zeros, so 0.5f prints as "0.5" and 12.0f as "12", which keeps the tips
  // short.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

void Header(const Garden& garden, const GardenPlant& plant, const ResolvedSpecies& r, std::size_t index) {
  // FindSpecies can find a species that garden.species does not hold; the count_if below tells
  // these apart and treats such a species as coming from a file.
  const Species* species = FindSpecies(garden, plant.kind);
  std::string line = "plant " + std::to_string(index) + ": a " + plant.kind;
  if (species) line += ", from " + species->base;
  // The kind is named only when the base is itself a species. For a species "tall pine" with base
  // "pine" of kind "pine", the line reads "plant 3: a tall pine, from pine".
  if (species && species->base != r.kind->name) line += std::string(" (a ") + r.kind->name + ")";
  ImGui::TextWrapped("%s", line.c_str());
  const char* note = nullptr;
  if (!species) {
    note = "the kind's own shape: a change makes the plant a species of its own";
  } else if (!std::count_if(garden.species.begin(), garden.species.end(),
                            [&](const Species& s) { return s.name == plant.kind; })) {
    note = "its species comes from a .species file: a change makes a copy the garden defines";
  }
  if (note) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("%s", note);
    ImGui::PopStyleColor();
  }
}

bool NameAndDescription(Studio& studio, PanelState& state, std::size_t index, const Species& own) {
  bool changed = false;
  // The buffer is refreshed from the species only while the field is not being typed in, so the
  // name is not overwritten each frame mid-edit.
  if (!state.speciesNameEditing) state.speciesName = own.name;
  ImGui::InputText("species name", &state.speciesName, ImGuiInputTextFlags_AutoSelectAll);
  state.speciesNameEditing = ImGui::IsItemActive();
  NoteWidget(state, "species name");
  Tip("what plants name it by; renaming renames it in every plant and scatter of the garden");
  // The rename is tried once, when typing ends with a name that differs. RenameSpecies reports a
  // refusal as a non-empty string, which becomes a failed status.
  if (ImGui::IsItemDeactivatedAfterEdit() && state.speciesName != own.name) {
    std::string error;
    const bool applied = studio.EditGarden([&](Garden& g) { error = RenameSpecies(g, own.name, state.speciesName); });
    if (!error.empty()) {
      SetStatus(state, "cannot rename: " + error, StatusKind::Failed);
      Announce("studio: refused: " + error);
    }
    AnnounceChange(studio, applied);
    changed |= applied;
  }
  std::string description = own.description;
  // There is no EnterReturnsTrue here, so each keystroke applies the description as its own garden
  // edit.
  if (ImGui::InputText("description", &description)) {
    AnnounceChange(studio, EditSpecies(studio, index, [&](Species& s, Garden&) { s.description = description; }));
    changed = true;
  }
  NoteWidget(state, "species description");
  Tip("one line saying what the species is, shown in menus and files");
  return changed;
}

// One slider per parameter of the kind, in its table's groups. A value set
// by this species shows a reset button that gives it back to what the
// species derives from.
void Parameters(Studio& studio, PanelState& state, std::size_t index, const ResolvedSpecies& r, const Species* own) {
  const Garden& garden = studio.Settings().garden;
  std::string group;
  bool open = false;
  for (const ShapeParameter& p : r.kind->shape()) {
    // A header is emitted whenever the group differs from the previous parameter's group, so a
    // group's parameters are expected to sit together in the kind's table.
    if (group != p.group) {
      group = p.group;
      open = ImGui::CollapsingHeader(p.group, ImGuiTreeNodeFlags_DefaultOpen);
    }
    // Parameters under a collapsed header are skipped entirely, sliders and reset buttons alike.
    if (!open) continue;
    const std::string path = ParameterPath(p);
    const float inherited = InheritedValue(garden, own, p);
    // A value counts as set here only when the species' own map holds its path; inherited values
    // show no reset button.
    const bool set = own && own->parameters.count(path);
    float value = r.shape.*p.field;
    ImGui::PushID(path.c_str());
    if (set) {
      if (ImGui::SmallButton("reset")) {
        AnnounceChange(studio, EditSpecies(studio, index, [&](Species& s, Garden&) { s.parameters.erase(path); }));
      }
      Tip(("back to " + Format(inherited) + ", what it derives from").c_str());
      ImGui::SameLine();
    }
    // A negative width leaves room on the right for a label as wide as "tilt_spread ".
    ImGui::SetNextItemWidth(-ImGui::CalcTextSize("tilt_spread ").x);
    bool moved = false;
    if (p.whole) {
      // Whole-number parameters are rounded for the integer slider and written back as a float; a
      // stored 2.6 shows and applies as 3.
      int whole = static_cast<int>(std::lround(value));
      moved = ImGui::SliderInt(p.name, &whole, static_cast<int>(p.low), static_cast<int>(p.high));
      value = static_cast<float>(whole);
    } else {
      moved = ImGui::SliderFloat(p.name, &value, p.low, p.high, "%.3g", ImGuiSliderFlags_AlwaysClamp);
    }
    NoteWidget(state, "parameter " + path);
    Tip((std::string(p.doc) + " (" + Format(p.low) + " to " + Format(p.high) + "; " +
         (set ? "set here, " : "") + "from what it derives: " + Format(inherited) + ")")
            .c_str());
    if (moved) {
      AnnounceChange(studio, EditSpecies(studio, index, [&](Species& s, Garden&) {
        // A value moved back to exactly the inherited one drops the entry, so the species keeps
        // following its base instead of holding a copy of that value.
        if (value == inherited) {
          s.parameters.erase(path);
        } else {
          s.parameters[path] = value;
        }
      }));
    }
    ImGui::PopID();
  }
}

// An image path, applied when typing ends if the picture reads.
void ImageField(Studio& studio, PanelState& state, std::size_t index, const char* label, std::string& typed,
                bool& editing, const std::string& current, bool bark) {
  // This uses the same pattern as the species name: the typed text follows the current path until
  // the field is active.
  if (!editing) typed = current;
  ImGui::InputText(label, &typed);
  editing = ImGui::IsItemActive();
  NoteWidget(state, label);
  Tip("a PNG, BMP or TGA picture, relative to the garden's file (empty: the kind's own); leaves are cut out where "
      "their alpha is at or below 0.4");
  // Nothing is applied until typing ends, and nothing is applied when the text is unchanged.
  if (!ImGui::IsItemDeactivatedAfterEdit() || typed == current) return;
  std::string error;
  const bool applied = studio.EditGarden([&](Garden& g) {
    const std::optional<std::string> name = OwnSpeciesFor(g, index);
    Species* s = name ? OwnSpecies(g, *name) : nullptr;
    if (!s) return;
    (bark ? s->bark : s->leaves) = typed;
    error = CheckGardenImages(g);
    // On a picture that cannot be read, `g` is reset to the settings' garden, which discards
    // everything done to it in this step.
    if (!error.empty()) g = studio.Settings().garden;  // a picture that cannot be read changes nothing
  });
  if (!error.empty()) {
    SetStatus(state, error, StatusKind::Failed);
    Announce("studio: refused: " + error);
  }
  AnnounceChange(studio, applied);
}

// Evergreen or not, when the leaves come and go, and the colour stops.
void SeasonEditor(Studio& studio, PanelState& state, std::size_t index, const ResolvedSpecies& r) {
  // The season is a copy taken from the resolved species each frame, so an edit refused below is
  // gone on the next frame.
  LeafSeason season = r.season;
  bool changed = ImGui::Checkbox("evergreen", &season.evergreen);
  NoteWidget(state, "evergreen");
  Tip("keeps its leaves all year; otherwise they fall in autumn and come out in spring");
  if (!season.evergreen) {
    changed |= ImGui::SliderFloat2("leaf-out", season.leafout.data(), 0, 1, "%.2f");
    Tip("the leaves come out over this part of the year (0 the start of spring)");
    changed |= ImGui::SliderFloat2("fall", season.fall.data(), 0, 1, "%.2f");
    Tip("and fall over this one (0.5 the start of autumn)");
  }
  ImGui::TextUnformatted("leaf colours through the year");
  for (std::size_t i = 0; i < season.colors.size(); ++i) {
    SeasonColor& stop = season.colors[i];
    ImGui::PushID(static_cast<int>(i));
    ImGui::SetNextItemWidth(80);
    changed |= ImGui::SliderFloat("##at", &stop.at, 0, 1, "%.2f");
    Tip("when in the year (0 spring, 0.25 summer, 0.5 autumn, 0.75 winter)");
    ImGui::SameLine();
    // "As painted" means the stop has no colour of its own; unticking it gives the stop a default
    // green to start from.
    bool painted = !stop.color;
    if (ImGui::Checkbox("as painted", &painted)) {
      stop.color = painted ? std::nullopt : std::optional<std::array<float, 3>>(std::array<float, 3>{0.5f, 0.6f, 0.3f});
      changed = true;
    }
    if (stop.color) {
      ImGui::SameLine();
      changed |= ImGui::ColorEdit3("##colour", stop.color->data(), ImGuiColorEditFlags_NoInputs);
      Tip("the leaves' average colour then");
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("remove")) {
      season.colors.erase(season.colors.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
      // The ID is popped before leaving so the ID stack stays balanced, and the loop stops because
      // the erase shifted the stops after `i`.
      ImGui::PopID();
      break;
    }
    ImGui::PopID();
  }
  if (ImGui::SmallButton("add a colour")) {
    // A new stop lands 0.1 after the last one, capped at 1 (last at 0.95 gives 1.0); with no stops
    // it lands at 0.5.
    const float at = season.colors.empty() ? 0.5f : std::min(1.0f, season.colors.back().at + 0.1f);
    season.colors.push_back({at, std::array<float, 3>{0.8f, 0.6f, 0.2f}});
    changed = true;
  }
  NoteWidget(state, "add a colour");
  if (!changed) return;
  // Stops are kept in time order, as the season needs them.
  std::stable_sort(season.colors.begin(), season.colors.end(),
                   [](const SeasonColor& a, const SeasonColor& b) { return a.at < b.at; });
  std::string error = ValidateLeafSeason(season, "season");
  // An invalid season is reported as a warning and not applied, leaving the species as it was.
  if (!error.empty()) {
    SetStatus(state, error, StatusKind::Warning);
    return;
  }
  AnnounceChange(studio, EditSpecies(studio, index, [&](Species& s, Garden&) { s.season = season; }));
}

// Where the species dialogs start: the garden's folder, or the shipped
// library for a garden not saved yet.
std::string SpeciesFolder(const Garden& garden) {
  // Passing an error_code makes a missing library folder report false instead of throwing.
  std::error_code ec;
  if (garden.folder.empty() && std::filesystem::is_directory(SpeciesLibraryDir(), ec)) return SpeciesLibraryDir();
  // An unsaved garden with no library folder falls back to the working directory.
  return garden.folder.empty() ? "." : garden.folder;
}

// The shipped library's species, one click each: opened into the garden
// and given to the selected plant.
void Library(Studio& studio, PanelState& state) {
  // The folder is read once and the list is kept in `state` until libraryListed is cleared.
  if (!state.libraryListed) {
    state.library.clear();
    std::error_code ec;
    // On an error, `ec` is set and the iterator starts at its end, leaving the list empty, so the
    // combo below is not shown.
    for (const auto& entry : std::filesystem::directory_iterator(SpeciesLibraryDir(), ec)) {
      if (entry.path().extension() == ".species") state.library.push_back(entry.path().string());
    }
    // Sorting gives the combo a fixed order, since directory order is unspecified.
    std::sort(state.library.begin(), state.library.end());
    state.libraryListed = true;
  }
  if (state.library.empty()) return;
  if (ImGui::BeginCombo("from the library", "choose a species")) {
    for (const std::string& file : state.library) {
      const std::string name = std::filesystem::path(file).stem().string();
      if (ImGui::Selectable(name.c_str())) {
        const std::string error = studio.OpenSpecies(file);
        // Success and failure both set a status; only a success is announced as a change.
        SetStatus(state, error.empty() ? "a " + name + " now" : error, error.empty() ? StatusKind::Done : StatusKind::Failed);
        if (error.empty()) AnnounceChange(studio, true);
        else Announce("studio: open failed: " + error);
      }
    }
    ImGui::EndCombo();
  }
  NoteWidget(state, "species library");
  Tip("the shipped species: the selected plant becomes one (its species joins the garden)");
}

void SpeciesFiles(Studio& studio, PanelState& state, const GardenPlant& plant) {
  const Garden& garden = studio.Settings().garden;
  const std::string folder = SpeciesFolder(garden);
  if (ImGui::Button("Save species...")) {
    // The kind is remembered in `state` because the save happens later, when the dialog returns.
    state.speciesToSave = plant.kind;
    OpenFileDialog(state, FileDialog::SaveSpecies, (std::filesystem::path(folder) / (plant.kind + ".species")).string());
  }
  NoteWidget(state, "Save species");
  Tip("writes this species to a .species file that stands on its own (what it derives from written into it)");
  ImGui::SameLine();
  if (ImGui::Button("Open species...")) {
    // Appending an empty component gives a trailing separator, so the dialog starts inside the
    // folder.
    OpenFileDialog(state, FileDialog::OpenSpecies, (std::filesystem::path(folder) / "").string());
  }
  NoteWidget(state, "Open species");
  Tip("reads a .species file into the garden and makes the selected plant its first species");
}

void GiveSpecies(Studio& studio, PanelState& state, std::size_t index, const GardenPlant& plant) {
  const Garden& garden = studio.Settings().garden;
  if (ImGui::BeginCombo("give the plant", plant.kind.c_str())) {
    const auto choice = [&](const std::string& name, const std::string& description) {
      // The current species or kind is shown selected; picking any entry, including the current
      // one, calls SetPlantSpecies.
      if (ImGui::Selectable(name.c_str(), name == plant.kind)) {
        AnnounceChange(studio, studio.EditGarden([&](Garden& g) { SetPlantSpecies(g, index, name); }));
      }
      if (ImGui::IsItemHovered() && !description.empty()) ImGui::SetTooltip("%s", description.c_str());
    };
    // The garden's species come first, then after a separator the built-in kinds.
    for (const Species* s : GardenSpecies(garden)) choice(s->name, s->description);
    ImGui::Separator();
    for (const PlantKind& k : PlantKinds()) choice(k.name, k.description);
    ImGui::EndCombo();
  }
  NoteWidget(state, "give the plant");
  Tip("makes the selected plant one of another species or kind");
}

}  // namespace

void DrawSpeciesTab(Studio& studio, PanelState& state) {
  const Garden& garden = studio.Settings().garden;
  if (!studio.Selected()) {
    ImGui::TextWrapped("Select a plant, in the view or on the Plants page, to design its species.");
    if (ImGui::Button("Open species...")) {
      OpenFileDialog(state, FileDialog::OpenSpecies, (std::filesystem::path(SpeciesFolder(garden)) / "").string());
    }
    NoteWidget(state, "Open species");
    Tip("reads a .species file: its species join the garden, to plant or scatter");
    return;
  }
  const std::size_t index = *studio.Selected();
  // The plant is copied, so the steps below read it as it was at the start of the frame even if an
  // edit in between changes the garden.
  const GardenPlant plant = garden.plants[index];
  const std::optional<ResolvedSpecies> r = ResolveSpecies(garden, plant.kind);
  // A kind that does not resolve leaves the page blank past this point.
  if (!r) return;
  Header(garden, plant, *r, index);
  GiveSpecies(studio, state, index, plant);
  Library(studio, state);
  const Species* own = nullptr;
  // Only a species the garden itself defines counts as its own; one that FindSpecies reaches from
  // a file leaves `own` null and hides the name and description fields.
  for (const Species& s : garden.species) {
    if (s.name == plant.kind) own = &s;
  }
  if (own) NameAndDescription(studio, state, index, *own);
  if (ImGui::CollapsingHeader("Shape", ImGuiTreeNodeFlags_DefaultOpen)) {
    ImGui::Indent();
    Parameters(studio, state, index, *r, own);
    ImGui::Unindent();
  }
  if (ImGui::CollapsingHeader("Images")) {
    // Without an own species, both picture fields start empty, which stands for the kind's own
    // pictures.
    ImageField(studio, state, index, "bark picture", state.barkPath, state.barkEditing, own ? own->bark : "", true);
    ImageField(studio, state, index, "leaf picture", state.leafPath, state.leafEditing, own ? own->leaves : "",
               false);
  }
  if (ImGui::CollapsingHeader("Seasons")) SeasonEditor(studio, state, index, *r);
  SpeciesFiles(studio, state, plant);
}
