/*
 * Turns a Garden into its JSON document and reads one back. GardenToJsonValue writes the members
 * in a fixed order and leaves out optional ones that are unset, stamping the document with the
 * oldest version that holds what it contains. GardenFromJsonValue first checks the format and
 * version and refuses members the version does not allow. It then reads the species before the
 * plants and scatters, because those take their quality and levels from them, and ends with
 * ValidateGarden. Every reader returns an error (empty on success) prefixed with the member's
 * path, and it leaves its output untouched on failure.
 */
#include "document/garden_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

#include "garden/plant_kinds.h"
#include "document/json_fields.h"
#include "document/json_reader.h"
#include "document/species_file.h"
#include "garden/validate.h"

namespace {

// Returned both for a value that is not an object and for a missing or different "format".
const std::string kNotAGarden = "not a garden file (no \"format\": \"garden\")";

// ---- Writing ----

// Whether `name` (a kind or a species of `garden`) grows with levels; an
// unknown name is written with them, as it was read.
bool WritesLevels(const Garden& garden, const std::string& name) {
  // A built-in kind is looked up first. Otherwise the name is resolved as a species of the garden,
  // and an unresolved name keeps its levels, so the written text does not drop them.
  if (const PlantKind* kind = FindPlantKind(name)) return kind->HasLevels();
  const std::optional<ResolvedSpecies> r = ResolveSpecies(garden, name);
  return !r || r->kind->HasLevels();
}

// The keys are written in this order because OrderedJson keeps insertion order. The seed appears
// only when set, so ReadPlant reads a plant without one back as unset.
OrderedJson PlantValue(const Garden& garden, const GardenPlant& plant) {
  OrderedJson p;
  p["kind"] = plant.kind;
  p["name"] = plant.name;
  p["position"] = {FloatValue(plant.position[0]), FloatValue(plant.position[1]), FloatValue(plant.position[2])};
  p["rotation"] = FloatValue(plant.rotation);
  p["scale"] = FloatValue(plant.scale);
  p["quality"] = plant.quality;
  if (WritesLevels(garden, plant.kind)) p["levels"] = plant.levels;
  if (plant.seed) p["seed"] = *plant.seed;
  return p;
}

OrderedJson PairValue(const std::array<float, 2>& pair) { return {FloatValue(pair[0]), FloatValue(pair[1])}; }

// Anything that is not a rectangle is written as a polygon. ReadArea tells the two apart again by
// "shape".
OrderedJson AreaValue(const ScatterArea& area) {
  OrderedJson a;
  if (const auto* r = std::get_if<ScatterRectangle>(&area)) {
    a["shape"] = "rectangle";
    a["center"] = PairValue(r->center);
    a["size"] = PairValue(r->size);
    a["rotation"] = FloatValue(r->rotation);
    return a;
  }
  a["shape"] = "polygon";
  // Starts as an empty array, so a polygon with no points is written as [] rather than with
  // "points" left out.
  a["points"] = OrderedJson::array();
  for (const auto& p : std::get<ScatterPolygon>(area).points) a["points"].push_back(PairValue(p));
  return a;
}

// Levels and scale are written only when they apply, matching ReadScatterKind, which refuses
// levels on a known kind without them.
OrderedJson ScatterKindValue(const Garden& garden, const ScatterKind& kind) {
  OrderedJson k;
  k["kind"] = kind.kind;
  k["weight"] = FloatValue(kind.weight);
  k["quality"] = kind.quality;
  if (WritesLevels(garden, kind.kind)) k["levels"] = kind.levels;
  if (kind.scale) k["scale"] = PairValue(*kind.scale);
  return k;
}

OrderedJson ScatterValue(const Garden& garden, const GardenScatter& scatter) {
  OrderedJson s;
  s["name"] = scatter.name;
  s["seed"] = scatter.seed;
  s["area"] = AreaValue(scatter.area);
  s["kinds"] = OrderedJson::array();
  for (const ScatterKind& k : scatter.kinds) s["kinds"].push_back(ScatterKindValue(garden, k));
  // Count and density are written only when set. ValidateGarden decides which combinations a
  // garden may hold.
  if (scatter.count) s["count"] = *scatter.count;
  if (scatter.density) s["density"] = FloatValue(*scatter.density);
  s["spacing"] = FloatValue(scatter.spacing);
  s["rotation"] = PairValue(scatter.rotation);
  s["scale"] = PairValue(scatter.scale);
  s["variants"] = scatter.variants;
  return s;
}

// All four members are written even at their defaults. ReadWind accepts any subset of them.
OrderedJson WindValue(const GardenWind& wind) {
  OrderedJson w;
  w["direction"] = FloatValue(wind.direction);
  w["strength"] = FloatValue(wind.strength);
  w["gustFrequency"] = FloatValue(wind.gustFrequency);
  w["turbulence"] = FloatValue(wind.turbulence);
  return w;
}

// The oldest version that holds the garden.
std::int32_t VersionFor(const Garden& garden) {
  // For example, a garden with a wind and scatters but no season, includes or species gets
  // kWindVersion. One with only plants gets version 1.
  if (garden.season || !garden.includes.empty() || !garden.species.empty()) return kSpeciesVersion;
  if (garden.wind) return kWindVersion;
  return garden.scatters.empty() ? 1 : kScattersVersion;
}

// ---- Reading ----

std::string ReadPosition(const Json& v, const std::string& path, std::array<float, 3>& out) {
  // A value that is not an array and an array of the wrong length get different messages. For
  // example, [1, 2] reports "got 2 values".
  if (!v.is_array()) return Expected(path, "[x, y, z]", v);
  if (v.size() != 3) return path + ": expected [x, y, z], got " + std::to_string(v.size()) + " values";
  // Read into a temporary, so `out` keeps its old value if the second or third number fails.
  std::array<float, 3> p{};
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::string e = ReadFloat(v[i], ElementPath(path, i), p[i]); !e.empty()) return e;
  }
  out = p;
  return {};
}

