// Species as JSON, and .species files.
#include "document/species_file.h"

#include <algorithm>
#include <filesystem>

#include "document/document_text.h"
#include "document/json_fields.h"
#include "document/json_reader.h"
#include "garden/garden.h"
#include "garden/validate.h"

namespace {

// Returned both when the top level is not an object and when "format" is missing or is not the
// string "species".
const std::string kNotSpecies = "not a species file (no \"format\": \"species\")";

// ---- Writing ----

OrderedJson SeasonValue(const LeafSeason& season) {
  // Keys are written in insertion order: evergreen, colors, leafout, fall; colors is written even
  // when it holds no stops, and a stop with no color writes only its "at".
  OrderedJson s;
  s["evergreen"] = season.evergreen;
  s["colors"] = OrderedJson::array();
  for (const SeasonColor& c : season.colors) {
    OrderedJson stop;
    stop["at"] = FloatValue(c.at);
    // Only a set color is written, and ReadSeasonColor leaves it unset when absent, so a stop
    // without one reads back the same.
    if (c.color) stop["color"] = {FloatValue((*c.color)[0]), FloatValue((*c.color)[1]), FloatValue((*c.color)[2])};
    s["colors"].push_back(stop);
  }
  s["leafout"] = {FloatValue(season.leafout[0]), FloatValue(season.leafout[1])};
  s["fall"] = {FloatValue(season.fall[0]), FloatValue(season.fall[1])};
  return s;
}

// Optional members are left out when empty or unset, and "images" only appears when at least one
// of bark and leaves is given.
OrderedJson SpeciesValue(const Species& species) {
  OrderedJson s;
  s["kind"] = species.base;
  if (!species.description.empty()) s["description"] = species.description;
  if (species.quality) s["quality"] = *species.quality;
  if (species.levels) s["levels"] = *species.levels;
  if (!species.bark.empty() || !species.leaves.empty()) {
    OrderedJson images;
    if (!species.bark.empty()) images["bark"] = species.bark;
    if (!species.leaves.empty()) images["leaves"] = species.leaves;
    s["images"] = images;
  }
  if (species.season) s["season"] = SeasonValue(*species.season);
  // Parameters by group ("branches": {"tilt": 45}), in name order.
  for (const auto& [path, value] : species.parameters) {
    // Splits at the first dot, so "branches.tilt" becomes s["branches"]["tilt"]; a path with no
    // dot goes under its whole name with an empty member name.
    const std::size_t dot = path.find('.');
    s[path.substr(0, dot)][dot == std::string::npos ? "" : path.substr(dot + 1)] = FloatValue(value);
  }
  return s;
}

// ---- Reading ----

std::string ReadSeasonColor(const Json& v, const std::string& path, SeasonColor& out) {
  // Fills a local stop and assigns `out` only at the end, so a stop that fails halfway leaves
  // `out` as it was.
  if (!v.is_object()) return Expected(path, "an object", v);
  if (std::string e = CheckMembers(v, path, {"at", "color"}); !e.empty()) return e;
  if (!v.contains("at")) return MemberPath(path, "at") + ": missing";
  SeasonColor c;
  if (std::string e = ReadFloat(v["at"], MemberPath(path, "at"), c.at); !e.empty()) return e;
  if (v.contains("color")) {
    const Json& color = v["color"];
    const std::string p = MemberPath(path, "color");
    // Only the shape is checked here, exactly three values; the 0..1 range the message names is
    // not checked in this function.
    if (!color.is_array() || color.size() != 3) return p + ": expected [red, green, blue], each 0..1";
    std::array<float, 3> rgb{};
    for (std::size_t i = 0; i < 3; ++i) {
      if (std::string e = ReadFloat(color[i], ElementPath(p, i), rgb[i]); !e.empty()) return e;
    }
    c.color = rgb;
  }
  out = c;
  return {};
}

// Each member is optional; one that is absent keeps the LeafSeason default, and `out` is set only
// once all present members have read.
std::string ReadLeafSeason(const Json& v, const std::string& path, std::optional<LeafSeason>& out) {
  if (!v.is_object()) return Expected(path, "an object", v);
  if (std::string e = CheckMembers(v, path, {"evergreen", "colors", "leafout", "fall"}); !e.empty()) return e;
  LeafSeason s;
  if (v.contains("evergreen")) {
    if (!v["evergreen"].is_boolean()) return Expected(MemberPath(path, "evergreen"), "true or false", v["evergreen"]);
    s.evergreen = v["evergreen"].get<bool>();
  }
  if (v.contains("colors")) {
    const Json& colors = v["colors"];
    const std::string p = MemberPath(path, "colors");
    if (!colors.is_array()) return Expected(p, "an array", colors);
    // The 64-stop cap is checked before resize, so a long array is refused before anything is
    // allocated for it.
    if (colors.size() > 64) return p + ": " + std::to_string(colors.size()) + " stops are more than 64";
    s.colors.resize(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) {
      if (std::string e = ReadSeasonColor(colors[i], ElementPath(p, i), s.colors[i]); !e.empty()) return e;
    }
  }
  // Adapts ReadPair to the three-argument read that ReadOptional calls, fixing the wording
  // "[start, end]" for both leafout and fall.
  const auto span = [](const Json& value, const std::string& p, std::array<float, 2>& to) {
    return ReadPair(value, p, to, "[start, end]");
  };
  if (std::string e = ReadOptional(v, path, "leafout", s.leafout, span); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "fall", s.fall, span); !e.empty()) return e;
  out = s;
  return {};
}

