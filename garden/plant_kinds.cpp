#include "garden/plant_kinds.h"

#include <array>

#include "garden/materials.h"
#include "plants/plants.h"

namespace {

const std::array kKinds{
    PlantKind{.name = "bush",
              .description = "bush: a dense fractal shrub",
              .quality = 12,
              .levels = 4,
              .maxLevels = kBranchedMaxLevels,
              .bark = "corteccia02.bmp",
              .leaves = "foglie00.tga",
              .placement = Placement::Standing,
              .grow = [](GLuint& list, std::int32_t q, std::int32_t l) {
                BushAdvancedFractal3D(list, ChiomaCespuglio, MatCespuglio, MatFoglieCespuglio, q, l, 0.2f);
              }},
    PlantKind{.name = "fig",
              .description = "fig tree: a branching tree with round crowns",
              .quality = 12,
              .levels = 4,
              .maxLevels = kBranchedMaxLevels,
              .bark = "corteccia01.bmp",
              .leaves = "fico01.tga",
              .placement = Placement::Standing,
              .grow = [](GLuint& list, std::int32_t q, std::int32_t l) {
                TreeAdvancedFractal3D(list, ChiomaFico, MatFico, MatFoglieFico, q, l, 0.2f);
              }},
    PlantKind{.name = "palm",
              .description = "palm: a curved trunk under one crown of fronds",
              .quality = 12,
              .levels = 4,
              .maxLevels = kLinearMaxLevels,
              .bark = "corteccia03.bmp",
              .leaves = "palma01.tga",
              .placement = Placement::Standing,
              .grow = [](GLuint& list, std::int32_t q, std::int32_t l) {
                PalmAdvancedFractal3D(list, ChiomaPalma1, MatPalma1, MatFogliePalma1, q, l, 0.2f);
              }},
    PlantKind{.name = "pine",
              .description = "pine: a conifer in whorls of needle sprays",
              .quality = 12,
              .levels = 4,
              .maxLevels = kBranchedMaxLevels,
              .bark = "corteccia02.bmp",
              .leaves = "pino.tga",
              .placement = Placement::Standing,
              .grow = [](GLuint& list, std::int32_t q, std::int32_t l) {
                Tree2AdvancedFractal3D(list, ChiomaPino, MatPino, MatFogliePino, q, l, 0.4f);
              }},
    PlantKind{.name = "dracaena",
              .description = "dracaena: forked stems ending in leaf rosettes",
              .quality = 12,
              .levels = 4,
              .maxLevels = kBranchedMaxLevels,
              .bark = "corteccia00.bmp",
              .leaves = "banano.tga",
              .placement = Placement::Standing,
              .grow = [](GLuint& list, std::int32_t q, std::int32_t l) {
                YuccaTypeAdvancedFractal3D(list, ChiomaDracena, MatDracena, MatFoglieDracena, q, l, 0.4f);
              }},
    PlantKind{.name = "mangrove",
              .description = "mangrove: a tree standing on its arching roots",
              .quality = 12,
              .levels = 4,
              .maxLevels = kBranchedMaxLevels,
              .bark = "corteccia02.bmp",
              .leaves = "banano.tga",
              .placement = Placement::Standing,
              .grow = [](GLuint& list, std::int32_t q, std::int32_t l) {
                MangroveTypeAdvancedFractal3D(list, ChiomaMangrovia, MatMangrovia, MatFoglieMangrovia, q, l, 0.4f);
              }},
    PlantKind{.name = "grass",
              .description = "grass: tufts of three grasses over the ground",
              .quality = 6,
              .levels = -1,
              .maxLevels = 0,
              .bark = "",
              .leaves = "erba01.tga erba00.tga erba02.tga",
              .placement = Placement::GroundCover,
              .grow = [](GLuint& list, std::int32_t q, std::int32_t) {
                GrassAdvancedFractal3D(list, MatErba1, MatErba2, MatErba3, q, 1.0f, 2.0f);
              }},
    PlantKind{.name = "cane",
              .description = "cane: a jointed green stem with long leaves",
              .quality = 8,
              .levels = 10,
              .maxLevels = kLinearMaxLevels,
              .bark = "FustoVerde00.bmp",
              .leaves = "graminacea00b.tga",
              .placement = Placement::Standing,
              .grow = [](GLuint& list, std::int32_t q, std::int32_t l) {
                CaneAdvancedFractal3D(list, ChiomaCanna, MatCanna, MatFoglieCanna, q, l, 0.2f);
              }},
};

}  // namespace

std::span<const PlantKind> PlantKinds() { return kKinds; }

const PlantKind* FindPlantKind(std::string_view name) {
  for (const PlantKind& k : kKinds) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

std::string PlantKindNames() {
  std::string names;
  for (const PlantKind& k : kKinds) names += (names.empty() ? "" : ", ") + std::string(k.name);
  return names;
}
