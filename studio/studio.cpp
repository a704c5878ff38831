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

std::string Studio::Start() {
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
  const auto start = std::chrono::steady_clock::now();
  figures_ = MeasureGarden(settings_);
  measureMs_ = MsSince(start);
  const auto build = std::chrono::steady_clock::now();
  grownCount_ = GrowGarden(settings_).size();
  buildMs_ = MsSince(build);
  message_ = error;
  return error;
}

bool Studio::NeedsRegrowth(const StudioSettings& next) const {
  const std::size_t last = LastPlantGrown(next);
  if (next.seed != grownWith_.seed || last >= grownCount_) return true;
  for (std::size_t i = 0; i <= last; ++i) {
    if (next.arguments[i] != grownWith_.arguments[i]) return true;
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
    grownCount_ = GrowGarden(next).size();
    grownWith_ = next;
    ++regrowths_;
  } else if (next.lod != RecordedDetailLevel()) {
    RecordDetailLevel(next.lod);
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
  DrawScene(settings_);
}

std::string Studio::Export(const std::string& path, bool allLevels) const {
  return ExportScene(settings_, textureDir_, path, allLevels);
}

std::string Studio::SavePicture(const std::string& path) const {
  return SaveViewPicture(path, drawnWidth_, drawnHeight_);
}
