// Species: plants people design themselves. A species derives from a plant
// kind, or from another species, and sets shape parameters of the kind's
// table (plants/shape.h) away from their defaults; it may bring its own bark
// and leaf images and its own way through the seasons, and the quality and
// levels its plants grow with by default. A garden's plant, or a kind of a
// scatter's mix, names a species where it would name a kind.
//
// Species live in a garden (Garden::species) or in .species files a garden
// includes (Garden::includes); ResolveSpecies flattens a name into what its
// plants grow with.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "garden/season.h"
#include "plants/shape.h"

struct PlantKind;

// Shape parameters a species sets, by path ("branches.tilt").
using SpeciesParameters = std::map<std::string, float>;

struct Species {
  std::string name{};         // what plants name it by: "birch"
  std::string base{};         // the kind or species it derives from
  std::string description{};  // one line
  std::optional<std::int32_t> quality{};  // its plants' default Quality
  std::optional<std::int32_t> levels{};   // and NumLevel
  SpeciesParameters parameters{};
  // Its own images (PNG, BMP or TGA), as written: relative to `folder`
  // unless absolute; empty: the base's.
  std::string bark{};
  std::string leaves{};
  std::optional<LeafSeason> season{};  // none: the base's
  // The folder of the document that defines it, where its relative image
  // paths start (not written; set by the reader), and not part of what the
  // species is, as a garden's folder is not. Empty: the current folder.
  std::string folder{};
  bool operator==(const Species& o) const {
    return name == o.name && base == o.base && description == o.description && quality == o.quality &&
           levels == o.levels && parameters == o.parameters && bark == o.bark && leaves == o.leaves &&
           season == o.season;
  }
};

// A .species file a garden includes: its path as the garden writes it
// (relative to the garden's folder unless absolute) and every species it
// holds, its own includes' among them (read with it; not written back).
struct SpeciesInclude {
  std::string path;
  std::vector<Species> species;
  bool operator==(const SpeciesInclude&) const = default;
};

// The largest values a species may hold.
inline constexpr std::size_t kMaxSpecies = 1'000;   // per garden, included ones counted
inline constexpr std::size_t kMaxIncludes = 100;    // per document
inline constexpr std::size_t kMaxSpeciesDepth = 16;  // species deriving from species

// What a plant of a species grows with, its derivation flattened.
struct ResolvedSpecies {
  const PlantKind* kind = nullptr;   // the kind at the root of the derivation
  PlantShape shape;                  // the kind's defaults, then each species' parameters from the root down
  std::int32_t quality = 0;          // the plant's defaults
  std::int32_t levels = -1;
  std::string bark;                  // image paths, resolved against their species' folders; empty: the kind's
  std::string leaves;
  LeafSeason season;
  std::string description;
};

// A path written in a document whose folder is `folder` (relative to it,
// unless absolute), as a program opens it.
std::string DocumentPath(const std::string& folder, const std::string& path);

// The path messages give a species: `species["birch"]`.
std::string SpeciesPath(const std::string& name);
