// The garden description: a plain value that says what a garden holds, and
// the one check of it. Every program grows plants from one (app/grow.h);
// the .garden file (document/garden_file.h) reads and writes it.
//
// Plants are grown in the list's order. A plant without a seed of its own
// draws from the garden's one random sequence (seeded with `seed`), so it
// depends on the plants before it; a plant with its own seed grows from
// that seed alone and has the same shape wherever it stands and whatever
// stands around it.
//
// A garden may also hold scatters: areas that app/scatter.h expands into
// many plants, grown after the garden's own, and a wind that sways its
// plants where a program animates them (docs/WIND.md); the wind never
// changes what is grown.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "garden/species.h"

// The largest values a garden may hold; they keep every garden growable
// and every file sane, not a statement about what looks good.
inline constexpr std::size_t kMaxPlants = 100'000;
inline constexpr std::size_t kMaxTextLength = 256;  // bytes of a name or title
inline constexpr float kMaxCoordinate = 10'000;     // |x|, |y|, |z|
inline constexpr float kMaxScale = 1'000;
inline constexpr float kMaxGroundSize = 10'000;
inline constexpr float kMaxGroundRepeat = 1'000;
inline constexpr float kMaxRotation = 360;  // |degrees|
inline constexpr std::int32_t kMaxLod = 2;
// Scatters: the plants they place count towards kMaxPlants with the
// garden's own.
inline constexpr std::size_t kMaxScatters = 1'000;
inline constexpr std::size_t kMaxPolygonPoints = 1'000;
// A scatter's name leaves room in its plants' names ("mangrove 99999 (...)").
inline constexpr std::size_t kMaxScatterNameLength = 200;
inline constexpr std::int32_t kMaxVariants = 64;   // shapes per kind of a scatter
inline constexpr float kMaxWeight = 1'000'000;
inline constexpr float kMaxSpacing = 1'000;
// Wind: strength 1 is a fresh breeze, kMaxWindStrength a gale (docs/WIND.md).
inline constexpr float kMaxWindStrength = 2;
inline constexpr float kMaxGustFrequency = 5;  // gusts per second

// The textured square the plants stand on, centred on the origin at y = 0.
struct GardenGround {
  float size = 14;    // edge length; 0: no ground
  float repeat = 5;   // times the grass texture repeats along each edge
  bool operator==(const GardenGround&) const = default;
};

struct GardenPlant {
  std::string kind;                        // a PlantKinds() name ("fig") or a species' ("birch")
  std::string name;                        // shown in reports and exports; may be empty
  std::array<float, 3> position{0, 0, 0};  // where its foot stands
  float rotation = 0;                      // degrees about the vertical axis
  float scale = 1;                         // uniform
  std::int32_t quality = 0;                // the generator's Quality
  std::int32_t levels = -1;                // its NumLevel; -1 for a kind without levels
  std::optional<std::int32_t> seed;        // its own random seed, or the garden's sequence
  bool operator==(const GardenPlant&) const = default;
};

// Where a scatter places plants: a region of the ground plane, in (x, z).
// A rectangle: its middle, its edges along x and z before the turn, and the
// turn in degrees about the vertical axis (as a plant's rotation).
struct ScatterRectangle {
  std::array<float, 2> center{0, 0};
  std::array<float, 2> size{10, 10};
  float rotation = 0;
  bool operator==(const ScatterRectangle&) const = default;
};

// A polygon: its corners in order, at least 3, its edges not crossing or
// touching (concave is fine).
struct ScatterPolygon {
  std::vector<std::array<float, 2>> points;
  bool operator==(const ScatterPolygon&) const = default;
};

using ScatterArea = std::variant<ScatterRectangle, ScatterPolygon>;

// A (low, high) range a scatter draws values from, both ends included.
using ScatterRange = std::array<float, 2>;

// One kind of a scatter's mix and the arguments its plants grow with.
struct ScatterKind {
  std::string kind;                   // a PlantKinds() name or a species'
  float weight = 1;                   // its share of the plants, relative to the other kinds'
  std::int32_t quality = 0;           // the generator's Quality
  std::int32_t levels = -1;           // its NumLevel; -1 for a kind without levels
  std::optional<ScatterRange> scale;  // its own scale range instead of the scatter's
  bool operator==(const ScatterKind&) const = default;
};

