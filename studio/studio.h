// The studio's state and actions, without a window: the settings of the
// garden on show, its figures, the view, and the changes. A change is
// measured through the capture first; one that would pass the triangle
// budget is refused with a message and the garden stays as it was, any
// other is built at once in the GL of the dispatch table, deleting the
// lists it replaces. Runs on the real GL (the studio's window) and on the
// capture (the tests) alike.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "studio/camera.h"
#include "studio/figures.h"
#include "studio/grow.h"
#include "studio/history.h"
#include "studio/settings.h"

class ForestView;
class WindView;

class Studio {
 public:
  static constexpr std::uint64_t kDefaultTriangleBudget = 20'000'000;
  // When a garden's scatters place at least this many plants, the whole
  // garden's scattered plants are drawn from vertex buffers, each at the
  // level of detail its size on screen asks for (forest/), instead of from
  // their display lists; the garden's own plants stay lists.
  static constexpr std::size_t kForestPlants = 300;

  // `textureDir`: the folder of the garden's texture files.
  explicit Studio(std::string textureDir);
  // Deletes the garden's lists and textures when it was started; the GL
  // context must still be current.
  ~Studio();
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;

  // Sets the garden's GL state up, loads the textures and grows `garden`
  // (the demo's by default; one that does not validate is refused for the
  // demo's). Needs GL entry points in the dispatch table. Returns an empty
  // string or a one-line error (a garden is grown even then).
  // `path` is the file the garden came from, if any.
  std::string Start(const Garden& garden = DemoGarden(), const std::string& path = {});

  // A change to `next`. Returns true when the garden on show changed; false
  // when nothing changed, or when the change was refused (out of range, or
  // over the triangle budget without lowering the load), in which case Message() says why and the
  // garden, its lists and its figures stay as they were. The plants are
  // grown again when the garden changed other than in its level of detail,
  // or the scene needs a plant not grown yet; a change of the level of
  // detail alone records the kept component lists again at it.
  bool Apply(const StudioSettings& next);
  // The demo's garden: the whole garden, seed 0, the catalogue's arguments,
  // level 0.
  bool ShowDemoGarden();

  const StudioSettings& Settings() const { return settings_; }
  const GardenFigures& Figures() const { return figures_; }
  // The display lists on show, one entry per plant of the garden.
  const GrownGarden& Grown() const { return grown_; }
  const std::string& Message() const { return message_; }
  // Whether the scattered plants on show are drawn as a forest.
  bool DrawsForest() const { return forest_ != nullptr; }
  // What the last frame drew of that forest: far fewer triangles than the
  // scattered plants' lists hold, which the figures count.
  struct ForestFrame {
    std::size_t plants = 0;  // drawn (the others out of view)
    std::size_t draws = 0;
    std::uint64_t triangles = 0;
  };
  const ForestFrame& LastForestFrame() const { return forestFrame_; }

  // --- The wind. When the garden has a wind of some strength and the scene
  // is the whole garden, its own plants sway in it: they are drawn from
  // their meshes moved to the wind's time (the scattered plants stay
  // still). The time runs while the studio draws, unless paused.
  bool Windy() const { return windView_ != nullptr; }
  // Moves the wind's time on by `seconds` when it runs; true when that
  // changes the picture.
  bool AdvanceWind(double seconds);
  float WindTime() const { return windTime_; }
  bool WindRunning() const { return windRunning_; }
  void SetWindRunning(bool running) { windRunning_ = running; }
  // The triangles the budget holds a scene to: what its figures count,
  // less the scattered plants' when they are drawn as a forest (each at
  // the level its size asks for, far lighter than its list).
  static std::uint64_t Load(const GardenFigures& figures, const StudioSettings& settings);
  // Times of the last change that was applied: measuring it through the
  // capture, and building it (growing or recording the level).
  double MeasureMs() const { return measureMs_; }
  double BuildMs() const { return buildMs_; }
  // Changes that grew the plants again, since Start.
  int Regrowths() const { return regrowths_; }
  // Counts the changes applied: a picture of the garden drawn at one value
  // stays right, for the same view and selection, until it moves on.
  std::uint64_t SceneVersion() const { return sceneVersion_; }
  // The frame loop calls this once the picture of the scene is on screen;
  // ScreenMs is then the time from the first change it shows to it (what a
  // person waits for), or negative before any change.
  void Shown();
  double ScreenMs() const { return screenMs_; }

  // Called before a change that may take long to build and draw (one to or
  // from a scene of more than kLongWorkTriangles), so the window can show
  // that it is busy.
  static constexpr std::uint64_t kLongWorkTriangles = 2'000'000;
  void OnLongWork(std::function<void()> notice) { longWork_ = std::move(notice); }

  std::uint64_t TriangleBudget() const { return budget_; }
  void SetTriangleBudget(std::uint64_t triangles) { budget_ = triangles; }

  Camera& View() { return camera_; }
  // Turns the view about the selected plant and brings it near (F).
  bool FrameSelected();
  const Camera& View() const { return camera_; }