std::string ReadImages(const Json& v, const std::string& path, Species& out) {
  if (!v.is_object()) return Expected(path, "an object", v);
  if (std::string e = CheckMembers(v, path, {"bark", "leaves"}); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "bark", out.bark, ReadString); !e.empty()) return e;
  return ReadOptional(v, path, "leaves", out.leaves, ReadString);
}

// Only "kind" is required; members other than the six known names are not refused here but read as
// parameter groups, and `out` is replaced only when every member has read.
std::string ReadOneSpecies(const Json& v, const std::string& path, Species& out) {
  if (!v.is_object()) return Expected(path, "an object", v);
  Species s;
  const auto kind = v.find("kind");
  if (kind == v.end()) return MemberPath(path, "kind") + ": missing (the kind or species it derives from)";
  if (std::string e = ReadString(*kind, MemberPath(path, "kind"), s.base); !e.empty()) return e;
  if (std::string e = ReadOptional(v, path, "description", s.description, ReadString); !e.empty()) return e;
  // One variable serves both reads; quality and levels are set only after their own read succeeds,
  // so an absent member stays unset.
  std::int32_t whole = 0;
  if (v.contains("quality")) {
    if (std::string e = ReadInt(v["quality"], MemberPath(path, "quality"), whole); !e.empty()) return e;
    s.quality = whole;
  }
  if (v.contains("levels")) {
    if (std::string e = ReadInt(v["levels"], MemberPath(path, "levels"), whole); !e.empty()) return e;
    s.levels = whole;
  }
  if (v.contains("images")) {
    if (std::string e = ReadImages(v["images"], MemberPath(path, "images"), s); !e.empty()) return e;
  }
  if (std::string e = ReadOptional(v, path, "season", s.season, ReadLeafSeason); !e.empty()) return e;
  // Every other member is a group of shape parameters; which ones the kind
  // has is the species' check.
  for (const auto& [group, members] : v.items()) {
    if (group == "kind" || group == "description" || group == "quality" || group == "levels" || group == "images" ||
        group == "season") {
      continue;
    }
    const std::string p = MemberPath(path, group);
    if (!members.is_object()) return Expected(p, "an object of shape parameters", members);
    for (const auto& [name, value] : members.items()) {
      float f = 0;
      if (std::string e = ReadFloat(value, MemberPath(p, name), f); !e.empty()) return e;
      s.parameters[group + "." + name] = f;
    }
  }
  out = std::move(s);
  return {};
}

// The file's identity for the loop and read-once checks.
std::string Identity(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : canonical.string();
}

}  // namespace

// Sorts a copy of the pointers by name, so the written key order does not depend on the order the
// species come in.
nlohmann::ordered_json SpeciesMapValue(const std::vector<const Species*>& species) {
  std::vector<const Species*> sorted = species;
  std::sort(sorted.begin(), sorted.end(), [](const Species* a, const Species* b) { return a->name < b->name; });
  OrderedJson map = OrderedJson::object();
  for (const Species* s : sorted) map[s->name] = SpeciesValue(*s);
  return map;
}

std::string ReadSpeciesMap(const nlohmann::json& value, const std::string& path, const std::string& folder,
                           std::vector<Species>& out) {
  // Species names are the object's keys, so one map holds each name once; the count cap is checked
  // before any species is read.
  if (!value.is_object()) return Expected(path, "an object (species by name)", value);
  if (value.size() > kMaxSpecies) {
    return path + ": " + std::to_string(value.size()) + " species are more than " + std::to_string(kMaxSpecies);
  }
  std::vector<Species> species;
  for (const auto& [name, v] : value.items()) {
    Species s;
    // Each species is read before its name and folder are set, into a local vector that replaces
    // `out` only when all have read.
    if (std::string e = ReadOneSpecies(v, SpeciesPath(name), s); !e.empty()) return e;
    s.name = name;
    s.folder = folder;
    species.push_back(std::move(s));
  }
  out = std::move(species);
  return {};
}

// Each path is resolved against `folder` and loaded with the shared state, so loops and repeats
// are caught across the whole include tree; errors carry the element's path, such as "include[1]:
// ...".
std::string ReadIncludes(const nlohmann::json& value, const std::string& path, const std::string& folder,
                         IncludeState& state, std::vector<SpeciesInclude>& out) {
  if (!value.is_array()) return Expected(path, "an array of .species files", value);
  if (value.size() > kMaxIncludes) {
    return path + ": " + std::to_string(value.size()) + " files are more than " + std::to_string(kMaxIncludes);
  }
  std::vector<SpeciesInclude> includes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string p = ElementPath(path, i);
    SpeciesInclude include;
    if (std::string e = ReadString(value[i], p, include.path); !e.empty()) return e;
    // An empty path is refused before any file is looked up.
    if (include.path.empty()) return p + ": an empty path";
    if (std::string e = LoadSpeciesFile(DocumentPath(folder, include.path), state, include.species); !e.empty()) {
      return p + ": " + e;
    }
    includes.push_back(std::move(include));
  }
  out = std::move(includes);
  return {};
}

