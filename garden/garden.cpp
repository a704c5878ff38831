// The garden description's constructors, the demo's garden and plant names.
#include "garden/garden.h"

#include "garden/plant_kinds.h"

namespace {

// Takes quality and levels from NewPlant's catalogue defaults, then sets the label and scale; y
// stays 0 so the foot stands on the ground plane.
GardenPlant DemoPlant(const char* kind, const char* name, float x, float z, float scale) {
  GardenPlant p = *NewPlant(kind, {x, 0, z});
  p.name = name;
  p.scale = scale;
  return p;
}

}  // namespace

// Quality and levels come from the catalogue, and seed stays empty, so the plant draws from the
// garden's sequence; rotation 0 and scale 1 are the struct's defaults.
std::optional<GardenPlant> NewPlant(const std::string& kind, std::array<float, 3> position) {
  const PlantKind* k = FindPlantKind(kind);
  if (!k) return std::nullopt;
  GardenPlant p;
  p.kind = kind;
  p.position = position;
  p.quality = k->quality;
  p.levels = k->levels;
  return p;
}

// `kind` keeps the name as given, which may be a species', and the defaults come from the resolved
// species.
std::optional<GardenPlant> NewPlant(const Garden& garden, const std::string& name, std::array<float, 3> position) {
  const std::optional<ResolvedSpecies> r = ResolveSpecies(garden, name);
  if (!r) return std::nullopt;
  GardenPlant p;
  p.kind = name;
  p.position = position;
  p.quality = r->quality;
  p.levels = r->levels;
  return p;
}

std::optional<ScatterKind> NewScatterKind(const Garden& garden, const std::string& name, float weight) {
  const std::optional<ResolvedSpecies> r = ResolveSpecies(garden, name);
  if (!r) return std::nullopt;
  // Scale stays empty so the kind uses the scatter's own scale range.
  return ScatterKind{.kind = name, .weight = weight, .quality = r->quality, .levels = r->levels, .scale = {}};
}

std::optional<ScatterKind> NewScatterKind(const std::string& kind, float weight) {
  const PlantKind* k = FindPlantKind(kind);
  if (!k) return std::nullopt;
  return ScatterKind{.kind = kind, .weight = weight, .quality = k->quality, .levels = k->levels, .scale = {}};
}

// Every field is compared except folder, so gardens that differ only in where they were read from
// are equal.
bool Garden::operator==(const Garden& o) const {
  return title == o.title && seed == o.seed && ground == o.ground && lod == o.lod && season == o.season &&
         includes == o.includes && species == o.species && plants == o.plants && scatters == o.scatters &&
         wind == o.wind;
}

// Position, rotation, scale and name are left out, since they place or label a plant without
// changing its growth.
bool SameGrowth(const GardenPlant& a, const GardenPlant& b) {
  return a.kind == b.kind && a.quality == b.quality && a.levels == b.levels && a.seed == b.seed;
}

const Garden& DemoGarden() {
  // Grown in the catalogue's order (the grass between the mangrove and the
  // canes), placed and scaled as the frame places them.
  static const Garden garden = [] {
    // The lambda runs once, at the first call, and every later call returns the same object.
    Garden g;
    g.title = "Generazione di piante varie con frattali 3d";
    g.plants = {
        DemoPlant("bush", "Cespuglio", -2, 5, 1.4f),   DemoPlant("fig", "Fico", 0, 1, 2),
        DemoPlant("palm", "Palma1", 5, 1, 2),          DemoPlant("pine", "Pino", -5, -5, 2),
        DemoPlant("dracaena", "Dracena", 2, -5, 3),    DemoPlant("mangrove", "Mangrovia", -5, 2, 1.6f),
        DemoPlant("grass", "Erba", 0, 0, 1),           DemoPlant("cane", "Canna[0]", 5, 5, 1),
        DemoPlant("cane", "Canna[1]", 3.5f, 4, 1),     DemoPlant("cane", "Canna[2]", 6, 3, 1),
    };
    return g;
  }();
  return garden;
}

std::string PlantLabel(const Garden& garden, std::size_t index) {
  // at() throws std::out_of_range for an index past the end, and an unnamed fig at index 4 is
  // labelled "fig 4".
  const GardenPlant& p = garden.plants.at(index);
  return p.name.empty() ? p.kind + " " + std::to_string(index) : p.name;
}

std::optional<std::size_t> FindPlant(const Garden& garden, const std::string& label) {
  // The first match wins, so a plant named "fig 4" before an unnamed fig at index 4 hides that fig
  // from this lookup.
  for (std::size_t i = 0; i < garden.plants.size(); ++i) {
    if (PlantLabel(garden, i) == label) return i;
  }
  return std::nullopt;
}