// ReadPoint and ReadRange share ReadPair. Only the expected form named in their messages differs.
std::string ReadPoint(const Json& v, const std::string& path, std::array<float, 2>& out) {
  return ReadPair(v, path, out, "[x, z]");
}

std::string ReadRange(const Json& v, const std::string& path, ScatterRange& out) {
  return ReadPair(v, path, out, "[low, high]");
}

std::string ReadGround(const Json& v, const std::string& path, GardenGround& out) {
  if (!v.is_object()) return Expected(path, "an object", v);
  // Unknown members are refused. An absent "size" or "repeat" keeps GardenGround's default.
  if (std::string e = CheckMembers(v, path, {"size", "repeat"}); !e.empty()) return e;
  GardenGround g;
  if (std::string e = ReadOptional(v, path, "size", g.size, ReadFloat); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "repeat", g.repeat, ReadFloat); !e.empty()) return e;
  out = g;
  return {};
}

// The time of year: a number, or a season's name.
std::string ReadSeason(const Json& v, const std::string& path, std::optional<float>& out) {
  if (v.is_string()) {
    // A name goes through SeasonByName. A number is taken as it is, since ReadSeason checks no
    // range on it.
    const std::optional<float> at = SeasonByName(v.get<std::string>());
    if (!at) return path + ": '" + v.get<std::string>() + "' is not a season (spring, summer, autumn, winter or 0..1)";
    out = at;
    return {};
  }
  float at = 0;
  // Any failure of ReadFloat is replaced by a message naming both accepted forms. For example,
  // true gives "expected a number or a season's name".
  if (std::string e = ReadFloat(v, path, at); !e.empty()) return Expected(path, "a number or a season's name", v);
  out = at;
  return {};
}

std::string ReadWind(const Json& v, const std::string& path, std::optional<GardenWind>& out) {
  if (!v.is_object()) return Expected(path, "an object", v);
  if (std::string e = CheckMembers(v, path, {"direction", "strength", "gustFrequency", "turbulence"}); !e.empty()) {
    return e;
  }
  GardenWind w;
  if (std::string e = ReadOptional(v, path, "direction", w.direction, ReadFloat); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "strength", w.strength, ReadFloat); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "gustFrequency", w.gustFrequency, ReadFloat); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "turbulence", w.turbulence, ReadFloat); !e.empty()) return e;
  // Absent members keep GardenWind's defaults, so "wind": {} still turns a wind on, with every
  // value at its default.
  out = w;
  return {};
}

