// Species: finding them in a garden and flattening their derivation.
#include "garden/species.h"

#include <filesystem>

#include "garden/garden.h"
#include "garden/plant_kinds.h"

std::string DocumentPath(const std::string& folder, const std::string& path) {
  if (path.empty() || folder.empty() || std::filesystem::path(path).is_absolute()) return path;
  return (std::filesystem::path(folder) / path).lexically_normal().string();
}

std::string SpeciesPath(const std::string& name) { return "species[\"" + name + "\"]"; }

const Species* FindSpecies(const Garden& garden, std::string_view name) {
  for (const Species& s : garden.species) {
    if (s.name == name) return &s;
  }
  for (const SpeciesInclude& include : garden.includes) {
    for (const Species& s : include.species) {
      if (s.name == name) return &s;
    }
  }
  return nullptr;
}

std::vector<const Species*> GardenSpecies(const Garden& garden) {
  std::vector<const Species*> all;
  for (const Species& s : garden.species) all.push_back(&s);
  for (const SpeciesInclude& include : garden.includes) {
    for (const Species& s : include.species) all.push_back(&s);
  }
  return all;
}

std::optional<ResolvedSpecies> ResolveSpecies(const Garden& garden, std::string_view name) {
  // The derivation from `name` down to its kind, nearest first.
  std::vector<const Species*> chain;
  std::string_view at = name;
  const PlantKind* kind = nullptr;
  while (!(kind = FindPlantKind(at))) {
    const Species* s = FindSpecies(garden, at);
    if (!s || chain.size() >= kMaxSpeciesDepth) return std::nullopt;
    for (const Species* seen : chain) {
      if (seen == s) return std::nullopt;  // a loop
    }
    chain.push_back(s);
    at = s->base;
  }
  ResolvedSpecies r;
  r.kind = kind;
  r.shape = kind->DefaultShape();
  r.quality = kind->quality;
  r.levels = kind->levels;
  r.season = kind->season;
  r.description = kind->description;
  // From the species nearest the kind up to the one named: each sets what
  // it gives over what it derives.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Species& s = **it;
    for (const auto& [path, value] : s.parameters) {
      if (const ShapeParameter* p = FindParameter(kind->shape(), path)) r.shape.*p->field = value;
    }
    if (s.quality) r.quality = *s.quality;
    if (s.levels) r.levels = *s.levels;
    if (!s.bark.empty()) r.bark = DocumentPath(s.folder, s.bark);
    if (!s.leaves.empty()) r.leaves = DocumentPath(s.folder, s.leaves);
    if (s.season) r.season = *s.season;
    if (!s.description.empty()) r.description = s.description;
  }
  return r;
}
