#include "studio/studio.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

#include "app/catalogue.h"
#include "app/setup.h"
#include "export/folders.h"
#include "plants/detail.h"
#include "render/glstate.h"
#include "studio/output.h"
#include "textures/tga_texture.h"

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::string GroupedNumber(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

Studio::Studio(std::string textureDir) : textureDir_(std::move(textureDir)) {}

Studio::~Studio() {
  if (started_) DeleteGardenGL();
}

std::string Studio::Start(const Garden& garden) {
  ResetGardenPlants();
  SetUpGardenGL();
  std::string error = InFolder(textureDir_, OpenGL_Texture);
  // A missing TGA file leaves its slot (the catalogue loads slots 0..8)
  // without a texture; a missing BMP file gets a name without an image,
  // which gras.bmp stands for here.
  constexpr std::ptrdiff_t kCatalogueTgaSlots = 9;
  const bool tgaMissing = std::any_of(TextureTGA2.begin(), TextureTGA2.begin() + kCatalogueTgaSlots,
                                      [](const TGATexture& t) { return t.TexID == 0; });
  if (error.empty() && (tgaMissing || !std::filesystem::exists(std::filesystem::path(textureDir_) / "gras.bmp"))) {
    error = "texture files missing in '" + textureDir_ + "'";
  }
  started_ = true;

  settings_ = grownWith_ = StudioSettings{};
  if (std::string e = ValidateGarden(garden); !e.empty()) {
    if (error.empty()) error = "the garden was refused (" + e + "); the demo's garden instead";
  } else {
    settings_.garden = grownWith_.garden = garden;
  }
  const auto start = std::chrono::steady_clock::now();
  figures_ = MeasureGarden(settings_);
  measureMs_ = MsSince(start);
  const auto build = std::chrono::steady_clock::now();
  grown_ = GrowScene(settings_);
  buildMs_ = MsSince(build);
  message_ = error;
  return error;
}

bool Studio::NeedsRegrowth(const StudioSettings& next) const {
  // Placement, names and the level of detail keep the lists; the plants are
  // grown again when the new scene needs one that was grown otherwise, or
  // not at all.
  const Garden& now = next.garden;
  const Garden& then = grownWith_.garden;
  if (now.seed != then.seed || now.plants.size() != then.plants.size() || grown_.plants.size() != now.plants.size()) {
    return true;
  }
  const std::optional<std::size_t> plant = ScenePlant(next);
  for (std::size_t i = 0; i < now.plants.size(); ++i) {
    if (!GrowsPlant(now, plant, i)) continue;
    if (!SameGrowth(now.plants[i], then.plants[i]) || grown_.plants[i].list == 0) return true;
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
  GardenFigures figures = MeasureGarden(next);
  const double measured = MsSince(start);
  if (figures.triangles > budget_) {
    message_ = "refused: the scene would draw " + GroupedNumber(figures.triangles) +
               " triangles, over the budget of " + GroupedNumber(budget_) + "; the garden stays as it was";
    return false;
  }

  const auto build = std::chrono::steady_clock::now();
  if (NeedsRegrowth(next)) {
    DeleteGardenLists();
    grown_ = GrowScene(next);
    grownWith_ = next;
    ++regrowths_;
  } else if (next.garden.lod != RecordedDetailLevel()) {
    RecordDetailLevel(next.garden.lod);
  }
  buildMs_ = MsSince(build);
  measureMs_ = measured;
  settings_ = next;
  figures_ = std::move(figures);
  message_.clear();
  return true;
}

bool Studio::ShowDemoGarden() { return Apply(StudioSettings{}); }

void Studio::Draw(int width, int height) const {
  Width = std::max(1, width);
  Height = std::max(1, height);
  drawnWidth_ = Width;
  drawnHeight_ = Height;
  camera_.Apply();
  DrawScene(settings_, grown_);
}

std::string Studio::Export(const std::string& path, bool allLevels) const {
  return ExportScene(settings_, textureDir_, path, allLevels);
}

std::string Studio::SavePicture(const std::string& path) const {
  return SaveViewPicture(path, drawnWidth_, drawnHeight_);
}