// The defaults of a plant or scatter kind named `name` (a kind or a species
// of `garden`): its quality and levels, and whether it has levels. An
// unknown name is read with no defaults and refused by ValidateGarden, in
// its turn among the other values.
struct NameDefaults {
  // An unknown name gets quality 0 and levels -1. hasLevels stays true for it, so the "has no
  // levels" check never fires and refusing it is left to ValidateGarden.
  std::int32_t quality = 0;
  std::int32_t levels = -1;
  bool known = false;
  bool hasLevels = true;
};
NameDefaults DefaultsOf(const Garden& garden, const std::string& name) {
  // Resolves through the garden's own species, so it needs them already read. An unresolved name
  // falls back to the defaults above.
  const std::optional<ResolvedSpecies> r = ResolveSpecies(garden, name);
  if (!r) return {};
  return {.quality = r->quality, .levels = r->levels, .known = true, .hasLevels = r->kind->HasLevels()};
}

std::string ReadPlant(const Garden& garden, const Json& v, const std::string& path, GardenPlant& out) {
  if (!v.is_object()) return Expected(path, "an object", v);
  if (std::string e =
          CheckMembers(v, path, {"kind", "name", "position", "rotation", "scale", "quality", "levels", "seed"});
      !e.empty()) {
    return e;
  }
  const auto kindValue = v.find("kind");
  // "kind" is required and read before the other members, because their defaults depend on it.
  if (kindValue == v.end()) return MemberPath(path, "kind") + ": missing";
  std::string kindName;
  if (std::string e = ReadString(*kindValue, MemberPath(path, "kind"), kindName); !e.empty()) return e;
  const NameDefaults d = DefaultsOf(garden, kindName);
  GardenPlant p;
  p.kind = kindName;
  // The defaults are set before the optional members are read, so any member present overrides
  // them.
  p.quality = d.quality;
  p.levels = d.levels;
  // Only a resolved kind known to have no levels refuses "levels". The value of levels is not
  // checked here.
  if (d.known && !d.hasLevels && v.contains("levels")) {
    return MemberPath(path, "levels") + ": a " + kindName + " has no levels";
  }
  if (std::string e = ReadOptional(v, path, "name", p.name, ReadString); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "position", p.position, ReadPosition); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "rotation", p.rotation, ReadFloat); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "scale", p.scale, ReadFloat); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "quality", p.quality, ReadInt); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "levels", p.levels, ReadInt); !e.empty()) return e;
  std::int32_t seed = 0;
  // The seed is optional and set only when the member is present, so a plant without one keeps
  // none.
  if (v.contains("seed")) {
    if (std::string e = ReadInt(v["seed"], MemberPath(path, "seed"), seed); !e.empty()) return e;
    p.seed = seed;
  }
  out = std::move(p);
  return {};
}

std::string ReadArea(const Json& v, const std::string& path, ScatterArea& out) {
  if (!v.is_object()) return Expected(path, "an object", v);
  // "shape" is read first, since it decides which other members are allowed.
  const auto shapeValue = v.find("shape");
  if (shapeValue == v.end()) return MemberPath(path, "shape") + ": missing";
  std::string shape;
  if (std::string e = ReadString(*shapeValue, MemberPath(path, "shape"), shape); !e.empty()) return e;
  if (shape == "rectangle") {
    if (std::string e = CheckMembers(v, path, {"shape", "center", "size", "rotation"}); !e.empty()) return e;
    // A rectangle needs a size. Its center and rotation may be left out and keep their defaults.
    if (!v.contains("size")) return MemberPath(path, "size") + ": missing";
    ScatterRectangle r;
    if (std::string e = ReadOptional(v, path, "center", r.center, ReadPoint); !e.empty()) return e;
    if (std::string e = ReadOptional(v, path, "size", r.size, ReadPoint); !e.empty()) return e;
    if (std::string e = ReadOptional(v, path, "rotation", r.rotation, ReadFloat); !e.empty()) return e;
    out = r;
    return {};
  }
  if (shape == "polygon") {
    if (std::string e = CheckMembers(v, path, {"shape", "points"}); !e.empty()) return e;
    const auto points = v.find("points");
    const std::string p = MemberPath(path, "points");
    if (points == v.end()) return p + ": missing";
    if (!points->is_array()) return Expected(p, "an array", *points);
    // Refused before reading, as ValidateGarden would.
    if (points->size() > kMaxPolygonPoints) {
      return p + ": " + std::to_string(points->size()) + " points are more than " + std::to_string(kMaxPolygonPoints);
    }
    ScatterPolygon polygon;
    // Sized to the final count, and each point is read in place with its own element path.
    polygon.points.resize(points->size());
    for (std::size_t i = 0; i < points->size(); ++i) {
      if (std::string e = ReadPoint((*points)[i], ElementPath(p, i), polygon.points[i]); !e.empty()) return e;
    }
    out = std::move(polygon);
    return {};
  }
  // Any other shape name is refused, and the message names the two allowed shapes.
  return MemberPath(path, "shape") + ": '" + shape + "' is not a shape (rectangle or polygon)";
}