// Writes format, version, include only when there are any, then the species in name order,
// pretty-printed with a trailing newline.
std::string SpeciesFileText(const std::vector<Species>& species, const std::vector<std::string>& includes) {
  OrderedJson f;
  f["format"] = "species";
  f["version"] = kSpeciesFormatVersion;
  if (!includes.empty()) f["include"] = includes;
  std::vector<const Species*> all;
  for (const Species& s : species) all.push_back(&s);
  f["species"] = SpeciesMapValue(all);
  std::string text;
  Print(f, 0, text);
  return text + "\n";
}

std::string ParseSpeciesFile(std::string_view text, const std::string& folder, IncludeState& state,
                             std::vector<Species>& out) {
  Json value;
  if (std::string e = ReadJson(text, value); !e.empty()) return e;
  if (!value.is_object()) return kNotSpecies;
  // Comparing the JSON value with "species" also fails for a format that is not a string.
  if (const auto format = value.find("format"); format == value.end() || *format != "species") return kNotSpecies;
  const auto versionValue = value.find("version");
  if (versionValue == value.end()) return "version: missing";
  std::int32_t version = 0;
  if (std::string e = ReadInt(*versionValue, "version", version); !e.empty()) return e;
  // The version is checked before unknown members, so a newer file that adds fields is reported as
  // too new rather than as holding an unknown field.
  if (version > kSpeciesFormatVersion) {
    return "version: " + std::to_string(version) + " is newer than this program reads (" +
           std::to_string(kSpeciesFormatVersion) + ")";
  }
  if (version < 1) return "version: " + std::to_string(version) + " is below 1";
  if (std::string e = CheckMembers(value, "", {"format", "version", "include", "species"}); !e.empty()) return e;
  std::vector<Species> species;
  // Included files are read before the file's own species, and "species" is required even when
  // includes supply some.
  if (value.contains("include")) {
    std::vector<SpeciesInclude> includes;
    if (std::string e = ReadIncludes(value["include"], "include", folder, state, includes); !e.empty()) return e;
    for (SpeciesInclude& include : includes) {
      std::move(include.species.begin(), include.species.end(), std::back_inserter(species));
    }
  }
  if (!value.contains("species")) return "species: missing";
  std::vector<Species> own;
  if (std::string e = ReadSpeciesMap(value["species"], "species", folder, own); !e.empty()) return e;
  // Its own first, then what it includes: the order FindSpecies looks in.
  own.insert(own.end(), std::make_move_iterator(species.begin()), std::make_move_iterator(species.end()));
  out = std::move(own);
  return {};
}

std::string LoadSpeciesFile(const std::string& path, IncludeState& state, std::vector<Species>& out) {
  const std::string id = Identity(path);
  // chain holds the files now being read, from the outermost down; finding this one among them
  // means a loop, shown as the file names joined by arrows ending in this one.
  if (std::find(state.chain.begin(), state.chain.end(), id) != state.chain.end()) {
    std::string loop;
    for (const std::string& f : state.chain) loop += std::filesystem::path(f).filename().string() + " → ";
    return path + ": includes itself (" + loop + std::filesystem::path(id).filename().string() + ")";
  }
  // A file read already for this document (included twice, or by two
  // files) adds nothing the second time.
  if (state.read.count(id)) {
    out.clear();
    return {};
  }
  std::string text;
  if (std::string e = ReadDocumentText(path, text); !e.empty()) return path + ": " + e;
  // Pushed before parsing so that nested includes see this file in the chain, and popped whether
  // parsing succeeded or not; the file joins read only on success.
  state.chain.push_back(id);
  std::vector<Species> species;
  std::error_code ec;
  // The file's own folder, made absolute, so the paths it includes are resolved against it and not
  // against the current folder.
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  const std::string folder = (ec ? std::filesystem::path(path) : absolute).parent_path().lexically_normal().string();
  std::string e = ParseSpeciesFile(text, folder, state, species);
  state.chain.pop_back();
  if (!e.empty()) return path + ": " + e;
  state.read.insert(id);
  out = std::move(species);
  return {};
}

// Starts with a fresh include state, then validates the species as a garden holding only them;
// `out` is set only when loading and validation both pass.
std::string LoadSpeciesFile(const std::string& path, std::vector<Species>& out) {
  IncludeState state;
  std::vector<Species> species;
  if (std::string e = LoadSpeciesFile(path, state, species); !e.empty()) return e;
  Garden g;
  g.species = species;
  if (std::string e = ValidateGardenSpecies(g); !e.empty()) return path + ": " + e;
  out = std::move(species);
  return {};
}
