// Editing a garden's species, as the studio's Species page does: each a
// change to a Garden value that the studio then applies (and can undo).
// Species a garden includes from .species files are never edited in place
// (saving the garden would not save them): editing one first makes a copy
// the garden defines itself, derived from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "garden/garden.h"

// A species name not yet taken in `garden` (nor a kind's): `stem`, or
// `stem-2`, `stem-3`, ...
std::string FreshSpeciesName(const Garden& garden, const std::string& stem);

// The garden's own species named `name`, or nullptr (included ones are not
// its own).
Species* OwnSpecies(Garden& garden, const std::string& name);

// Gives plant `plant` a species the garden defines, to edit: a new one
// deriving from its kind or from the included species it is, named after
// it ("my-fig", or "birch-2" for an included birch); nothing when its
// species is the garden's own already. Returns the
// species' name, or nullopt for a plant of no known kind.
std::optional<std::string> OwnSpeciesFor(Garden& garden, std::size_t plant);

// Renames the garden's own species `from` to `to`, and every plant, scatter
// kind and species that names it. Empty on success; otherwise why not (the
// name is taken, or not text a species may have).
std::string RenameSpecies(Garden& garden, const std::string& from, const std::string& to);

// Adds species read from a .species file as the garden's own; a name the
// garden has already is given a fresh one (and the species of the file
// that derive from it follow). Returns the names they have in the garden,
// in the file's order.
std::vector<std::string> AddSpecies(Garden& garden, std::vector<Species> species);

// Makes plant `plant` one of `name` (a kind or a species), with its quality
// kept and its levels kept where the new kind has levels (the species'
// defaults otherwise).
bool SetPlantSpecies(Garden& garden, std::size_t plant, const std::string& name);

// The species `name` with its derivation flattened into one species of its
// kind (its parameters, images and season as its plants grow with them),
// ready to be written to a file that stands alone.
std::optional<Species> StandaloneSpecies(const Garden& garden, const std::string& name);
