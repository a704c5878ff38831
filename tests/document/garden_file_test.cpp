// The .garden file: the shipped gardens, the normalized text, what reading
// refuses and how it says so, and the garden a glTF file carries.
#include "document/garden_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "garden/plant_kinds.h"

namespace {

using namespace documenttest;

// Concatenates n copies of s; for n = 0 the result is empty.
std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// A document around `plants` (the text of the plants array's elements).
std::string WithPlants(const std::string& plants) {
  // Version 1 with no other top-level fields, so every error in these tests comes from the plants
  // text alone.
  return R"({"format": "garden", "version": 1, "plants": [)" + plants + "]}";
}

// ---- The shipped gardens ----

const std::string kGardens = GARDEN_SOURCE_DIR "/gardens/";

// Each shipped garden is kept in the normalized text, so loading and writing it back must
// reproduce the file byte for byte.
TEST(ShippedGardens, LoadAndSaveGiveTheSameBytes) {
  for (const char* name : {"demo.garden", "grove-100.garden", "forest-1000.garden", "forest-10000.garden"}) {
    SCOPED_TRACE(name);
    Garden garden;
    ASSERT_EQ(LoadGardenFile(kGardens + name, garden), "");
    EXPECT_EQ(GardenToJson(garden), ReadText(kGardens + name));
  }
}

TEST(ShippedGardens, EveryOneLoads) {
  std::size_t count = 0;
  // Scans the whole folder, so a garden added later is checked without listing it here.
  for (const auto& entry : fs::directory_iterator(kGardens)) {
    if (entry.path().extension() != ".garden") continue;
    SCOPED_TRACE(entry.path().string());
    Garden garden;
    EXPECT_EQ(LoadGardenFile(entry.path().string(), garden), "");
    ++count;
  }
  // Guards against a wrong or empty folder, which would otherwise pass with no file tested.
  EXPECT_GE(count, 2u);
}

TEST(ShippedGardens, DemoIsTheDemosGarden) {
  Garden garden;
  ASSERT_EQ(LoadGardenFile(kGardens + "demo.garden", garden), "");
  EXPECT_EQ(garden, DemoGarden());
}

// The grove holds all kinds, and every plant carries a seed of its own that no other plant shares.
TEST(ShippedGardens, GroveHasEveryKindEachWithItsOwnSeed) {
  Garden grove;
  ASSERT_EQ(LoadGardenFile(kGardens + "grove-100.garden", grove), "");
  ASSERT_EQ(grove.plants.size(), 100u);
  std::set<std::string> kinds;
  std::set<std::int32_t> seeds;
  for (const GardenPlant& p : grove.plants) {
    kinds.insert(p.kind);
    ASSERT_TRUE(p.seed.has_value());
    seeds.insert(*p.seed);
    // Small enough to grow at once.
    EXPECT_LE(p.quality, 8);
    // Palms and canes may have more levels; every other kind in the grove keeps at most 3.
    if (p.kind != "palm" && p.kind != "cane") {
      EXPECT_LE(p.levels, 3);
    }
  }
  EXPECT_EQ(kinds.size(), PlantKinds().size());
  EXPECT_EQ(seeds.size(), grove.plants.size());
}

// The schema is written by hand; it must hold the program's kinds and
// limits, or editors would accept gardens the program refuses.
TEST(ShippedGardens, SchemaAgreesWithTheProgram) {
  const nlohmann::json schema = nlohmann::json::parse(ReadText(kGardens + "garden.schema.json"));
  const nlohmann::json& plant = schema.at("$defs").at("plant");
  std::vector<std::string> kinds;
  for (const PlantKind& k : PlantKinds()) kinds.push_back(k.name);
  EXPECT_EQ(schema.at("$defs").at("kindName").at("enum"), kinds);
  // Each kind's levels rule: its largest levels, or none allowed.
  for (const PlantKind& k : PlantKinds()) {
    SCOPED_TRACE(k.name);
    std::vector<nlohmann::json> rules;
    // A rule names its kinds either as an enum or as a single const; wrapping the const in a
    // one-element array lets both forms be searched the same way.
    for (const nlohmann::json& rule : schema.at("$defs").at("levelsByKind").at("allOf")) {
      const nlohmann::json& kind = rule.at("if").at("properties").at("kind");
      const nlohmann::json names = kind.contains("enum") ? kind.at("enum") : nlohmann::json::array({kind.at("const")});
      if (std::find(names.begin(), names.end(), k.name) != names.end()) rules.push_back(rule.at("then"));
    }
    // Exactly one rule per kind. Two rules could disagree, and none would leave the kind's levels
    // unchecked.
    ASSERT_EQ(rules.size(), 1u);
    if (k.HasLevels()) {
      EXPECT_EQ(rules[0].at("properties").at("levels").at("maximum"), k.maxLevels);
    } else {
      // A kind without levels must forbid the field outright rather than cap it.
      EXPECT_EQ(rules[0], nlohmann::json::parse(R"({"not": {"required": ["levels"]}})"));
    }
  }
  const nlohmann::json& top = schema.at("properties");
  const nlohmann::json& fields = plant.at("properties");
  EXPECT_EQ(top.at("version").at("minimum"), 1);
  // The schema's newest version must equal the one the program writes and reads.
  EXPECT_EQ(top.at("version").at("maximum"), kGardenFormatVersion);
  EXPECT_EQ(top.at("lod").at("maximum"), kMaxLod);
  EXPECT_EQ(top.at("plants").at("maxItems"), kMaxPlants);
  EXPECT_EQ(top.at("ground").at("properties").at("size").at("maximum"), kMaxGroundSize);
  EXPECT_EQ(top.at("ground").at("properties").at("size").at("default"), GardenGround{}.size);
  EXPECT_EQ(top.at("ground").at("properties").at("repeat").at("default"), GardenGround{}.repeat);
  EXPECT_EQ(schema.at("$defs").at("text").at("maxLength"), kMaxTextLength);
  EXPECT_EQ(schema.at("$defs").at("coordinate").at("minimum"), -kMaxCoordinate);
  EXPECT_EQ(schema.at("$defs").at("coordinate").at("maximum"), kMaxCoordinate);
  EXPECT_EQ(fields.at("scale").at("maximum"), kMaxScale);
  EXPECT_EQ(fields.at("quality").at("minimum"), kMinQuality);
  EXPECT_EQ(fields.at("quality").at("maximum"), kMaxQuality);
  // Plants and a scatter's kinds share the kinds and their levels.
  EXPECT_EQ(plant.at("allOf"), nlohmann::json::parse(R"([{"$ref": "#/$defs/levelsByKind"}])"));
  const nlohmann::json& scatterKind = schema.at("$defs").at("scatterKind");
  EXPECT_EQ(scatterKind.at("allOf"), plant.at("allOf"));
  EXPECT_EQ(scatterKind.at("properties").at("weight").at("maximum"), kMaxWeight);
  const nlohmann::json& scatter = schema.at("$defs").at("scatter").at("properties");
  EXPECT_EQ(top.at("scatters").at("maxItems"), kMaxScatters);
  EXPECT_EQ(scatter.at("name").at("maxLength"), kMaxScatterNameLength);
  EXPECT_EQ(scatter.at("count").at("maximum"), kMaxPlants);
  EXPECT_EQ(scatter.at("spacing").at("maximum"), kMaxSpacing);
  EXPECT_EQ(scatter.at("variants").at("maximum"), kMaxVariants);
  EXPECT_EQ(scatter.at("area").at("oneOf").at(1).at("properties").at("points").at("maxItems"), kMaxPolygonPoints);
  // The version each addition needs.
  const nlohmann::json& needs = schema.at("dependentSchemas");
  // dependentSchemas ties each addition to a version: a document with scatters or wind must
  // declare at least the version that added them.
  EXPECT_EQ(needs.at("scatters").at("properties").at("version").at("minimum"), kScattersVersion);
  EXPECT_EQ(needs.at("wind").at("properties").at("version").at("minimum"), kWindVersion);
  const nlohmann::json& wind = top.at("wind").at("properties");
  EXPECT_EQ(wind.at("strength").at("maximum"), kMaxWindStrength);
  EXPECT_EQ(wind.at("gustFrequency").at("maximum"), kMaxGustFrequency);
  EXPECT_EQ(wind.at("direction").at("maximum"), kMaxRotation);
  const GardenWind defaults;
  // The defaults are read as float before comparing, because the struct holds floats and a JSON
  // double such as 0.3 would not compare equal.
  EXPECT_EQ(wind.at("strength").at("default").get<float>(), defaults.strength);
  EXPECT_EQ(wind.at("gustFrequency").at("default").get<float>(), defaults.gustFrequency);
  EXPECT_EQ(wind.at("turbulence").at("default").get<float>(), defaults.turbulence);
}

// ---- Writing ----

TEST(GardenToJson, WritesTheNormalizedText) {
  Garden garden;
  garden.title = "Två \"träd\"";
  garden.seed = -3;
  garden.ground = {.size = 20.5f, .repeat = 4};
  // NewPlant gives the kind's default plant; its fields show in the expected text, such as quality
  // 6 for grass, and quality 12 and levels 4 for a fig.
  GardenPlant grass = *NewPlant("grass", {0.1f, 0, -2});
  GardenPlant fig = *NewPlant("fig", {1, 2.5f, 3});
  fig.name = "Fico";
  fig.rotation = -90;
  fig.scale = 1.4f;
  fig.seed = 77;
  // Plants keep their given order in the output.
  garden.plants = {grass, fig};
  // Grass has no levels; a plant without a seed of its own has no "seed".
  EXPECT_EQ(GardenToJson(garden), R"({
  "format": "garden",
  "version": 1,
  "title": "Två \"träd\"",
  "seed": -3,
  "lod": 0,
  "ground": {
    "size": 20.5,
    "repeat": 4
  },
  "plants": [
    {
      "kind": "grass",
      "name": "",
      "position": [0.1, 0, -2],
      "rotation": 0,
      "scale": 1,
      "quality": 6
    },
    {
      "kind": "fig",
      "name": "Fico",
      "position": [1, 2.5, 3],
      "rotation": -90,
      "scale": 1.4,
      "quality": 12,
      "levels": 4,
      "seed": 77
    }
  ]
}
)");
  Garden empty;
  // An empty garden still writes its plants array, as an empty one.
  EXPECT_NE(GardenToJson(empty).find(R"("plants": [])"), std::string::npos);
}

TEST(GardenToJson, EveryFloatReadsBackToItself) {
  const float cases[] = {0.1f,
                         1.0f / 3,
                         2.0f / 3,
                         1e-7f,
                         123.456f,
                         9999.999f,
                         -9999.999f,
                         std::nextafter(1.4f, 2.0f),
                         std::nextafter(10000.0f, 0.0f),
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min(),
                         16777217.0f / 4096,
                         0.3f,
                         // Its shortest decimal, read as a double and then
                         // as a float, lands on the next float.
                         7.038531e-26f};
  // Each value is chosen to be hard to print exactly, including the smallest normal and subnormal
  // floats and values one step from round numbers.
  for (const float f : cases) {
    SCOPED_TRACE(f);
    Garden garden;
    garden.plants = {*NewPlant("pine", {f, 0, 0})};
    Garden read;
    ASSERT_EQ(ParseGarden(GardenToJson(garden), read), "");
    // Compares bit patterns, so the exact float must come back and not just a nearby one.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.plants[0].position[0]), std::bit_cast<std::uint32_t>(f));
  }
}

// ---- Reading ----

TEST(ParseGarden, FillsWhatIsLeftOutWithDefaults) {
  Garden garden;
  // The first plant gives only its kind. The second plant's quality is written as 3.0, which must
  // be read as a whole number.
  ASSERT_EQ(ParseGarden(WithPlants(R"({"kind": "cane"}, {"kind": "fig", "seed": -5, "quality": 3.0})"), garden), "");
  EXPECT_EQ(garden.title, "");
  EXPECT_EQ(garden.seed, 0);
  EXPECT_EQ(garden.lod, 0);
  EXPECT_EQ(garden.ground, GardenGround{});
  ASSERT_EQ(garden.plants.size(), 2u);
  EXPECT_EQ(garden.plants[0], *NewPlant("cane"));
  GardenPlant fig = *NewPlant("fig");
  fig.seed = -5;
  fig.quality = 3;  // 3.0 is the whole number 3
  EXPECT_EQ(garden.plants[1], fig);

  // Reuses the same garden: parsing replaces its plants, so an empty array leaves none of the two
  // read before.
  ASSERT_EQ(ParseGarden(WithPlants(""), garden), "");
  EXPECT_TRUE(garden.plants.empty());
}

struct BadDocument {
  const char* what;
  std::string text;
  std::string error;
};

// Inserts "x": followed by depth nested empty arrays just after the opening brace, so the depth is
// measured inside an otherwise valid document.
std::string Nested(std::size_t depth) {
  return WithPlants("").insert(1, R"("x": )" + Repeat("[", depth) + Repeat("]", depth) + ", ");
}

TEST(ParseGarden, RefusesBadDocumentsWithOneLineSayingWhereAndWhy) {
  const std::string huge(300, 'a');
  // The cases follow the reader's own order of checks: JSON syntax, then format, version and
  // plants, types, unknown fields, then ranges. The version check comes before the unknown
  // "weather" field. The "too large" case is 64 MiB + 1 = 67108865 bytes. Long keys are shown up
  // to 40 characters and then "...", and a newline in a key is shown escaped inside brackets.
  const std::vector<BadDocument> cases = {
      // Not JSON.
      {"empty", "",
       "line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"not JSON", "garden\n", "line 1, column 1: syntax error while parsing value - invalid literal"},
      {"truncated", "{\n  \"format\": \"garden\",\n  \"plan",
       "line 3, column 8: syntax error while parsing object key - invalid string: missing closing quote; expected "
       "string literal"},
      {"trailing text", WithPlants("") + "\n}",
       "line 2, column 1: syntax error while parsing value - unexpected '}'; expected end of input"},
      {"raw newline in a string", "{\"title\": \"a\nb\"}",
       "line 1, column 13: syntax error while parsing value - invalid string: control character U+000A (LF) must be "
       "escaped to \\u000A or \\n"},
      {"invalid UTF-8", WithPlants("{\"kind\": \"fig\", \"name\": \"\xC3\x28\"}"),
       "line 1, column 73: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
      {"number beyond a double", WithPlants(R"({"kind": "fig", "scale": 1e999})"),
       "line 1, column 72: number out of range"},
      // Not a garden.
      {"array", "[]", "not a garden file (no \"format\": \"garden\")"},
      {"no format", R"({"version": 1, "plants": []})", "not a garden file (no \"format\": \"garden\")"},
      {"other format", R"({"format": "gltf", "version": 1, "plants": []})",
       "not a garden file (no \"format\": \"garden\")"},
      {"no version", R"({"format": "garden", "plants": []})", "version: missing"},
      {"newer version", R"({"format": "garden", "version": 5, "plants": [], "weather": "rain"})",
       "version: 5 is newer than this program reads (4)"},
      {"version zero", R"({"format": "garden", "version": 0, "plants": []})", "version: 0 is below 1"},
      {"no plants", R"({"format": "garden", "version": 1})", "plants: missing"},
      {"no kind", WithPlants(R"({"kind": "fig"}, {"name": "x"})"), "plants[1].kind: missing"},
      // Wrong types.
      {"string for a whole number", WithPlants(R"({"kind": "fig"}, {"kind": "fig"}, {"kind": "fig", "quality": "8"})"),
       "plants[2].quality: expected a whole number, got a string"},
      {"fraction for a whole number", WithPlants(R"({"kind": "fig", "levels": 2.5})"),
       "plants[0].levels: expected a whole number, got 2.5"},
      {"string version", R"({"format": "garden", "version": "1", "plants": []})",
       "version: expected a whole number, got a string"},
      {"boolean for a number", WithPlants(R"({"kind": "fig", "scale": true})"),
       "plants[0].scale: expected a number, got a boolean"},
      {"number for a string", WithPlants(R"({"kind": "fig", "name": 5})"),
       "plants[0].name: expected a string, got a number"},
      {"two coordinates", WithPlants(R"({"kind": "fig", "position": [1, 2]})"),
       "plants[0].position: expected [x, y, z], got 2 values"},
      {"null coordinate", WithPlants(R"({"kind": "fig", "position": [1, null, 2]})"),
       "plants[0].position[1]: expected a number, got null"},
      {"plant not an object", WithPlants(R"("fig")"), "plants[0]: expected an object, got a string"},
      {"plants not an array", R"({"format": "garden", "version": 1, "plants": {}})",
       "plants: expected an array, got an object"},
      {"ground not an object", R"({"format": "garden", "version": 1, "ground": [14, 5], "plants": []})",
       "ground: expected an object, got an array"},
      // Unknown fields, however they are named.
      {"unknown plant field", WithPlants(R"({"kind": "fig"}, {"kind": "fig"}, {"kind": "fig", "colour": "red"})"),
       "plants[2].colour: unknown field"},
      {"unknown top-level field", R"({"format": "garden", "version": 1, "plants": [], "sky": 1})",
       "sky: unknown field"},
      {"unknown ground field", R"({"format": "garden", "version": 1, "ground": {"size": 1, "tiles": 2}, "plants": []})",
       "ground.tiles: unknown field"},
      {"key with a newline", WithPlants(R"({"kind": "fig", "a\nb": 1})"), R"(plants[0]["a\nb"]: unknown field)"},
      {"long key", WithPlants(R"({"kind": "fig", ")" + huge + R"(": 1})"),
       "plants[0][\"" + std::string(40, 'a') + "...\"]: unknown field"},
      // Values out of range (ValidateGarden's messages).
      {"too many levels", WithPlants(R"({"kind": "palm", "levels": 41})"), "plants[0].levels: 41 is above 40"},
      {"levels on grass", WithPlants(R"({"kind": "grass", "levels": -1})"), "plants[0].levels: a grass has no levels"},
      {"unknown kind", WithPlants(R"({"kind": "fig"}, {"kind": "oak", "quality": 3})"),
       "plants[1].kind: 'oak' is not a plant kind (one of " + PlantKindNames() + ") nor a species of the garden"},
      {"zero quality", WithPlants(R"({"kind": "fig", "quality": 0})"), "plants[0].quality: 0 is below 1"},
      {"zero scale", WithPlants(R"({"kind": "fig", "scale": 0})"), "plants[0].scale: 0 is not above 0"},
      {"far away", WithPlants(R"({"kind": "fig", "position": [0, 0, -10001]})"),
       "plants[0].position[2]: -10001 is below -10000"},
      {"level of detail", R"({"format": "garden", "version": 1, "lod": 3, "plants": []})", "lod: 3 is above 2"},
      {"seed beyond int32", WithPlants(R"({"kind": "fig", "seed": 99999999999})"),
       "plants[0].seed: 99999999999 is out of range"},
      {"negative seed beyond int32", R"({"format": "garden", "version": 1, "seed": -2147483649, "plants": []})",
       "seed: -2147483649 is out of range"},
      {"number beyond a float", WithPlants(R"({"kind": "fig", "rotation": 1e39})"),
       "plants[0].rotation: 1e+39 is out of range"},
      {"NUL in a name", WithPlants(R"({"kind": "fig", "name": "a\u0000b"})"),
       "plants[0].name: holds a control character (code 0)"},
      {"huge string", WithPlants(R"({"kind": "fig", "name": ")" + huge + R"("})"),
       "plants[0].name: 300 bytes is longer than 256"},
      {"huge position", WithPlants(R"({"kind": "fig", "position": [)" + Repeat("0, ", 99999) + "0]}"),
       "plants[0].position: expected [x, y, z], got 100000 values"},
      {"too many plants", WithPlants(Repeat(R"({"kind": "fig"}, )", kMaxPlants) + R"({"kind": "fig"})"),
       "plants: 100001 plants are more than 100000"},
      // What the reader refuses of JSON itself.
      {"key given twice", WithPlants(R"({"kind": "fig"}, {"kind": "fig", "kind": "palm"})"),
       "plants[1].kind: given twice"},
      {"format given twice", R"({"format": "garden", "version": 1, "format": "garden", "plants": []})",
       "format: given twice"},
      {"deep nesting", Nested(32), "x" + Repeat("[0]", 31) + ": nested deeper than 32 levels"},
      {"too large", std::string(kMaxGardenFileBytes + 1, ' '),
       "67108865 bytes is more than the 64 MiB a garden file may hold"},
  };
  for (const BadDocument& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from the demo garden, so any partial change made before a refusal would
    // show.
    Garden garden = DemoGarden();
    EXPECT_EQ(ParseGarden(c.text, garden), c.error);
    EXPECT_EQ(garden, DemoGarden()) << "a refused document changed the garden";
  }
  // Nesting up to the limit is only refused for the unknown field it is in.
  Garden garden;
  // The enclosing object counts as a level, so Nested(31) is exactly 32 levels and passes the
  // depth check. Nested(32) reaches 33, and its deepest array is reported as x followed by 31 [0]
  // steps.
  EXPECT_EQ(ParseGarden(Nested(31), garden), "x: unknown field");
}

// ---- Files ----

TEST(LoadGardenFile, PrefixesErrorsWithThePath) {
  TempDir dir;
  Garden garden = DemoGarden();
  // The system's reason follows the path and "cannot read".
  EXPECT_EQ(LoadGardenFile(dir / "missing.garden", garden),
            dir / "missing.garden" + ": cannot read: No such file or directory");
  // dir / "" is the folder itself with a trailing separator, so the read meets a directory.
  EXPECT_EQ(LoadGardenFile(dir / "", garden), dir / "" + ": cannot read: Is a directory");
  WriteBytes(dir / "bad.garden", "{\n  \"format\": \"garden\",\n  \"version\": 1,\n  \"plants\": [}\n");
  EXPECT_EQ(
      LoadGardenFile(dir / "bad.garden", garden),
      dir / "bad.garden" +
          ": line 4, column 14: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal");
  // A file beyond the limit is refused without reading it all (sparse, so
  // it costs no disk).
  WriteBytes(dir / "huge.garden", "");
  // Makes the file one byte over the limit by resizing alone. Its size is refused before any
  // content is read.
  fs::resize_file(dir / "huge.garden", kMaxGardenFileBytes + 1);
  EXPECT_EQ(LoadGardenFile(dir / "huge.garden", garden),
            dir / "huge.garden" + ": larger than the 64 MiB a garden file may hold");
  // None of the failed loads above touched the garden.
  EXPECT_EQ(garden, DemoGarden());
}

// ---- The garden a glTF file carries ----

std::string LittleEndian32(std::uint32_t v) {
  // Least significant byte first; for example, 12 becomes the bytes 0x0C, 0, 0, 0.
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// A glTF document with `garden` (when not null) at asset.extras.garden.
std::string GltfJson(const nlohmann::ordered_json& garden) {
  // ordered_json keeps keys in insertion order, so the dumped text is stable across runs.
  nlohmann::ordered_json gltf;
  gltf["asset"]["version"] = "2.0";
  if (!garden.is_null()) gltf["asset"]["extras"]["garden"] = garden;
  gltf["scenes"] = nlohmann::ordered_json::array();
  return gltf.dump();
}

// A binary glTF: the header, the JSON chunk (padded with spaces to four
// bytes) and a small binary chunk.
std::string Glb(std::string json) {
  // Rounds the length up to a multiple of four; for example, 45 bytes become 48, with three spaces
  // added.
  json.resize((json.size() + 3) / 4 * 4, ' ');
  const std::string bin(8, '\0');
  const std::string chunks = LittleEndian32(static_cast<std::uint32_t>(json.size())) + "JSON" + json +
                             LittleEndian32(static_cast<std::uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
  // The header is 12 bytes: magic, version 2, and the total length. Each chunk then starts with
  // its length and its four-byte type. The JSON chunk's length is at offset 12 and its type at
  // offset 16, the offsets the cases below patch.
  return "glTF" + LittleEndian32(2) + LittleEndian32(static_cast<std::uint32_t>(12 + chunks.size())) + chunks;
}

// `glb` with four bytes at `offset` replaced.
std::string Patched(std::string glb, std::size_t offset, const std::string& bytes) {
  // Overwrites bytes.size() bytes starting at offset, so the total length of glb stays the same.
  return glb.replace(offset, bytes.size(), bytes);
}

TEST(GltfFiles, CarryTheGarden) {
  TempDir dir;
  Garden grove;
  ASSERT_EQ(LoadGardenFile(kGardens + "grove-100.garden", grove), "");
  const std::string json = GltfJson(GardenToJsonValue(grove));
  WriteBytes(dir / "grove.glb", Glb(json));
  // The same JSON as a text glTF under an upper-case extension; both names must load the same
  // garden as the grove file.
  WriteBytes(dir / "grove.GLTF", json);
  for (const char* name : {"grove.glb", "grove.GLTF"}) {
    SCOPED_TRACE(name);
    Garden garden;
    ASSERT_EQ(LoadGardenFile(dir / name, garden), "");
    EXPECT_EQ(garden, grove);
  }
}

TEST(GltfFiles, RefusesBrokenOnesSayingWhy) {
  nlohmann::ordered_json unsound = GardenToJsonValue(DemoGarden());
  // Quality 99 is out of range, so this glTF is well formed but its garden is refused by
  // validation, with the garden's path prefixed.
  unsound["plants"][1]["quality"] = 99;
  const std::string glb = Glb(GltfJson(GardenToJsonValue(DemoGarden())));
  // The full file length, quoted by the truncated and long-chunk messages.
  const std::string size = std::to_string(glb.size());
  struct Case {
    const char* file;
    std::string bytes;
    std::string error;
  };
  // Cases include a header that still claims the full length when 10 bytes are cut, and a 12-byte
  // file whose length is patched to 12 so that only the missing JSON chunk is wrong. A BIN type
  // where JSON must come first is also refused.
  const std::vector<Case> cases = {
      {"short.glb", glb.substr(0, 8), "not a binary glTF (8 bytes, shorter than its header)"},
      {"magic.glb", Patched(glb, 0, "glTX"), "not a binary glTF (no \"glTF\" magic)"},
      {"version.glb", Patched(glb, 4, LittleEndian32(1)), "binary glTF version 1 (this program reads 2)"},
      {"truncated.glb", glb.substr(0, glb.size() - 10),
       "truncated: the header says " + size + " bytes, the file holds " + std::to_string(glb.size() - 10)},
      {"header only.glb", Patched(glb.substr(0, 12), 8, LittleEndian32(12)), "holds no JSON chunk"},
      {"bin first.glb", Patched(glb, 16, std::string("BIN\0", 4)), "the first chunk is not JSON"},
      {"long chunk.glb", Patched(glb, 12, LittleEndian32(0xFFFFFFF0)),
       "the JSON chunk's 4294967280 bytes run past the file's " + size},
      {"no garden.glb", Glb(GltfJson(nullptr)), "holds no garden (asset.extras.garden)"},
      {"no garden.gltf", GltfJson(nullptr), "holds no garden (asset.extras.garden)"},
      {"unsound.glb", Glb(GltfJson(unsound)), "asset.extras.garden: plants[1].quality: 99 is above 64"},
      {"not a garden.gltf", GltfJson(nlohmann::ordered_json::array()),
       "asset.extras.garden: not a garden file (no \"format\": \"garden\")"},
      {"broken.gltf", R"({"asset": {"version": "2.0",})",
       "line 1, column 29: syntax error while parsing object key - unexpected '}'; expected string literal"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(dir / c.file, c.bytes);
    Garden garden = DemoGarden();
    // Every error from a file is prefixed with its path and ": ".
    EXPECT_EQ(LoadGardenFile(dir / c.file, garden), dir / c.file + ": " + c.error);
    EXPECT_EQ(garden, DemoGarden());
  }
}

}  // namespace
