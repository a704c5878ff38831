/*
 * Holds the studio's document and keeps what is drawn in step with it. Each edit (New, Open,
 * AddPlant, Undo and so on) builds a next StudioSettings and passes it to Apply, which validates
 * it, enforces the triangle budget and then either just moves the grown lists (Replant) or grows
 * them again. Apply also refreshes the forest view of scattered plants and the wind view.
 * grownWith_ records the settings grown_ was made from, saved_ is the garden last saved or opened,
 * and history_ is reset whenever the document is replaced. Start must run first, because it sets
 * up the GL state that the destructor deletes.
 */
#include "studio/studio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <utility>

#include "app/catalogue.h"
#include "app/setup.h"
#include "document/garden_file.h"
#include "document/species_file.h"
#include "export/staged_files.h"
#include "export/folders.h"
#include "export/scene.h"
#include "forest/forest_view.h"
#include "plants/detail.h"
#include "render/glstate.h"
#include "studio/output.h"
#include "studio/species_edits.h"
#include "studio/wind_view.h"
#include "textures/tga_texture.h"
#include "garden/validate.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Inserts a comma every three digits from the right. For 1234567, a comma goes in at index 4
// ("1234,567") and then at 1 ("1,234,567"); numbers under 1000 are unchanged.
std::string GroupedNumber(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

Studio::Studio(std::string textureDir) : textureDir_(std::move(textureDir)) {}

Studio::~Studio() {
  forest_.reset();
  windView_.reset();
  if (started_) DeleteGardenGL();
}

// Triangles drawn from lists. When the forest view draws the scattered plants (whole garden, at
// least kForestPlants beyond the own plants, the same test UpdateForest uses), their shown
// triangles are subtracted. For example, 500,000 total with 300,000 scattered gives 200,000.
std::uint64_t Studio::Load(const GardenFigures& figures, const StudioSettings& settings) {
  const std::size_t own = settings.garden.plants.size();
  if (ScenePlant(settings) || figures.plants.size() < own + kForestPlants) return figures.triangles;
  std::uint64_t scattered = 0;
  for (std::size_t i = own; i < figures.plants.size(); ++i) {
    if (figures.plants[i].shown) scattered += figures.plants[i].triangles;
  }
  // The min keeps the unsigned subtraction from wrapping below zero.
  return figures.triangles - std::min(scattered, figures.triangles);
}

void Studio::UpdateWind() {
  const std::optional<GardenWind>& wind = settings_.garden.wind;
  // Written as !(strength > 0) so that a NaN strength also counts as no wind.
  if (!wind || !(wind->strength > 0) || ScenePlant(settings_) || settings_.garden.plants.empty()) {
    windView_.reset();
    windBuiltFor_ = {-1, -1};
    return;
  }
  // The wind meshes depend only on what was grown and the level of detail. Moved or turned plants
  // keep them, because their places are read each frame.
  const std::pair<int, std::int32_t> now{regrowths_, settings_.garden.lod};
  if (windView_ && windBuiltFor_ == now) return;
  // The garden's own plants alone, at the level on show, with wind data;
  // their places come from the garden at each frame.
  SceneRequest request;
  request.garden = settings_.garden;
  // Scatters and ground are left out, so the wind scene holds the garden's own plants only.
  request.garden.scatters.clear();
  request.garden.ground.size = 0;
  request.textureDir = textureDir_;
  request.wind = true;
  GardenScene scene;
  const std::string error = BuildSceneSetAside(request, scene);
  windView_.reset();
  if (!error.empty()) {
    message_ = "the plants stand still: " + error;
    windBuiltFor_ = {-1, -1};
    return;
  }
  windView_ = std::make_unique<WindView>(std::move(scene));
  windBuiltFor_ = now;
}

bool Studio::AdvanceWind(double seconds) {
  if (!windView_ || !windRunning_ || !(seconds > 0)) return false;
  // Held below a day: past that a float's steps grow coarse enough to show.
  windTime_ = static_cast<float>(std::fmod(double(windTime_) + seconds, 86'400.0));
  return true;
}

void Studio::UpdateForest() {
  const std::size_t own = settings_.garden.plants.size();
  if (ScenePlant(settings_) || grown_.plants.size() < own + kForestPlants) {
    forest_.reset();
    forestScatters_.clear();
    return;
  }
  // Only a change to the scatters rebuilds the forest view; other edits keep the one already made.
  if (forest_ && forestScatters_ == settings_.garden.scatters) return;
  // The scatters alone: their plants are placed and grown as in the whole
  // garden (each from its variant's seed), without the garden's own plants
  // and ground, which stay lists.
  SceneRequest request;
  request.garden = settings_.garden;
  request.garden.plants.clear();
  request.garden.ground.size = 0;
  request.garden.lod = 0;
  request.textureDir = textureDir_;
  request.allLevels = true;
  GardenScene scene;
  const std::string error = BuildSceneSetAside(request, scene);
  forest_.reset();
  forestScatters_.clear();
  if (!error.empty()) {
    message_ = "the scattered plants are drawn from their lists: " + error;
    return;
  }
  // No cards: baking them would hold the window up at every change of a
  // scatter; the lightest mesh is the last level.
  forest_ = std::make_unique<ForestView>(scene, false);
  forestScatters_ = settings_.garden.scatters;
}

std::string Studio::Start(const Garden& garden, const std::string& path) {
  ResetGardenPlants();
  SetUpGardenGL();
  std::string error = InFolder(textureDir_, OpenGL_Texture);
  if (error.empty()) error = MissingTextureFiles(textureDir_);
  started_ = true;

  settings_ = grownWith_ = StudioSettings{};
  if (std::string e = ValidateGarden(garden); !e.empty()) {
    if (error.empty()) error = "the garden was refused (" + e + "); the demo's garden instead";
  } else {
    settings_.garden = grownWith_.garden = garden;
    path_ = path;
  }
  const auto start = std::chrono::steady_clock::now();
  figures_ = MeasureGarden(settings_);
  measureMs_ = MsSince(start);
  const auto build = std::chrono::steady_clock::now();
  grown_ = GrowScene(settings_);
  buildMs_ = MsSince(build);
  message_ = error;
  UpdateForest();
  UpdateWind();
  // UpdateForest and UpdateWind may have replaced message_. A start error, such as missing
  // textures or a refused garden, is put back so it is the one shown.
  if (!error.empty()) message_ = error;
  saved_ = settings_.garden;
  history_.Reset(settings_);
  ++sceneVersion_;
  return error;
}

// Compares next with grownWith_, the settings grown_ was actually made from, rather than the
// settings on show.
bool Studio::NeedsRegrowth(const StudioSettings& next) const {
  // Placement, names and the level of detail keep the lists; the plants are
  // grown again when the new scene needs one that was grown otherwise, or
  // not at all.
  const Garden& now = next.garden;
  const Garden& then = grownWith_.garden;
  if (now.seed != then.seed || now.scatters != then.scatters || now.plants.size() != then.plants.size() ||
      now.species != then.species || now.includes != then.includes || now.season != then.season ||
      now.folder != then.folder || grown_.plants.size() < now.plants.size()) {
    return true;
  }
  const std::optional<std::size_t> plant = ScenePlant(next);
  for (std::size_t i = 0; i < now.plants.size(); ++i) {
    if (!GrowsPlant(now, plant, i)) continue;
    // A list of 0 marks a plant that was never grown, for example one left out while another plant
    // was shown alone.
    if (!SameGrowth(now.plants[i], then.plants[i]) || grown_.plants[i].list == 0) return true;
  }
  // The scatters' plants, when the scene shows them after one plant alone.
  if (!plant) {
    for (std::size_t i = now.plants.size(); i < grown_.plants.size(); ++i) {
      if (grown_.plants[i].list == 0) return true;
    }
  }
  return false;
}

bool Studio::Apply(const StudioSettings& next) {
  if (std::string e = CheckSettings(next); !e.empty()) {
    message_ = "refused: " + e;
    return false;
  }
  if (next == settings_) return false;
  const auto start = std::chrono::steady_clock::now();

  // A change of placement or names alone (a plant moved, turned, scaled or
  // renamed) draws what was drawn: no measuring and no building.
  if (!NeedsRegrowth(next) && next.plant == settings_.plant && next.garden.lod == settings_.garden.lod) {
    settings_ = next;
    Replant(grown_, next.garden);
    for (std::size_t i = 0; i < figures_.plants.size() && i < next.garden.plants.size(); ++i) {
      figures_.plants[i].list = PlantLabel(next.garden, i);
    }
    measureMs_ = buildMs_ = 0;
    message_.clear();
    UpdateWind();  // the wind turned on or off needs its meshes made or dropped
    Changed(start);
    return true;
  }

  // If the current scene is heavy, longWork_ is called before measuring. After measuring it is
  // called only if the new scene crosses kLongWorkTriangles from below, so it runs at most once
  // per Apply.
  if (longWork_ && figures_.triangles > kLongWorkTriangles) longWork_();
  GardenFigures figures = MeasureGarden(next);
  const double measured = MsSince(start);
  if (longWork_ && figures.triangles > kLongWorkTriangles && figures_.triangles <= kLongWorkTriangles) longWork_();
  // Over the budget, only a change that lowers the load is taken.
  const std::uint64_t load = Load(figures, next);
  // With a budget of 1,000,000 and a current load of 1,500,000, a next load of 1,200,000 is
  // accepted because it lowers the load; 1,600,000 is refused.
  if (load > budget_ && load > Load(figures_, settings_)) {
    message_ = "refused: the scene would draw " + GroupedNumber(load) +
               " triangles, over the budget of " + GroupedNumber(budget_) + "; the garden stays as it was";
    return false;
  }

  const auto build = std::chrono::steady_clock::now();
  if (NeedsRegrowth(next)) {
    DeleteGardenLists();
    grown_ = GrowScene(next);
    grownWith_ = next;
    // regrowths_ is part of the key UpdateWind checks, so a regrowth always rebuilds the wind
    // meshes.
    ++regrowths_;
  } else {
    if (next.garden.lod != RecordedDetailLevel()) RecordDetailLevel(next.garden.lod);
    Replant(grown_, next.garden);
  }
  settings_ = next;
  figures_ = std::move(figures);
  message_.clear();
  UpdateForest();
  UpdateWind();
  buildMs_ = MsSince(build);
  measureMs_ = measured;
  Changed(start);
  return true;
}

void Studio::Changed(std::chrono::steady_clock::time_point when) {
  ++sceneVersion_;
  // The first change not yet shown is kept, so Shown measures from the earliest change up to the
  // frame that displays it.
  if (!changedAt_) changedAt_ = when;
}

void Studio::Shown() {
  if (!changedAt_) return;
  screenMs_ = MsSince(*changedAt_);
  changedAt_.reset();
}

bool Studio::ShowDemoGarden() { return Apply(StudioSettings{}); }

void Studio::Draw(int width, int height, bool scatterAreas) const {
  // The view size is clamped to at least 1 and stored; SavePicture reads back the last drawn size.
  Width = std::max(1, width);
  Height = std::max(1, height);
  drawnWidth_ = Width;
  drawnHeight_ = Height;
  camera_.Apply();
  // The two flags tell DrawScene to draw scattered plants and wind plants from lists only when no
  // forest or wind view stands in for them.
  DrawScene(settings_, grown_, camera_.pan, camera_.shift, forest_ == nullptr, windView_ == nullptr);
  if (forest_) {
    const ForestView::FrameStats stats = forest_->Draw();
    forestFrame_ = {stats.plants, stats.draws, stats.triangles};
  }
  if (windView_) windView_->Draw(settings_.garden.plants, *settings_.garden.wind, windTime_);
  if (selected_) DrawSelection(settings_, *selected_);
  if (scatterAreas) DrawScatterAreas(settings_);
}

std::string Studio::Export(const std::string& path, bool allLevels) const {
  return ExportScene(settings_, textureDir_, path, allLevels);
}

std::string Studio::SavePicture(const std::string& path) const {
  return SaveViewPicture(path, drawnWidth_, drawnHeight_);
}

bool Studio::New() {
  StudioSettings next;
  next.garden = Garden{};
  // Apply also returns false when next equals the current settings. That case counts as success,
  // and only a refusal stops New.
  if (!Apply(next) && settings_ != next) return false;
  path_.clear();
  saved_ = settings_.garden;
  selected_.reset();
  history_.Reset(settings_);
  return true;
}

std::string Studio::Open(const std::string& path) {
  Garden garden;
  if (std::string e = LoadGardenFile(path, garden); !e.empty()) return e;
  StudioSettings next;
  next.garden = garden;
  if (!Apply(next) && settings_ != next) return Message();
  path_ = path;
  saved_ = settings_.garden;
  selected_.reset();
  history_.Reset(settings_);
  return {};
}

std::string Studio::Restore(const Garden& garden, const std::string& document) {
  if (std::string e = CheckGardenImages(garden); !e.empty()) return e;
  StudioSettings next;
  next.garden = garden;
  if (!Apply(next) && settings_ != next) return Message();
  // What the document's file holds, if anything, is what "unsaved" is
  // measured against.
  Garden onDisk;
  // With no document, or one that cannot be read, an empty garden stands as what is on disk, so
  // the restored garden counts as unsaved.
  if (document.empty() || !LoadGardenFile(document, onDisk).empty()) onDisk = Garden{};
  path_ = document;
  saved_ = onDisk;
  selected_.reset();
  history_.Reset(settings_);
  return {};
}

std::string Studio::Save(const std::string& path) {
  // Saved elsewhere, the garden's includes and images are named from there.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const Garden rebased = RebaseGarden(settings_.garden, folder);
  StagedFiles file;
  std::string error = file.Add(path, GardenToJson(rebased));
  if (error.empty()) error = file.Commit();
  if (!error.empty()) return error;
  // When rebasing rewrote paths, the rebased garden is applied and history is reset. Undo then
  // cannot bring back paths named from the old folder.
  if (rebased.species != settings_.garden.species || rebased.includes != settings_.garden.includes ||
      rebased.folder != settings_.garden.folder) {
    StudioSettings next = settings_;
    next.garden = rebased;
    Apply(next);
    history_.Reset(settings_);
  }
  path_ = path;
  saved_ = settings_.garden;
  return {};
}

std::string Studio::SaveSpecies(const std::string& name, const std::string& path) {
  const std::optional<Species> species = StandaloneSpecies(settings_.garden, name);
  if (!species) return "no species '" + name + "' in the garden";
  StagedFiles file;
  std::string error =
      file.Add(path, SpeciesFileText({RebaseSpecies(*species, std::filesystem::path(path).parent_path().string())}));
  if (error.empty()) error = file.Commit();
  return error;
}

std::string Studio::OpenSpecies(const std::string& path) {
  std::vector<Species> species;
  if (std::string e = LoadSpeciesFile(path, species); !e.empty()) return e;
  if (species.empty()) return path + ": holds no species";
  StudioSettings next = settings_;
  const std::string folder = settings_.garden.folder;
  for (Species& s : species) s = RebaseSpecies(s, folder);
  const std::vector<std::string> names = AddSpecies(next.garden, std::move(species));
  // The selected plant takes the first species added from the file.
  if (selected_) SetPlantSpecies(next.garden, *selected_, names.front());
  if (std::string e = CheckGardenImages(next.garden); !e.empty()) return e;
  if (!Apply(next)) return Message();
  return {};
}

void Studio::Select(std::optional<std::size_t> plant) {
  selected_ = plant && *plant < settings_.garden.plants.size() ? plant : std::nullopt;
}

bool Studio::AddPlant(const std::string& kind, std::array<float, 3> position) {
  std::optional<GardenPlant> plant = NewPlant(settings_.garden, kind, position);
  if (!plant) {
    message_ = "refused: '" + kind + "' is not a plant kind nor a species of the garden";
    return false;
  }
  StudioSettings next = settings_;
  next.garden.plants.push_back(*plant);
  if (!Apply(next)) return false;
  selected_ = settings_.garden.plants.size() - 1;
  return true;
}

bool Studio::DuplicateSelected() {
  if (!selected_) return false;
  StudioSettings next = settings_;
  GardenPlant copy = next.garden.plants[*selected_];
  copy.position[0] += 1;
  if (!copy.name.empty()) copy.name += " copy";
  next.garden.plants.push_back(copy);
  if (!Apply(next)) return false;
  selected_ = settings_.garden.plants.size() - 1;
  return true;
}

bool Studio::DeleteSelected() {
  if (!selected_) return false;
  StudioSettings next = settings_;
  const std::size_t index = *selected_;
  next.garden.plants.erase(next.garden.plants.begin() + static_cast<std::ptrdiff_t>(index));
  if (next.plant != kWholeGarden) {
    const auto shown = static_cast<std::size_t>(next.plant);
    // Indices above the deleted one shift down. If plant 5 is shown alone and plant 2 is deleted,
    // plant 4 is shown; deleting the shown plant returns to the whole garden.
    if (shown == index) next.plant = kWholeGarden;
    else if (shown > index) next.plant -= 1;
  }
  if (!Apply(next)) return false;
  selected_.reset();
  return true;
}

bool Studio::Undo() {
  const std::optional<StudioSettings> back = history_.Undo(settings_);
  if (!back) return false;
  Apply(*back);
  Select(selected_);
  // Apply can refuse the step, for example over budget. Select re-checks the selection against the
  // restored plant count.
  return settings_ == *back;
}

bool Studio::Redo() {
  const std::optional<StudioSettings> forward = history_.Redo(settings_);
  if (!forward) return false;
  Apply(*forward);
  Select(selected_);
  return settings_ == *forward;
}

bool Studio::FrameSelected() {
  if (!selected_) return false;
  const GardenPlant& plant = settings_.garden.plants[*selected_];
  // The framing size, 3 times the scale, is the plant height PlantAt uses for picking.
  camera_.Frame(plant.position, 3 * plant.scale);
  return true;
}
