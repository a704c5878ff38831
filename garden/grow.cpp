#include "garden/grow.h"

#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "garden/leaf_colours.h"
#include "garden/materials.h"
#include "garden/plant_kinds.h"
#include "plants/detail.h"
#include "plants/lists.h"
#include "render/geometry.h"
#include "render/random.h"
#include "textures/bmp_texture.h"
#include "textures/image_read.h"
#include "textures/named_textures.h"

std::vector<GLuint> GrownGarden::Lists() const {
  std::vector<GLuint> lists;
  lists.reserve(plants.size());
  for (const GrownPlant& p : plants) lists.push_back(p.list);
  return lists;
}

bool GrowsPlant(const Garden& garden, std::optional<std::size_t> only, std::size_t index) {
  if (!only) return true;
  if (index == *only) return true;
  // A plant with a seed of its own needs no plant before it, and no other
  // plant needs it: it leaves the garden's sequence as it found it.
  if (index > *only || garden.plants[*only].seed || garden.plants[index].seed) return false;
  return true;
}

namespace {

// A picture as a texture slot wants it: read from its file, or nothing
// when it cannot be (the documents' readers have said so already; the
// plant then keeps its kind's own texture).
std::optional<RgbaImage> ReadPicture(const std::string& path) {
  RgbaImage image;
  if (!ReadImageFile(path, image).empty()) return std::nullopt;
  return image;
}

// What every plant of one kind or species grows with, but its quality and
// levels: its shape, with the season's leaf density, and the slots of the
// textures that stand in for the kind's own (its species' images, leaves
// recoloured for the season).
PlantGrowth GrowthOf(const ResolvedSpecies& r, std::optional<float> season) {
  PlantGrowth g;
  g.shape = r.shape;
  if (season) g.shape.leafDensity = SeasonLeafDensity(r.season, *season);
  if (!r.bark.empty()) {
    g.barkSlot = NamedTextureSlot(SlotTable::Bmp, r.bark, [&] { return ReadPicture(r.bark); });
  }
  // Each leaf texture of the kind, or the species' one in its place.
  std::vector<std::string> sources;
  for (const std::string& file : r.kind->LeafFiles()) {
    sources.push_back(!r.leaves.empty() ? r.leaves : (std::filesystem::path(CatalogueTextureFolder()) / file).string());
  }
  bool standIn = !r.leaves.empty();
  std::vector<std::int32_t> slots;
  for (const std::string& source : sources) {
    std::optional<RgbaImage> picture;
    std::optional<std::array<float, 3>> colour;
    if (season && !r.season.colors.empty()) {
      picture = ReadPicture(source);
      if (picture) colour = SeasonLeafColor(r.season, *season, LeafMeanColour(*picture));
    }
    std::optional<std::int32_t> slot;
    if (colour) {
      slot = NamedTextureSlot(SlotTable::Tga, RecolouredName(source, *colour),
                              [&] { return std::optional<RgbaImage>(RecolourLeaves(*picture, *colour)); });
      standIn = true;
    } else if (!r.leaves.empty()) {
      slot = NamedTextureSlot(SlotTable::Tga, source, [&] { return picture ? picture : ReadPicture(source); });
    }
    if (!slot) return g.leafSlots.clear(), g;  // a picture that cannot be read: the kind's own leaves
    slots.push_back(*slot);
  }
  if (standIn) g.leafSlots = std::move(slots);
  return g;
}

}  // namespace