// An area filled with plants of a mix of kinds, each plant one of its
// kind's `variants` shapes, at least `spacing` apart (app/scatter.h).
struct GardenScatter {
  std::string name;                    // names its plants: "pine 3 (forest)"
  std::int32_t seed = 0;               // its own; it never draws from the garden's sequence
  ScatterArea area;
  std::vector<ScatterKind> kinds;      // at least one, each kind once
  // Exactly one of the two: how many plants, or how many per square unit.
  std::optional<std::int32_t> count;
  std::optional<float> density;
  float spacing = 0;                   // least distance between two of its plants' feet
  ScatterRange rotation{0, 360};       // degrees about the vertical axis
  ScatterRange scale{1, 1};
  std::int32_t variants = 1;           // shapes per kind, each with a seed of its own
  bool operator==(const GardenScatter&) const = default;
};

// The wind the garden's plants sway in (docs/WIND.md has the formula).
struct GardenWind {
  float direction = 0;       // degrees about the vertical axis, the way a plant turns: 0 blows towards +x
  float strength = 0.5f;     // 0 (still) .. kMaxWindStrength
  float gustFrequency = 0.2f;  // gusts per second, 0 .. kMaxGustFrequency
  float turbulence = 0.3f;   // 0 (smooth) .. 1: how much branches toss and leaves flutter
  bool operator==(const GardenWind&) const = default;
};

struct Garden {
  std::string title;
  std::int32_t seed = 0;   // the garden's sequence; 0 is the demo's
  GardenGround ground;
  std::int32_t lod = 0;    // level of detail, 0 (exact) .. kMaxLod
  // The time of year (garden/season.h), 0..1; none: every plant's leaves
  // as painted, all of them on.
  std::optional<float> season;
  std::vector<SpeciesInclude> includes;  // .species files, in order
  std::vector<Species> species;          // defined here, by name
  std::vector<GardenPlant> plants;
  std::vector<GardenScatter> scatters;
  std::optional<GardenWind> wind;  // none: no wind data at all
  // The folder of the file it was read from: where the paths of its
  // includes and of its own species' images start. Not written, and not
  // part of what the garden is (two gardens that differ only in it are
  // equal); empty: the current folder.
  std::string folder;
  bool operator==(const Garden& other) const;
};

// A plant of `kind` with the kind's default arguments at `position`
// (nullopt for an unknown kind).
std::optional<GardenPlant> NewPlant(const std::string& kind, std::array<float, 3> position = {0, 0, 0});

// The same for a kind or a species of `garden`, with the species' defaults.
std::optional<GardenPlant> NewPlant(const Garden& garden, const std::string& name,
                                    std::array<float, 3> position = {0, 0, 0});

// The species named `name` in `garden`: its own first, then its includes'
// in order; nullptr when none is.
const Species* FindSpecies(const Garden& garden, std::string_view name);

// Every species of the garden, its own and its includes', in that order.
std::vector<const Species*> GardenSpecies(const Garden& garden);

// The garden as if read from `folder` instead of its own folder: the paths
// of its includes and of its own species' images rewritten to name the
// same files from there (relative where they can be), and its folder set.
// What saving it elsewhere writes.
Garden RebaseGarden(const Garden& garden, const std::string& folder);

// The species as if defined in a document in `folder`: its image paths
// rewritten to name the same files from there.
Species RebaseSpecies(const Species& species, const std::string& folder);

// The garden standing alone: every species its includes bring defined in
// it (their image paths rewritten to name the same files from the garden's
// folder), and no includes. What an export embeds, so that the file opens
// without the .species files.
Garden InlineSpecies(const Garden& garden);

// What a plant named `name` (a kind or a species of `garden`) grows with:
// its kind, shape, default arguments, images and season; nullopt when the
// name is neither, or its derivation loops or runs deeper than
// kMaxSpeciesDepth (ValidateGarden says which).
std::optional<ResolvedSpecies> ResolveSpecies(const Garden& garden, std::string_view name);

// A kind of a scatter's mix with the kind's default arguments (nullopt for
// an unknown kind).
std::optional<ScatterKind> NewScatterKind(const std::string& kind, float weight = 1);
// The same for a kind or a species of `garden`.
std::optional<ScatterKind> NewScatterKind(const Garden& garden, const std::string& name, float weight = 1);

// Whether two plants grow the same shape from the same random draws: the
// same kind, arguments and seed (placement and name aside).
bool SameGrowth(const GardenPlant& a, const GardenPlant& b);

// The demo's garden: its ten plants with the catalogue's arguments, in the
// order the demo grows them, placed as the demo places them.
const Garden& DemoGarden();

// The name a plant goes by in reports and exports: its own, or its kind and
// its place in the list ("fig 4") when it has none.
std::string PlantLabel(const Garden& garden, std::size_t index);

// Index of the first plant whose label is `label`, or nullopt.
std::optional<std::size_t> FindPlant(const Garden& garden, const std::string& label);
