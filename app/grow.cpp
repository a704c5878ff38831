/*
 * Turns a garden description into display lists and draws them. GrowGarden seeds the shared random
 * sequence and runs each needed plant's generator in list order. For each plant it records the
 * list, the random draws consumed and the number of lists made. DrawGardenContents later draws
 * those lists by index: the ground first, then standing plants, then ground cover.
 */
#include "app/grow.h"

#include "app/frame.h"
#include "app/plant_kinds.h"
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
  // Example: with only = 3 and no seeds, plants 0..3 are grown and plants from 4 onward are
  // skipped. If plant 2 has its own seed it is skipped too, and if plant 3 has one, only plant 3
  // is grown.
  if (!only) return true;
  if (index == *only) return true;
  // A plant with a seed of its own needs no plant before it, and no other
  // plant needs it: it leaves the garden's sequence as it found it.
  if (index > *only || garden.plants[*only].seed || garden.plants[index].seed) return false;
  return true;
}

GrownGarden GrowGarden(const Garden& garden, const GrowOptions& options) {
  GrownGarden grown;
  // Sized up front so that entry i always matches plant i; skipped plants and unknown kinds keep
  // list 0.
  grown.plants.resize(garden.plants.size());
  SeedRandom(garden.seed);
  for (std::size_t i = 0; i < garden.plants.size(); ++i) {
    if (!GrowsPlant(garden, options.only, i)) continue;
    const GardenPlant& entry = garden.plants[i];
    const PlantKind* kind = FindPlantKind(entry.kind);
    if (!kind) continue;
    GrownPlant& plant = grown.plants[i];
    const std::uint64_t draws = RandomDraws();
    const std::size_t lists = PlantLists().size();
    if (entry.seed) {
      const RandomState garden_sequence = SaveRandom();
      SeedRandom(*entry.seed);
      kind->grow(plant.list, entry.quality, entry.levels);
      plant.draws = RandomDraws() - draws;
      RestoreRandom(garden_sequence);
    } else {
      kind->grow(plant.list, entry.quality, entry.levels);
      plant.draws = RandomDraws() - draws;
    }
    plant.lists = PlantLists().size() - lists;
  }
  if (options.lod != 0) RecordDetailLevel(options.lod);
  return grown;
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
  // Vertices are scaled first, then turned, then moved, so the plant is scaled and turned about
  // its own foot.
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