GrownGarden GrowGarden(const Garden& garden, const GrowOptions& options) {
  GrownGarden grown;
  ScatterExpansion expansion = ExpandScatters(garden);
  grown.garden = std::move(expansion.garden);
  grown.scatters = std::move(expansion.scatters);
  const Garden& planted = grown.garden;
  grown.plants.resize(planted.plants.size());
  // Plants with a seed of their own grown so far, by what SameGrowth
  // compares: a later one that grows the same shape takes its list.
  std::map<std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>, GLuint> seededLists;
  // What each kind or species grows with, worked out once.
  std::map<std::string, std::optional<PlantGrowth>, std::less<>> growths;
  const auto growthOf = [&](const std::string& name) -> const std::optional<PlantGrowth>& {
    auto it = growths.find(name);
    if (it == growths.end()) {
      const std::optional<ResolvedSpecies> r = ResolveSpecies(planted, name);
      it = growths.emplace(name, r ? std::optional<PlantGrowth>(GrowthOf(*r, planted.season)) : std::nullopt).first;
    }
    return it->second;
  };
  SeedRandom(planted.seed);
  for (std::size_t i = 0; i < planted.plants.size(); ++i) {
    if (!GrowsPlant(planted, options.only, i)) continue;
    const GardenPlant& entry = planted.plants[i];
    const std::optional<PlantGrowth>& common = growthOf(entry.kind);
    if (!common) continue;
    const PlantKind* kind = ResolveSpecies(planted, entry.kind)->kind;
    PlantGrowth growth = *common;
    growth.quality = entry.quality;
    growth.levels = entry.levels;
    GrownPlant& plant = grown.plants[i];
    const std::uint64_t draws = RandomDraws();
    const std::size_t lists = PlantLists().size();
    if (entry.seed) {
      const auto key = std::make_tuple(entry.kind, entry.quality, entry.levels, *entry.seed);
      if (const auto same = seededLists.find(key); same != seededLists.end()) {
        plant.list = same->second;
        continue;
      }
      const RandomState garden_sequence = SaveRandom();
      SeedRandom(*entry.seed);
      kind->grow(plant.list, growth);
      plant.draws = RandomDraws() - draws;
      RestoreRandom(garden_sequence);
      seededLists.emplace(key, plant.list);
    } else {
      kind->grow(plant.list, growth);
      plant.draws = RandomDraws() - draws;
    }
    plant.lists = PlantLists().size() - lists;
  }
  if (options.lod != 0) RecordDetailLevel(options.lod);
  return grown;
}

void Replant(GrownGarden& grown, const Garden& garden) {
  std::size_t scattered = 0;
  for (const ScatterTally& t : grown.scatters) scattered += t.placed;
  const auto tail = grown.garden.plants.end() - static_cast<std::ptrdiff_t>(scattered);
  Garden planted = garden;
  planted.scatters.clear();
  planted.plants.insert(planted.plants.end(), std::make_move_iterator(tail),
                        std::make_move_iterator(grown.garden.plants.end()));
  grown.garden = std::move(planted);
}

void DrawGround(const GardenGround& ground) {
  if (ground.size == 0) return;
  const float h = ground.size / 2;
  TextureSelectID(0);
  Quad(-h, 0, -h, h, 0, -h, -h, 0, h, h, 0, h, ground.repeat, ground.repeat);
}

void DrawPlacedPlant(const GardenPlant& plant, GLuint list) {
  glPushMatrix();
  glTranslatef(plant.position[0], plant.position[1], plant.position[2]);
  if (plant.rotation != 0) glRotatef(plant.rotation, 0, 1, 0);
  if (plant.scale != 1) glScalef(plant.scale, plant.scale, plant.scale);
  glCallList(list);
  glPopMatrix();
}

void DrawGardenContents(const Garden& garden, std::span<const GLuint> lists) {
  DrawGround(garden.ground);
  // The kinds of the garden's species, looked up once a frame.
  std::map<std::string_view, const PlantKind*> speciesKinds;
  const auto kindOf = [&](const std::string& name) -> const PlantKind* {
    if (const PlantKind* kind = FindPlantKind(name)) return kind;
    auto it = speciesKinds.find(name);
    if (it == speciesKinds.end()) {
      const std::optional<ResolvedSpecies> r = ResolveSpecies(garden, name);
      it = speciesKinds.emplace(name, r ? r->kind : nullptr).first;
    }
    return it->second;
  };
  for (const Placement pass : {Placement::Standing, Placement::GroundCover}) {
    for (std::size_t i = 0; i < garden.plants.size() && i < lists.size(); ++i) {
      const PlantKind* kind = kindOf(garden.plants[i].kind);
      if (kind && kind->placement == pass) DrawPlacedPlant(garden.plants[i], lists[i]);
    }
  }
}
