// The panel's document: the menu bar, the file dialog (a path field and the
// folder's garden files), and the questions asked before unsaved changes
// are lost or a file is replaced.
#include <imgui.h>

#include <cfloat>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "studio/panel.h"

namespace {

constexpr const char* kDiscardQuestion = "Unsaved changes";
constexpr const char* kOverwriteQuestion = "Replace file";
constexpr const char* kFileDialog = "Garden file";

// Compares case-blind: the extension is lowered first, so "Plan.GARDEN" matches ".garden". The
// extension includes its dot, and a name with no dot has an empty extension that matches nothing.
bool HasExtension(const std::filesystem::path& path, std::initializer_list<const char*> extensions) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(extensions.begin(), extensions.end(), [&ext](const char* e) { return ext == e; });
}

// The refusal or scene line comes from AnnounceChange; the "new garden" line is printed whatever
// New returned.
void DoNew(Studio& studio) {
  AnnounceChange(studio, studio.New());
  Announce("studio: new garden");
}

void OpenDialog(PanelState& state, FileDialog dialog) {
  state.dialog = dialog;
  state.dialogJustOpened = true;
  state.dialogError.clear();
}

// The pending action, now that losing the changes is fine.
void Proceed(Studio& studio, PanelState& state) {
  // The pending action is cleared before it runs, so the discard question closes whichever branch
  // is taken; Open only opens the file dialog, and the document is read later, from that dialog.
  const PendingAction action = std::exchange(state.pending, PendingAction::None);
  switch (action) {
    case PendingAction::New: DoNew(studio); break;
    case PendingAction::Open: OpenDialog(state, FileDialog::Open); break;
    case PendingAction::Quit: state.quit = true; break;
    case PendingAction::None: break;
  }
}

// With nothing unsaved the action runs at once; otherwise it stays pending and DiscardQuestion
// asks about it on the next drawn frame.
void Ask(Studio& studio, PanelState& state, PendingAction action) {
  state.pending = action;
  if (!studio.Unsaved()) Proceed(studio, state);
}

// Both branches leave the error in dialogError, so a failed save keeps the dialog open with the
// message under its buttons.
void SaveTo(Studio& studio, PanelState& state, const std::string& path) {
  if (state.dialog == FileDialog::SaveSpecies) {
    const std::string error = studio.SaveSpecies(state.speciesToSave, path);
    state.dialogError = error;
    SetStatus(state, error.empty() ? "saved " + path : error, error.empty() ? StatusKind::Done : StatusKind::Failed);
    Announce(error.empty() ? "studio: saved " + path : "studio: save failed: " + error);
    if (error.empty()) state.dialog = FileDialog::None;
    return;
  }
  const std::string error = studio.Save(path);
  state.dialogError = error;
  SetStatus(state, error.empty() ? "saved " + path : error, error.empty() ? StatusKind::Done : StatusKind::Failed);
  Announce(error.empty() ? "studio: saved " + path : "studio: save failed: " + error);
  // Only a successful garden save closes the dialog and resumes the New, Open or Quit that waited
  // for Save as. For example, Quit on an unsaved untitled garden, then Save, then a successful
  // Save as sets quit.
  if (!error.empty()) return;
  state.dialog = FileDialog::None;
  if (state.afterSave != PendingAction::None) {
    state.pending = std::exchange(state.afterSave, PendingAction::None);
    Proceed(studio, state);
  }
}

// The garden files beside the dialog's path: folders first, then the files
// the dialog takes.
std::vector<std::filesystem::directory_entry> Listing(const std::string& path, FileDialog dialog) {
  // A path with no folder part, such as "garden.garden", lists the working folder.
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  std::vector<std::filesystem::directory_entry> entries;
  std::error_code ec;
  // Any filesystem error ends the loop, and the entries gathered so far are still sorted and
  // returned.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const bool folderEntry = it->is_directory(ec);
    // Folders are always kept so that the user can walk into them; files are kept only with the
    // extensions that this dialog's kind takes.
    const bool wanted = dialog == FileDialog::Open      ? HasExtension(it->path(), {".garden", ".glb", ".gltf"})
                        : dialog == FileDialog::SaveAs ? HasExtension(it->path(), {".garden"})
                                                       : HasExtension(it->path(), {".species"});
    if (folderEntry || wanted) entries.push_back(*it);
    if (entries.size() >= 500) break;  // a huge folder lists its first entries only
  }
  // Folders sort before files, and each group is in filename order.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    std::error_code e;
    const bool da = a.is_directory(e), db = b.is_directory(e);
    return da != db ? da : a.path().filename() < b.path().filename();
  });
  return entries;
}

