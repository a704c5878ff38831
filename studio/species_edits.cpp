// Species edits on a garden value.
#include "studio/species_edits.h"

#include <algorithm>
#include <map>

#include "garden/plant_kinds.h"
#include "garden/validate.h"

namespace {

// A name is taken by a built-in plant kind or by any species FindSpecies finds in the garden.
bool Taken(const Garden& garden, const std::string& name) {
  return FindPlantKind(name) != nullptr || FindSpecies(garden, name) != nullptr;
}

// Every reference to species `from` in the garden's plants, scatters and own
// species, renamed to `to`.
void Rename(Garden& garden, const std::string& from, const std::string& to) {
  for (GardenPlant& p : garden.plants) {
    if (p.kind == from) p.kind = to;
  }
  for (GardenScatter& s : garden.scatters) {
    for (ScatterKind& k : s.kinds) {
      if (k.kind == from) k.kind = to;
    }
  }
  for (Species& s : garden.species) {
    if (s.base == from) s.base = to;
  }
}

}  // namespace

std::string FreshSpeciesName(const Garden& garden, const std::string& stem) {
  if (!Taken(garden, stem)) return stem;
  // The stem is tried first, then numbered names. With "oak" and "oak-2" taken, "oak-3" is
  // returned.
  for (int n = 2;; ++n) {
    const std::string name = stem + "-" + std::to_string(n);
    if (!Taken(garden, name)) return name;
  }
}

Species* OwnSpecies(Garden& garden, const std::string& name) {
  for (Species& s : garden.species) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::optional<std::string> OwnSpeciesFor(Garden& garden, std::size_t plant) {
  if (plant >= garden.plants.size()) return std::nullopt;
  const std::string current = garden.plants[plant].kind;
  if (OwnSpecies(garden, current)) return current;
  if (!ResolveSpecies(garden, current)) return std::nullopt;
  Species s;
  // A kind's plant becomes "my-fig"; an included species' a copy of its name.
  s.name = FreshSpeciesName(garden, FindPlantKind(current) ? "my-" + current : current);
  s.base = current;
  s.folder = garden.folder;
  garden.species.push_back(s);
  garden.plants[plant].kind = s.name;
  return s.name;
}

std::string RenameSpecies(Garden& garden, const std::string& from, const std::string& to) {
  if (from == to) return {};
  if (!OwnSpecies(garden, from)) return "'" + from + "' is not a species of this garden's own";
  if (Taken(garden, to)) return "'" + to + "' is taken";
  // The work happens on a copy, so a name that fails ValidateGardenSpecies leaves the garden
  // untouched.
  Garden renamed = garden;
  OwnSpecies(renamed, from)->name = to;
  Rename(renamed, from, to);
  if (std::string e = ValidateGardenSpecies(renamed); !e.empty()) return e;
  garden = std::move(renamed);
  return {};
}

std::vector<std::string> AddSpecies(Garden& garden, std::vector<Species> species) {
  // New names first, for every species of the file that needs one.
  std::map<std::string, std::string> names;
  // Each new name is reserved in `taken` before the next is chosen. Two incoming species wanting
  // one name therefore get distinct names, such as "oak-2" and "oak-3".
  Garden taken = garden;
  for (const Species& s : species) {
    const std::string name = FreshSpeciesName(taken, s.name);
    names[s.name] = name;
    taken.species.push_back({.name = name});
  }
  std::vector<std::string> added;
  for (Species& s : species) {
    s.name = names[s.name];
    // Only bases naming a species from the same file follow its new name; bases naming kinds or
    // the garden's species stay.
    if (const auto base = names.find(s.base); base != names.end()) s.base = base->second;
    added.push_back(s.name);
    garden.species.push_back(std::move(s));
  }
  return added;
}

bool SetPlantSpecies(Garden& garden, std::size_t plant, const std::string& name) {
  if (plant >= garden.plants.size()) return false;
  const std::optional<ResolvedSpecies> r = ResolveSpecies(garden, name);
  if (!r) return false;
  GardenPlant& p = garden.plants[plant];
  const std::optional<ResolvedSpecies> was = ResolveSpecies(garden, p.kind);
  p.kind = name;
  // A kind without levels stores -1. The species' default levels are taken on a change of kind, or
  // when none was set, and otherwise the plant's own level is kept.
  if (!r->kind->HasLevels()) {
    p.levels = -1;
  } else if (!was || was->kind != r->kind || p.levels < 0) {
    p.levels = r->levels;
  }
  return true;
}

std::optional<Species> StandaloneSpecies(const Garden& garden, const std::string& name) {
  const Species* own = FindSpecies(garden, name);
  const std::optional<ResolvedSpecies> r = ResolveSpecies(garden, name);
  if (!own || !r) return std::nullopt;
  Species s;
  s.name = own->name;
  s.base = r->kind->name;
  s.description = r->description == r->kind->description ? std::string() : r->description;
  const PlantShape standard = r->kind->DefaultShape();
  for (const ShapeParameter& p : r->kind->shape()) {
    // Only parameters that differ from the kind's default shape are written. A flattened species
    // thus lists just its real changes under ParameterPath keys.
    if (r->shape.*p.field != standard.*p.field) s.parameters[ParameterPath(p)] = r->shape.*p.field;
  }
  if (r->quality != r->kind->quality) s.quality = r->quality;
  if (r->kind->HasLevels() && r->levels != r->kind->levels) s.levels = r->levels;
  s.bark = r->bark;
  s.leaves = r->leaves;
  if (r->season != r->kind->season) s.season = r->season;
  return s;
}