std::string ReadScatterKind(const Garden& garden, const Json& v, const std::string& path, ScatterKind& out) {
  if (!v.is_object()) return Expected(path, "an object", v);
  // Unknown members are checked before "kind", so a misspelt member is reported even when the kind
  // is fine.
  if (std::string e = CheckMembers(v, path, {"kind", "weight", "quality", "levels", "scale"}); !e.empty()) return e;
  const auto kindValue = v.find("kind");
  if (kindValue == v.end()) return MemberPath(path, "kind") + ": missing";
  std::string kindName;
  if (std::string e = ReadString(*kindValue, MemberPath(path, "kind"), kindName); !e.empty()) return e;
  // As with plants, an unknown kind is ValidateGarden's to refuse.
  const NameDefaults d = DefaultsOf(garden, kindName);
  ScatterKind k;
  k.kind = kindName;
  k.quality = d.quality;
  k.levels = d.levels;
  // As for plants, levels on a known kind without them are refused here.
  if (d.known && !d.hasLevels && v.contains("levels")) {
    return MemberPath(path, "levels") + ": a " + kindName + " has no levels";
  }
  if (std::string e = ReadOptional(v, path, "weight", k.weight, ReadFloat); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "quality", k.quality, ReadInt); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "levels", k.levels, ReadInt); !e.empty()) return e;
  // The scale range is set only when present, and ScatterKindValue writes it back only when set.
  if (v.contains("scale")) {
    ScatterRange scale{};
    if (std::string e = ReadRange(v["scale"], MemberPath(path, "scale"), scale); !e.empty()) return e;
    k.scale = scale;
  }
  out = std::move(k);
  return {};
}

std::string ReadScatter(const Garden& garden, const Json& v, const std::string& path, GardenScatter& out) {
  if (!v.is_object()) return Expected(path, "an object", v);
  if (std::string e = CheckMembers(v, path,
                                   {"name", "seed", "area", "kinds", "count", "density", "spacing", "rotation", "scale",
                                    "variants"});
      !e.empty()) {
    return e;
  }
  GardenScatter s;
  if (std::string e = ReadOptional(v, path, "name", s.name, ReadString); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "seed", s.seed, ReadInt); !e.empty()) return e;
  const auto area = v.find("area");
  // "area" and "kinds" are required. "name", "seed" and the remaining ranges keep their defaults
  // when absent.
  if (area == v.end()) return MemberPath(path, "area") + ": missing";
  if (std::string e = ReadArea(*area, MemberPath(path, "area"), s.area); !e.empty()) return e;
  const auto kinds = v.find("kinds");
  const std::string kindsPath = MemberPath(path, "kinds");
  if (kinds == v.end()) return kindsPath + ": missing";
  if (!kinds->is_array()) return Expected(kindsPath, "an array", *kinds);
  // Each kind is read in place, and the first failing one ends the read with its own path.
  s.kinds.resize(kinds->size());
  for (std::size_t i = 0; i < kinds->size(); ++i) {
    if (std::string e = ReadScatterKind(garden, (*kinds)[i], ElementPath(kindsPath, i), s.kinds[i]); !e.empty()) {
      return e;
    }
  }
  // Both or neither is ValidateGarden's to refuse, with the same message as
  // for a garden built in code.
  if (v.contains("count")) {
    std::int32_t count = 0;
    if (std::string e = ReadInt(v["count"], MemberPath(path, "count"), count); !e.empty()) return e;
    s.count = count;
  }
  if (v.contains("density")) {
    float density = 0;
    if (std::string e = ReadFloat(v["density"], MemberPath(path, "density"), density); !e.empty()) return e;
    s.density = density;
  }
  // Spacing, rotation, scale and variants keep GardenScatter's defaults when absent.
  if (std::string e = ReadOptional(v, path, "spacing", s.spacing, ReadFloat); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "rotation", s.rotation, ReadRange); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "scale", s.scale, ReadRange); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "variants", s.variants, ReadInt); !e.empty()) return e;
  out = std::move(s);
  return {};
}

