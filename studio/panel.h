// The studio's panel: Dear ImGui widgets down the right side of the window
// that show the studio's figures and turn edits into its changes, exports
// and pictures; its menu bar (the document's file, undo and redo), the
// plant list and the selected plant's editor, the file dialog, and the
// questions asked before unsaved changes are lost or a file is replaced.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "studio/frame_times.h"
#include "studio/recovery.h"
#include "studio/studio.h"

// What waits for the answer to "discard the unsaved changes?".
enum class PendingAction { None, New, Open, Quit };
// What the file dialog is open for.
enum class FileDialog { None, Open, SaveAs, OpenSpecies, SaveSpecies };
// What the status area says: an action done, failed, a warning, or work
// under way.
enum class StatusKind { Done, Failed, Warning, Busy };
// The two files the Output page writes.
enum class OutputKind { Model, Picture };

struct PanelState {
  // The document.
  FileDialog dialog = FileDialog::None;
  bool dialogJustOpened = false;
  std::string dialogPath = "garden.garden";
  std::string dialogError;
  PendingAction pending = PendingAction::None;  // asking "discard unsaved changes?"
  PendingAction afterSave = PendingAction::None; // to do once the Save as dialog has saved
  bool confirmOverwrite = false;                 // asking "replace the file?"
  bool quit = false;                             // the program should end now
  // Placing plants by clicking the ground.
  bool placing = false;
  std::string placeKind = "fig";
  std::optional<std::size_t> listedSelection;  // the selection the plant list last showed
  // Widgets are printed once laid out (at start and when a question opens).
  // The seed as typed, applied when typing ends.
  std::string seedText;
  bool seedEditing = false;
  bool showHelp = false;  // the keys (F1)
  bool printWidgets = false;
  std::string shownPage;  // the tab drawn last frame
  int printIn = 0;  // frames until the next print; 0: none due

  // The status area: the last action's outcome (and the studio's last
  // message, shown once when it changes).
  std::string status;
  StatusKind statusKind = StatusKind::Done;
  std::string studioMessage;

  // The Species page: the species the Save dialog writes, a rename or an
  // image path being typed (applied when typing ends).
  std::string speciesToSave;
  std::string speciesName;
  bool speciesNameEditing = false;
  std::string barkPath, leafPath;
  bool barkEditing = false, leafEditing = false;
  std::vector<std::string> library;  // the shipped species' files
  bool libraryListed = false;

  // Recovery copies of studios that ended without saving, offered at start
  // one at a time (studio/recovery.h).
  std::vector<RecoveryCopy> recoveries;

  std::string exportPath = "garden.glb";
  bool allLevels = false;
  std::string picturePath = "garden.png";
  // A file to write, once confirmed (asked first when it would replace
  // one); the frame loop writes the picture, and runs the export in the
// background.
  std::optional<OutputKind> output;
  bool outputConfirmed = false;
  bool exporting = false;     // an export runs in the background
  bool cancelExport = false;  // the status area's Cancel was pressed
  // Screen rectangles (x, y, w, h) of the widgets by name, for tests that
  // drive the window from outside.
  std::map<std::string, std::array<int, 4>> widgets;
};

// Lays the panel out at (x, 0), width x height, for this frame. Changes are
// applied to `studio` at once; each applied or refused change, export and
// picture is also announced on stdout, one line each.
void DrawPanel(Studio& studio, PanelState& state, const StudioFrameTimes& times, float x, float width, float height);

// The menu's actions, also bound to keys: each asks first when it would
// lose unsaved changes (New, Open, Quit) or replace a file (Save as).
void RequestNew(Studio& studio, PanelState& state);
void RequestOpen(Studio& studio, PanelState& state);
void RequestQuit(Studio& studio, PanelState& state);
void RequestSave(Studio& studio, PanelState& state);
void RequestSaveAs(Studio& studio, PanelState& state);

// Applies an edit's outcome the way every panel action does: the scene line
// on stdout when it was applied, the refusal when there is one.
void AnnounceChange(const Studio& studio, bool applied);

// The window's title: the document's file name (or "untitled"), a star when
// it has unsaved changes, and the program.
std::string WindowTitle(const Studio& studio);

// Remembers the screen rectangle of the last widget under `name`.
void NoteWidget(PanelState& state, const std::string& name);
// A tooltip for the last widget, shown while the pointer is over it.
void Tip(const char* text);
// Puts `text` in the status area.
void SetStatus(PanelState& state, std::string text, StatusKind kind);
// Asks for the Output page's model or picture file; the question before
// replacing a file is drawn with the dialogs.
void RequestOutput(PanelState& state, OutputKind kind);

// The menu bar, the file dialog and the questions (studio/panel_files.cpp).
void DrawMenuBar(Studio& studio, PanelState& state);
void DrawDialogs(Studio& studio, PanelState& state);
// The plant list, placing and the selected plant's editor
// (studio/panel_plants.cpp).
void DrawPlantsTab(Studio& studio, PanelState& state);
// The Scatters page: add, tune and remove the areas filled with plants.
void DrawScattersTab(Studio& studio, PanelState& state);
// The Species page: the selected plant's species, every shape parameter a
// slider, its images and season, species files (studio/panel_species.cpp).
void DrawSpeciesTab(Studio& studio, PanelState& state);
// Opens the file dialog for `dialog`, starting at `path`.
void OpenFileDialog(PanelState& state, FileDialog dialog, const std::string& path);

// One line on stdout, flushed ("studio: ...").
void Announce(const std::string& line);

// The line announcing the garden on show.
std::string DescribeScene(const Studio& studio);