void FileDialogWindow(Studio& studio, PanelState& state) {
  if (state.dialog == FileDialog::None) return;
  // OpenPopup is called only on the frame the dialog was requested. printIn = 2 lets the widgets
  // be laid out before they are printed.
  if (state.dialogJustOpened) {
    ImGui::OpenPopup(kFileDialog);
    state.dialogJustOpened = false;
    if (state.printWidgets) state.printIn = 2;
  }
  ImGui::SetNextWindowSize(ImVec2(400, 360), ImGuiCond_Appearing);
  // Closed by ImGui (not drawn this frame), the popup returns early; everything below runs only
  // while it is visible.
  if (!ImGui::BeginPopupModal(kFileDialog, nullptr, ImGuiWindowFlags_NoSavedSettings)) return;
  const bool opening = state.dialog == FileDialog::Open || state.dialog == FileDialog::OpenSpecies;
  const bool species = state.dialog == FileDialog::OpenSpecies || state.dialog == FileDialog::SaveSpecies;
  const char* what = state.dialog == FileDialog::Open          ? "Open a garden (.garden, or a .glb/.gltf the studio exported)"
                     : state.dialog == FileDialog::SaveAs      ? "Save the garden as a .garden document"
                     : state.dialog == FileDialog::OpenSpecies ? "Open a .species file: its species join the garden"
                                                               : "Save the species as a .species file";
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(what);
  ImGui::PopTextWrapPos();
  ImGui::SetNextItemWidth(-FLT_MIN);
  // With EnterReturnsTrue, pressing Enter in the path field counts the same as the Open or Save
  // button.
  const bool entered = ImGui::InputText("##path", &state.dialogPath,
                                        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
  NoteWidget(state, "dialog path");
  if (ImGui::BeginChild("files", ImVec2(0, 220), true)) {
    std::filesystem::path folder = std::filesystem::path(state.dialogPath).parent_path();
    if (ImGui::Selectable("..")) {
      // Goes one folder up and keeps the typed file name. For example, "gardens/a.garden" becomes
      // the absolute parent of "gardens" joined with "a.garden".
      state.dialogPath = (std::filesystem::absolute(folder.empty() ? "." : folder).parent_path() /
                          std::filesystem::path(state.dialogPath).filename())
                             .string();
    }
    for (const auto& entry : Listing(state.dialogPath, state.dialog)) {
      std::error_code ec;
      const bool isFolder = entry.is_directory(ec);
      const std::string label = entry.path().filename().string() + (isFolder ? "/" : "");
      if (ImGui::Selectable(label.c_str())) {
        // A folder keeps the current file name under that folder; a file replaces the whole path
        // with its own.
        state.dialogPath = isFolder ? (entry.path() / std::filesystem::path(state.dialogPath).filename()).string()
                                    : entry.path().string();
      }
    }
  }
  ImGui::EndChild();
  if (!state.dialogError.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.45f, 0.4f, 1.0f));
    ImGui::TextWrapped("%s", state.dialogError.c_str());
    ImGui::PopStyleColor();
  }
  const bool ok = ImGui::Button(opening ? "Open" : "Save") || entered;
  NoteWidget(state, "dialog ok");
  ImGui::SameLine();
  const bool cancel = ImGui::Button("Cancel");
  NoteWidget(state, "dialog cancel");
  if (ok && opening) {
    // On failure the dialog stays open and shows the error; on success it closes and the new scene
    // is announced.
    const std::string error = species ? studio.OpenSpecies(state.dialogPath) : studio.Open(state.dialogPath);
    state.dialogError = error;
    Announce(error.empty() ? "studio: opened " + state.dialogPath : "studio: open failed: " + error);
    if (error.empty()) {
      SetStatus(state, "opened " + state.dialogPath, StatusKind::Done);
      AnnounceChange(studio, true);
      state.dialog = FileDialog::None;
    }
  } else if (ok) {
    std::error_code ec;
    // Save as takes only ".garden", and the species dialog only ".species"; any other name is
    // refused here before anything is written.
    if (!HasExtension(state.dialogPath, {species ? ".species" : ".garden"})) {
      state.dialogError = species ? "a species file ends in .species" : "a garden document ends in .garden";
    } else if (std::filesystem::exists(state.dialogPath, ec) && (species || state.dialogPath != studio.Path())) {
      state.confirmOverwrite = true;
      if (state.printWidgets) state.printIn = 2;
    } else {
      SaveTo(studio, state, state.dialogPath);
    }
  }
  // Cancel also drops any New, Open or Quit that was waiting on this Save as, so it is never run.
  if (cancel) {
    state.dialog = FileDialog::None;
    state.afterSave = PendingAction::None;
  }
  // confirmOverwrite stays true until Replace or Keep it is pressed, so the question is asked for
  // every frame until then. It is drawn inside the file dialog's modal, above it.
  if (state.confirmOverwrite) ImGui::OpenPopup(kOverwriteQuestion);
  if (ImGui::BeginPopupModal(kOverwriteQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::Text("%s exists. Replace it?", state.dialogPath.c_str());
    if (ImGui::Button("Replace")) {
      state.confirmOverwrite = false;
      // A replace goes through SaveTo like a plain save, so a failure still shows in the dialog.
      SaveTo(studio, state, state.dialogPath);
      ImGui::CloseCurrentPopup();
    }
    NoteWidget(state, "Replace");
    ImGui::SameLine();
    if (ImGui::Button("Keep it")) {
      state.confirmOverwrite = false;
      ImGui::CloseCurrentPopup();
    }
    NoteWidget(state, "Keep it");
    ImGui::EndPopup();
  }
  // Any path above that set dialog to None (open, save or Cancel) closes the modal in this same
  // frame.
  if (state.dialog == FileDialog::None) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

// A copy of a garden a studio was working on when it ended without saving:
// recovered (it becomes the garden on show, unsaved, its file the one it
// belonged to), discarded, or kept for the next start.
void RecoveryQuestion(Studio& studio, PanelState& state) {
  // Waits until no discard question and no file dialog are showing, so only one modal is up at a
  // time.
  if (state.recoveries.empty() || state.pending != PendingAction::None || state.dialog != FileDialog::None) return;
  constexpr const char* kRecovery = "Recover work";
  if (!ImGui::IsPopupOpen(kRecovery)) {
    ImGui::OpenPopup(kRecovery);
    if (state.printWidgets) state.printIn = 2;
  }
  ImGui::SetNextWindowSizeConstraints(ImVec2(300, 0), ImVec2(ImGui::GetIO().DisplaySize.x * 0.9f, FLT_MAX));
  if (!ImGui::BeginPopupModal(kRecovery, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  // Only the first kept copy is offered; Discard and "Not now" remove it from the list, and the
  // next copy is asked about on a later frame.
  const RecoveryCopy& copy = state.recoveries.front();
  const std::string what = copy.document.empty() ? "an untitled garden" : copy.document;
  ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30);
  ImGui::TextWrapped("A studio ended without saving %s. A copy of it from %s was kept.", what.c_str(),
                     copy.savedAt.c_str());
  ImGui::TextWrapped("%zu plants, %zu scatters, %zu species.", copy.garden.plants.size(), copy.garden.scatters.size(),
                     copy.garden.species.size());
  ImGui::PopTextWrapPos();
  const auto next = [&] {
    state.recoveries.erase(state.recoveries.begin());
    ImGui::CloseCurrentPopup();
  };
  if (ImGui::Button("Recover")) {
    // On failure the popup closes but the copy stays first in the list, so the same question opens
    // again on the next frame.
    const std::string error = studio.Restore(copy.garden, copy.document);
    SetStatus(state, error.empty() ? "recovered " + what + " from " + copy.savedAt : error,
              error.empty() ? StatusKind::Done : StatusKind::Failed);
    Announce(error.empty() ? "studio: recovered " + copy.file : "studio: recovery failed: " + error);
    if (error.empty()) {
      DiscardRecoveryCopy(copy.file);
      AnnounceChange(studio, true);
      state.recoveries.clear();  // one garden on show; the others wait for the next start
    }
    ImGui::CloseCurrentPopup();
  }
  NoteWidget(state, "Recover");
  Tip("opens the kept copy, unsaved, as the garden on show");
  ImGui::SameLine();
  // Discard deletes the copy's file, while "Not now" only drops it from this run's list.
  if (ImGui::Button("Discard")) {
    Announce("studio: discarded recovery " + copy.file);
    DiscardRecoveryCopy(copy.file);
    next();
  }
  NoteWidget(state, "Discard recovery");
  Tip("deletes the kept copy");
  ImGui::SameLine();
  if (ImGui::Button("Not now")) next();
  NoteWidget(state, "Not now");
  Tip("keeps the copy for the next start");
  ImGui::EndPopup();
}

void DiscardQuestion(Studio& studio, PanelState& state) {
  if (state.pending == PendingAction::None) return;
  // The popup is reopened on any frame where something is pending, so a press that leaves pending
  // set brings the question back.
  if (!ImGui::IsPopupOpen(kDiscardQuestion)) {
    ImGui::OpenPopup(kDiscardQuestion);
    if (state.printWidgets) state.printIn = 2;
  }
  if (!ImGui::BeginPopupModal(kDiscardQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::TextUnformatted("The garden has changes that are not saved.");
  if (ImGui::Button("Save")) {
    // A garden with no file, or one opened from a .glb or .gltf, must go through Save as. The
    // pending action moves to afterSave and runs only once that save succeeds.
    if (studio.Path().empty() || !HasExtension(studio.Path(), {".garden"})) {
      state.afterSave = std::exchange(state.pending, PendingAction::None);
      RequestSaveAs(studio, state);
    } else {
      SaveTo(studio, state, studio.Path());
      // Proceeds only when the save left nothing unsaved; after a failure, pending stays set and
      // the question returns with the error in the status area.
      if (!studio.Unsaved()) Proceed(studio, state);
    }
    ImGui::CloseCurrentPopup();
  }
  NoteWidget(state, "Save changes");
  ImGui::SameLine();
  if (ImGui::Button("Discard")) {
    Proceed(studio, state);
    ImGui::CloseCurrentPopup();
  }
  NoteWidget(state, "Discard");
  ImGui::SameLine();
  if (ImGui::Button("Cancel")) {
    // Forgetting the pending action abandons the New, Open or Quit and keeps the garden as it is.
    state.pending = PendingAction::None;
    ImGui::CloseCurrentPopup();
  }
  NoteWidget(state, "Cancel");
  ImGui::EndPopup();
}

}  // namespace

void RequestNew(Studio& studio, PanelState& state) { Ask(studio, state, PendingAction::New); }
void RequestOpen(Studio& studio, PanelState& state) { Ask(studio, state, PendingAction::Open); }
void RequestQuit(Studio& studio, PanelState& state) { Ask(studio, state, PendingAction::Quit); }

// Saves straight to the document's file only when it is a .garden; otherwise it asks for one
// through Save as.
void RequestSave(Studio& studio, PanelState& state) {
  if (studio.Path().empty() || !HasExtension(studio.Path(), {".garden"})) {
    RequestSaveAs(studio, state);
  } else {
    SaveTo(studio, state, studio.Path());
  }
}

void RequestSaveAs(Studio& studio, PanelState& state) {
  // Offers the document's own path with its extension swapped, so "scene.glb" becomes
  // "scene.garden". An untitled garden keeps the last dialogPath.
  if (!studio.Path().empty()) {
    std::filesystem::path p(studio.Path());
    if (!HasExtension(p, {".garden"})) p.replace_extension(".garden");
    state.dialogPath = p.string();
  }
  OpenDialog(state, FileDialog::SaveAs);
}

void DrawMenuBar(Studio& studio, PanelState& state) {
  if (!ImGui::BeginMenuBar()) return;
  if (ImGui::BeginMenu("File")) {
    if (ImGui::MenuItem("New", "Ctrl+N")) RequestNew(studio, state);
    if (ImGui::MenuItem("Open...", "Ctrl+O")) RequestOpen(studio, state);
    if (ImGui::MenuItem("Save", "Ctrl+S")) RequestSave(studio, state);
    if (ImGui::MenuItem("Save as...", "Ctrl+Shift+S")) RequestSaveAs(studio, state);
    ImGui::Separator();
    if (ImGui::MenuItem("Quit", "Ctrl+Q")) RequestQuit(studio, state);
    ImGui::EndMenu();
  }
  NoteWidget(state, "File menu");
  if (ImGui::BeginMenu("Edit")) {
    // Undo, Redo, Duplicate and Delete are greyed out while the studio reports that they cannot
    // apply. Their results go through AnnounceChange like the panel's other edits.
    if (ImGui::MenuItem("Undo", "Ctrl+Z", false, studio.CanUndo())) AnnounceChange(studio, studio.Undo());
    if (ImGui::MenuItem("Redo", "Ctrl+Y", false, studio.CanRedo())) AnnounceChange(studio, studio.Redo());
    ImGui::Separator();
    if (ImGui::MenuItem("Duplicate plant", "Ctrl+D", false, studio.Selected().has_value())) {
      AnnounceChange(studio, studio.DuplicateSelected());
    }
    if (ImGui::MenuItem("Delete plant", "Delete", false, studio.Selected().has_value())) {
      AnnounceChange(studio, studio.DeleteSelected());
    }
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("Help")) {
    if (ImGui::MenuItem("Keys and mouse", "F1")) state.showHelp = true;
    ImGui::EndMenu();
  }
  // The title text shows, inside the window too, which file is open and whether it has unsaved
  // changes.
  ImGui::TextDisabled("%s", WindowTitle(studio).c_str());
  ImGui::EndMenuBar();
}

// "Replace it?" before the Output page's export or picture overwrites a file.
void OutputQuestion(PanelState& state) {
  // Only a requested output that is still unconfirmed is asked about; Replace sets
  // outputConfirmed, and the request itself is left for the frame loop to carry out.
  if (!state.output || state.outputConfirmed) return;
  constexpr const char* kQuestion = "Replace output file";
  if (!ImGui::IsPopupOpen(kQuestion)) ImGui::OpenPopup(kQuestion);
  if (!ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  const std::string& path = *state.output == OutputKind::Model ? state.exportPath : state.picturePath;
  ImGui::Text("%s exists. Replace it?", path.c_str());
  if (ImGui::Button("Replace")) {
    state.outputConfirmed = true;
    ImGui::CloseCurrentPopup();
  }
  NoteWidget(state, "Replace output");
  ImGui::SameLine();
  if (ImGui::Button("Keep it")) {
    // Resetting output cancels the request, so nothing is written.
    state.output.reset();
    SetStatus(state, "kept " + path + "; nothing written", StatusKind::Done);
    Announce("studio: kept " + path);
    ImGui::CloseCurrentPopup();
  }
  NoteWidget(state, "Keep output");
  ImGui::EndPopup();
}

void DrawDialogs(Studio& studio, PanelState& state) {
  // The discard question is drawn first. The recovery question waits while it or the file dialog
  // is up, and the overwrite question is nested inside the file dialog.
  DiscardQuestion(studio, state);
  RecoveryQuestion(studio, state);
  FileDialogWindow(studio, state);
  OutputQuestion(state);
  // showHelp is a one-frame request: it opens the non-modal help popup once and is cleared, and a
  // click outside closes the popup.
  if (state.showHelp) {
    ImGui::OpenPopup("Keys and mouse");
    state.showHelp = false;
  }
  if (ImGui::BeginPopup("Keys and mouse")) {
    static constexpr const char* kLines[][2] = {
        {"left drag", "turn the garden (on the selected plant: carry it)"},
        {"right drag, wheel", "nearer or farther"},
        {"middle or Shift+right drag", "pan over the garden"},
        {"F", "turn about the selected plant and come near it"},
        {"click", "select the plant under the pointer (placing: add one there)"},
        {"Ctrl+Z, Ctrl+Y", "undo, redo (also Ctrl+Shift+Z)"},
        {"Ctrl+D, Delete", "duplicate, delete the selected plant"},
        {"Ctrl+N, Ctrl+O", "new garden, open a garden"},
        {"Ctrl+S, Ctrl+Shift+S", "save, save as"},
        {"Esc", "stop placing; otherwise close (asks first when unsaved)"},
        {"Ctrl+Q", "close"},
        {"F1", "this help"},
    };
    if (ImGui::BeginTable("keys", 2)) {
      // TableNextColumn walks across the two columns, so each pair fills one row: the key, then
      // what it does.
      for (const auto& line : kLines) {
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(line[0]);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(line[1]);
      }
      ImGui::EndTable();
    }
    ImGui::EndPopup();
  }
}

void OpenFileDialog(PanelState& state, FileDialog dialog, const std::string& path) {
  // Unlike RequestSaveAs, the given path is used as it is, with no change to its extension.
  state.dialogPath = path;
  OpenDialog(state, dialog);
}