std::string ReadScatters(const Garden& garden, const Json& v, const std::string& path,
                         std::vector<GardenScatter>& out) {
  if (!v.is_array()) return Expected(path, "an array", v);
  // The count limit is checked before the vector is allocated.
  if (v.size() > kMaxScatters) {
    return path + ": " + std::to_string(v.size()) + " scatters are more than " + std::to_string(kMaxScatters);
  }
  // Filled in a local vector, so `out` keeps its old contents if any scatter fails.
  std::vector<GardenScatter> scatters(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (std::string e = ReadScatter(garden, v[i], ElementPath(path, i), scatters[i]); !e.empty()) return e;
  }
  out = std::move(scatters);
  return {};
}

std::string ReadPlants(const Garden& garden, const Json& v, const std::string& path, std::vector<GardenPlant>& out) {
  if (!v.is_array()) return Expected(path, "an array", v);
  // Refused before reading, so that a huge list is not built only to be
  // refused by ValidateGarden (which says the same).
  if (v.size() > kMaxPlants) {
    return path + ": " + std::to_string(v.size()) + " plants are more than " + std::to_string(kMaxPlants);
  }
  // The same pattern as ReadScatters: each plant is read in place, and `out` is replaced only once
  // all have been read.
  std::vector<GardenPlant> plants(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (std::string e = ReadPlant(garden, v[i], ElementPath(path, i), plants[i]); !e.empty()) return e;
  }
  out = std::move(plants);
  return {};
}

}  // namespace

nlohmann::ordered_json GardenToJsonValue(const Garden& garden) {
  // "ground", "plants", title, seed and lod are always written. Season, includes, species,
  // scatters and wind appear only when present, which keeps VersionFor's choice consistent with
  // the version checks on reading.
  OrderedJson g;
  g["format"] = "garden";
  g["version"] = VersionFor(garden);
  g["title"] = garden.title;
  g["seed"] = garden.seed;
  g["lod"] = garden.lod;
  if (garden.season) {
    // A value SeasonNameOf knows is written as its name, and any other as the number. ReadSeason
    // accepts either.
    const std::string_view name = SeasonNameOf(*garden.season);
    g["season"] = name.empty() ? FloatValue(*garden.season) : OrderedJson(std::string(name));
  }
  g["ground"] = {{"size", FloatValue(garden.ground.size)}, {"repeat", FloatValue(garden.ground.repeat)}};
  if (!garden.includes.empty()) {
    g["include"] = OrderedJson::array();
    for (const SpeciesInclude& include : garden.includes) g["include"].push_back(include.path);
  }
  if (!garden.species.empty()) {
    // SpeciesMapValue takes pointers into garden.species. They stay valid because the garden is
    // const and unchanged here.
    std::vector<const Species*> own;
    for (const Species& s : garden.species) own.push_back(&s);
    g["species"] = SpeciesMapValue(own);
  }
  g["plants"] = OrderedJson::array();
  for (const GardenPlant& plant : garden.plants) g["plants"].push_back(PlantValue(garden, plant));
  if (!garden.scatters.empty()) {
    g["scatters"] = OrderedJson::array();
    for (const GardenScatter& scatter : garden.scatters) g["scatters"].push_back(ScatterValue(garden, scatter));
  }
  if (garden.wind) g["wind"] = WindValue(*garden.wind);
  return g;
}

std::string GardenToJson(const Garden& garden) {
  std::string text;
  Print(GardenToJsonValue(garden), 0, text);
  // Ends the text with a newline after the printed JSON.
  text += '\n';
  return text;
}

