#include "garden/grow.h"

#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "render/geometry.h"
#include "garden/plant_kinds.h"
#include "plants/detail.h"
#include "plants/lists.h"
#include "render/random.h"
#include "textures/bmp_texture.h"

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
  SeedRandom(planted.seed);
  for (std::size_t i = 0; i < planted.plants.size(); ++i) {
    if (!GrowsPlant(planted, options.only, i)) continue;
    const GardenPlant& entry = planted.plants[i];
    const PlantKind* kind = FindPlantKind(entry.kind);
    if (!kind) continue;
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
      kind->grow(plant.list, {.quality = entry.quality, .levels = entry.levels, .shape = kind->DefaultShape()});
      plant.draws = RandomDraws() - draws;
      RestoreRandom(garden_sequence);
      seededLists.emplace(key, plant.list);
    } else {
      kind->grow(plant.list, {.quality = entry.quality, .levels = entry.levels, .shape = kind->DefaultShape()});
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
  for (const Placement pass : {Placement::Standing, Placement::GroundCover}) {
    for (std::size_t i = 0; i < garden.plants.size() && i < lists.size(); ++i) {
      const PlantKind* kind = FindPlantKind(garden.plants[i].kind);
      if (kind && kind->placement == pass) DrawPlacedPlant(garden.plants[i], lists[i]);
    }
  }
}
