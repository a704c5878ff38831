/*
 * Holds the catalogue's ten generator calls as a table that the export tool and the studio look up
 * by list-global name. The table carries the catalogue's Quality and NumLevel as defaults and the
 * ranges that CheckPlantArguments enforces. Each build lambda captures nothing, so it converts to
 * the plain function pointer that PlantCall stores, and it writes its list into the named global.
 */
#include "app/plant_calls.h"

#include "app/catalogue.h"
#include "app/frame.h"
#include "plants/plants.h"

// Erba carries levels -1 and maxLevels 0, and its lambda ignores the levels argument. The three
// Canna entries differ only in the global they fill.
const std::array<PlantCall, 10> kPlantCalls = {{
    {"Cespuglio", 12, 4, kBranchedMaxLevels,
     [](std::int32_t q, std::int32_t l) {
       BushAdvancedFractal3D(Cespuglio, ChiomaCespuglio, MatCespuglio, MatFoglieCespuglio, q, l, 0.2f);
     }},
    {"Fico", 12, 4, kBranchedMaxLevels,
     [](std::int32_t q, std::int32_t l) { TreeAdvancedFractal3D(Fico, ChiomaFico, MatFico, MatFoglieFico, q, l, 0.2f); }},
    {"Palma1", 12, 4, kLinearMaxLevels,
     [](std::int32_t q, std::int32_t l) {
       PalmAdvancedFractal3D(Palma1, ChiomaPalma1, MatPalma1, MatFogliePalma1, q, l, 0.2f);
     }},
    {"Pino", 12, 4, kBranchedMaxLevels,
     [](std::int32_t q, std::int32_t l) { Tree2AdvancedFractal3D(Pino, ChiomaPino, MatPino, MatFogliePino, q, l, 0.4f); }},
    {"Dracena", 12, 4, kBranchedMaxLevels,
     [](std::int32_t q, std::int32_t l) {
       YuccaTypeAdvancedFractal3D(Dracena, ChiomaDracena, MatDracena, MatFoglieDracena, q, l, 0.4f);
     }},
    {"Mangrovia", 12, 4, kBranchedMaxLevels,
     [](std::int32_t q, std::int32_t l) {
       MangroveTypeAdvancedFractal3D(Mangrovia, ChiomaMangrovia, MatMangrovia, MatFoglieMangrovia, q, l, 0.4f);
     }},
    {"Erba", 6, -1, 0,
     [](std::int32_t q, std::int32_t) { GrassAdvancedFractal3D(Erba, MatErba1, MatErba2, MatErba3, q, 1.0f, 2.0f); }},
    {"Canna[0]", 8, 10, kLinearMaxLevels,
     [](std::int32_t q, std::int32_t l) { CaneAdvancedFractal3D(Canna[0], ChiomaCanna, MatCanna, MatFoglieCanna, q, l, 0.2f); }},
    {"Canna[1]", 8, 10, kLinearMaxLevels,
     [](std::int32_t q, std::int32_t l) { CaneAdvancedFractal3D(Canna[1], ChiomaCanna, MatCanna, MatFoglieCanna, q, l, 0.2f); }},
    {"Canna[2]", 8, 10, kLinearMaxLevels,
     [](std::int32_t q, std::int32_t l) { CaneAdvancedFractal3D(Canna[2], ChiomaCanna, MatCanna, MatFoglieCanna, q, l, 0.2f); }},
}};

const PlantCall* FindPlantCall(std::string_view list) {
  for (const PlantCall& c : kPlantCalls) {
    if (list == c.list) return &c;
  }
  return nullptr;
}

GardenArguments CatalogueArguments() {
  GardenArguments args;
  // Index i of the result matches kPlantCalls[i], so it lines up with the table's order.
  for (std::size_t i = 0; i < kPlantCalls.size(); ++i) args[i] = {kPlantCalls[i].quality, kPlantCalls[i].levels};
  return args;
}

std::string CheckPlantArguments(const PlantCall& call, const PlantArguments& args) {
  const std::string plant = call.list;
  if (args.quality < kMinQuality || args.quality > kMaxQuality) {
    return "quality of " + plant + " must be " + std::to_string(kMinQuality) + ".." + std::to_string(kMaxQuality);
  }
  // A negative catalogue levels marks a call without levels, which accepts only -1. Example: Fico
  // with levels 8 fails with "levels of Fico must be 0..7".
  if (call.levels < 0) {
    if (args.levels != -1) return plant + " has no levels";
  } else if (args.levels < 0 || args.levels > call.maxLevels) {
    return "levels of " + plant + " must be 0.." + std::to_string(call.maxLevels);
  }
  return {};
}
