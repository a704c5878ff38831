// Species: finding them in a garden and flattening their derivation.
#include "garden/species.h"

#include <filesystem>

#include "garden/garden.h"
#include "garden/plant_kinds.h"

// An empty folder stands for the current one, so the path comes back as written; with folder
// "gardens" and path "img/../bark.png" the result is "gardens/bark.png".
std::string DocumentPath(const std::string& folder, const std::string& path) {
  if (path.empty() || folder.empty() || std::filesystem::path(path).is_absolute()) return path;
  return (std::filesystem::path(folder) / path).lexically_normal().string();
}

namespace {

namespace fs = std::filesystem;

// An empty path becomes the current folder itself; when the current folder cannot be read, the
// path is returned unchanged and not normalised.
fs::path Absolute(const std::string& path) {
  std::error_code ec;
  const fs::path a = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec);
  return ec ? fs::path(path) : a.lexically_normal();
}

// `path`, written in a document in `from`, as a document in `to` writes the
// same file: relative to `to` where it can be, absolute otherwise. Absolute
// paths stay as they are.
std::string MovedPath(const std::string& path, const std::string& from, const std::string& to) {
  if (path.empty() || fs::path(path).is_absolute()) return path;
  // The path is first made absolute from the folder that wrote it. For example, "img/x.png"
  // written in folder "a" and moved to folder "b" becomes <cwd>/a/img/x.png, then
  // "../a/img/x.png".
  const fs::path target = Absolute(DocumentPath(from.empty() ? "." : from, path));
  const fs::path relative = target.lexically_relative(Absolute(to));
  // lexically_relative gives an empty path when no relative route exists, as between different
  // drive roots, and the absolute target is kept then.
  return relative.empty() ? target.string() : relative.string();
}

// Both image paths are moved from the species' old folder, so they must be rewritten before
// `folder` is overwritten. The species is taken by value and the changed copy returned.
Species Moved(Species s, const std::string& to) {
  s.bark = MovedPath(s.bark, s.folder, to);
  s.leaves = MovedPath(s.leaves, s.folder, to);
  s.folder = to;
  return s;
}

}  // namespace

Species RebaseSpecies(const Species& species, const std::string& folder) { return Moved(species, folder); }

Garden RebaseGarden(const Garden& garden, const std::string& folder) {
  Garden g = garden;
  // Include paths move from the garden's old folder. Species held inside includes keep their own
  // folders, so their images still resolve where they were read.
  for (SpeciesInclude& include : g.includes) include.path = MovedPath(include.path, garden.folder, folder);
  for (Species& s : g.species) s = Moved(s, folder);
  g.folder = folder;
  return g;
}

Garden InlineSpecies(const Garden& garden) {
  Garden g = garden;
  for (const SpeciesInclude& include : garden.includes) {
    // Included species go after the garden's own, keeping FindSpecies's order of own first. Each
    // is rebased onto the garden's folder so its relative images still name the same files.
    for (const Species& s : include.species) g.species.push_back(Moved(s, garden.folder));
  }
  g.includes.clear();
  return g;
}

std::string SpeciesPath(const std::string& name) { return "species[\"" + name + "\"]"; }

// The first species of that name wins, the garden's own before its includes'. The pointer refers
// into `garden` and lasts only while its vectors are left unchanged.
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
  // A kind's name is tried before any species', so a species named like a kind is never reached.
  // The walk ends with nullopt at an unknown name, at a species already in the chain, or once
  // kMaxSpeciesDepth species are chained.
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
      // Parameter paths the kind's table does not know are skipped here; ValidateSpecies is what
      // refuses them. `field` is a pointer to a member of PlantShape.
      if (const ShapeParameter* p = FindParameter(kind->shape(), path)) r.shape.*p->field = value;
    }
    if (s.quality) r.quality = *s.quality;
    if (s.levels) r.levels = *s.levels;
    // Each image path is resolved against the folder of the species that names it, so a derived
    // species can use a base's image from another document.
    if (!s.bark.empty()) r.bark = DocumentPath(s.folder, s.bark);
    if (!s.leaves.empty()) r.leaves = DocumentPath(s.folder, s.leaves);
    if (s.season) r.season = *s.season;
    if (!s.description.empty()) r.description = s.description;
  }
  return r;
}
