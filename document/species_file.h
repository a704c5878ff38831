// Species as JSON: the object a garden's "species" member and a .species
// file hold (docs/FORMAT.md), and the .species file itself, which a garden
// includes by a path relative to itself. Writing gives one normalized text
// (as the garden file's); reading refuses what it does not know with one
// line naming the field.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "garden/species.h"

// The newest .species format version this program reads.
inline constexpr std::int32_t kSpeciesFormatVersion = 1;

// The members of a "species" object (name to species), sorted by name.
nlohmann::ordered_json SpeciesMapValue(const std::vector<const Species*>& species);

// Reads a "species" object at `path`; each species gets `folder` as the
// folder its image paths start from.
std::string ReadSpeciesMap(const nlohmann::json& value, const std::string& path, const std::string& folder,
                           std::vector<Species>& out);

// The files being read for one document: those open around the one in hand
// (an include loop) and those read already (read once, however often
// included).
struct IncludeState {
  std::vector<std::string> chain;
  std::set<std::string> read;
};

// Reads an "include" array at `path` of a document in `folder`: each file's
// species and those of the files it includes, one SpeciesInclude per
// entry. Errors name the entry and the file
// ("include[0]: trees.species: species[\"birch\"].branches.tilt: 120 is above 90").
std::string ReadIncludes(const nlohmann::json& value, const std::string& path, const std::string& folder,
                         IncludeState& state, std::vector<SpeciesInclude>& out);

// A .species file's normalized text: its species (and the includes given,
// as written), sorted by name.
std::string SpeciesFileText(const std::vector<Species>& species, const std::vector<std::string>& includes = {});

// Reads the species of .species text (and of the files it includes, found
// from `folder`). Errors as ReadSpeciesMap's.
std::string ParseSpeciesFile(std::string_view text, const std::string& folder, IncludeState& state,
                             std::vector<Species>& out);

// Reads the .species file at `path`, and the files it includes, and checks
// their species together as a garden would (ValidateGardenSpecies): a
// species deriving from one of another file must include that file. Errors
// are prefixed with the path. The second form reads without the check, for
// a document that checks what it includes as a whole.
std::string LoadSpeciesFile(const std::string& path, std::vector<Species>& out);
std::string LoadSpeciesFile(const std::string& path, IncludeState& state, std::vector<Species>& out);