std::string GardenFromJsonValue(const nlohmann::json& value, Garden& out, const std::string& folder) {
  // What the document is and which version comes first: a newer file may
  // hold fields this program does not know.
  if (!value.is_object()) return kNotAGarden;
  // Comparing with a string also fails for a "format" that is not a string, so any such value
  // reads as not a garden.
  if (const auto format = value.find("format"); format == value.end() || *format != "garden") return kNotAGarden;
  const auto versionValue = value.find("version");
  if (versionValue == value.end()) return "version: missing";
  std::int32_t version = 0;
  if (std::string e = ReadInt(*versionValue, "version", version); !e.empty()) return e;
  if (version > kGardenFormatVersion) {
    return "version: " + std::to_string(version) + " is newer than this program reads (" +
           std::to_string(kGardenFormatVersion) + ")";
  }
  // Together with the check above, this keeps the version within 1..kGardenFormatVersion.
  if (version < 1) return "version: " + std::to_string(version) + " is below 1";
  if (std::string e =
          CheckMembers(value, "", {"format", "version", "title", "seed", "lod", "season", "ground", "include", "species",
                                   "plants", "scatters", "wind"});
      !e.empty()) {
    return e;
  }
  // Each feature is refused when the file's version is older than the one that brought it. For
  // example, a version 1 file with "scatters" gives "scatters: need version ..." with the file's
  // version.
  if (value.contains("scatters") && version < kScattersVersion) {
    return "scatters: need version " + std::to_string(kScattersVersion) + " (the file says " +
           std::to_string(version) + ")";
  }
  if (value.contains("wind") && version < kWindVersion) {
    return "wind: need version " + std::to_string(kWindVersion) + " (the file says " + std::to_string(version) + ")";
  }
  for (const char* key : {"season", "include", "species"}) {
    if (value.contains(key) && version < kSpeciesVersion) {
      return std::string(key) + ": need version " + std::to_string(kSpeciesVersion) + " (the file says " +
             std::to_string(version) + ")";
    }
  }

  // Built in a local Garden. `out` is assigned only after every read and ValidateGarden have
  // passed.
  Garden g;
  if (std::string e = ReadOptional(value, "", "title", g.title, ReadString); !e.empty()) return e;
  if (std::string e = ReadOptional(value, "", "seed", g.seed, ReadInt); !e.empty()) return e;
  if (std::string e = ReadOptional(value, "", "lod", g.lod, ReadInt); !e.empty()) return e;
  if (std::string e = ReadOptional(value, "", "season", g.season, ReadSeason); !e.empty()) return e;
  if (std::string e = ReadOptional(value, "", "ground", g.ground, ReadGround); !e.empty()) return e;
  g.folder = folder;
  // Species first: the plants take their defaults from theirs.
  if (value.contains("include")) {
    // Each document starts with a fresh include state, with nothing carried over from an earlier
    // read.
    IncludeState state;
    if (std::string e = ReadIncludes(value["include"], "include", folder, state, g.includes); !e.empty()) return e;
  }
  if (value.contains("species")) {
    if (std::string e = ReadSpeciesMap(value["species"], "species", folder, g.species); !e.empty()) return e;
  }
  const auto plants = value.find("plants");
  // "plants" is required, though an empty array is accepted by ReadPlants.
  if (plants == value.end()) return "plants: missing";
  if (std::string e = ReadPlants(g, *plants, "plants", g.plants); !e.empty()) return e;
  if (value.contains("scatters")) {
    if (std::string e = ReadScatters(g, value["scatters"], "scatters", g.scatters); !e.empty()) return e;
  }
  if (std::string e = ReadOptional(value, "", "wind", g.wind, ReadWind); !e.empty()) return e;
  // Checks the garden as a whole, including what the readers leave to it, such as unknown kinds
  // and the count and density of scatters.
  if (std::string e = ValidateGarden(g); !e.empty()) return e;
  out = std::move(g);
  return {};
}

std::string ParseGarden(std::string_view text, Garden& out, const std::string& folder) {
  // The same limit as for a file, checked before parsing, so text from any source is held to it.
  // The message gives the size in bytes.
  if (text.size() > kMaxGardenFileBytes) {
    return std::to_string(text.size()) + " bytes is more than the " + std::to_string(kMaxGardenFileBytes >> 20) +
           " MiB a garden file may hold";
  }
  Json value;
  if (std::string e = ReadJson(text, value); !e.empty()) return e;
  return GardenFromJsonValue(value, out, folder);
}