  // Draws the scene into the bottom-left width x height of the drawable,
  // with the scatters' areas outlined when asked.
  void Draw(int width, int height, bool scatterAreas = false) const;

  // The scene on show as a .glb, .gltf or .obj file (studio/output.h).
  std::string Export(const std::string& path, bool allLevels) const;
  // The last drawn view (Draw's width x height) as a PNG file.
  std::string SavePicture(const std::string& path) const;

  const std::string& TextureDir() const { return textureDir_; }

  // --- The document: the garden's file and whether it has unsaved changes.
  // The file the garden came from or was last saved to ("" for none).
  const std::string& Path() const { return path_; }
  // Whether the garden differs from what was last opened, saved or started.
  bool Unsaved() const { return settings_.garden != saved_; }
  // An empty garden (the ground, no plants), the whole garden shown.
  bool New();
  // Opens a .garden file, or the garden a .glb/.gltf the export wrote
  // carries. Returns an empty string or a one-line error, and then keeps
  // the garden on show.
  std::string Open(const std::string& path);
  // Shows a garden kept in a recovery copy: `garden` as the garden on show,
  // its file `document` (which may not exist), unsaved.
  std::string Restore(const Garden& garden, const std::string& document);
  // Writes the garden as a .garden document, whole or not at all; the
  // document's file is `path` afterwards.
  std::string Save(const std::string& path);

  // --- Species. Writes the species `name` (its derivation flattened, so
  // the file stands alone) as a .species file, whole or not at all.
  std::string SaveSpecies(const std::string& name, const std::string& path);
  // Reads a .species file's species into the garden as its own (renamed
  // where the garden has the name already) and makes the selected plant
  // one of the first. Returns an empty string or a one-line error.
  std::string OpenSpecies(const std::string& path);
  // Changes the garden with `edit` (a species edit, studio/species_edits.h).
  template <class Edit>
  bool EditGarden(Edit edit) {
    StudioSettings next = settings_;
    edit(next.garden);
    return Apply(next);
  }

  // --- Editing. Every edit goes through Apply (and its budget); edits add
  // plants at the end of the list, so plants already there keep their
  // shapes.
  std::optional<std::size_t> Selected() const { return selected_; }
  void Select(std::optional<std::size_t> plant);
  // A plant of `kind` with the kind's defaults at `position`, selected.
  bool AddPlant(const std::string& kind, std::array<float, 3> position);
  // A copy of the selected plant one unit along +x, selected.
  bool DuplicateSelected();
  bool DeleteSelected();
  // Changes the selected plant with `edit`.
  template <class Edit>
  bool EditSelected(Edit edit) {
    if (!selected_) return false;
    StudioSettings next = settings_;
    edit(next.garden.plants[*selected_]);
    return Apply(next);
  }

  // Undo and redo, a step being everything changed between two quiet
  // moments (Settle, called when no widget is held and no drag is on).
  void Settle() { history_.Settle(settings_); }
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  bool Undo();
  bool Redo();

 private:
  bool NeedsRegrowth(const StudioSettings& next) const;
  // Builds the forest view of the scattered plants when the scene needs
  // one it does not have (their meshes built through the capture, the
  // garden on show set aside), or drops it when the scene needs none.
  void UpdateForest();
  // Builds the swaying plants' meshes when the wind needs ones it does not
  // have (the plants grown again, another level), or drops them.
  void UpdateWind();
  // A change applied, that came at `when`.
  void Changed(std::chrono::steady_clock::time_point when);

  std::string textureDir_;
  bool started_ = false;
  StudioSettings settings_;   // on show
  StudioSettings grownWith_;  // what the plant lists were grown with
  GrownGarden grown_;         // the lists on show
  std::unique_ptr<ForestView> forest_;          // the scattered plants, when drawn as a forest
  std::vector<GardenScatter> forestScatters_;  // the scatters forest_ was built from
  std::unique_ptr<WindView> windView_;  // the garden's own plants with wind data, while windy
  std::pair<int, std::int32_t> windBuiltFor_{-1, -1};  // regrowths_ and the level windView_ was built at
  float windTime_ = 0;
  bool windRunning_ = true;
  GardenFigures figures_;
  mutable ForestFrame forestFrame_;
  std::string message_;
  double measureMs_ = 0, buildMs_ = 0;
  int regrowths_ = 0;
  std::uint64_t sceneVersion_ = 0;
  // When the oldest change not yet on screen came, if one is waiting.
  std::optional<std::chrono::steady_clock::time_point> changedAt_;
  double screenMs_ = -1;
  std::uint64_t budget_ = kDefaultTriangleBudget;
  std::function<void()> longWork_;
  Camera camera_;
  std::string path_;
  Garden saved_ = DemoGarden();
  std::optional<std::size_t> selected_;
  EditHistory history_;
  mutable int drawnWidth_ = 0, drawnHeight_ = 0;
};

// "1,234,567".
std::string GroupedNumber(std::uint64_t n);
