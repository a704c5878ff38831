// Species in documents: a garden's own species, its season and the
// .species files it includes, written as one normalized text, read back
// the same, and refused with one line naming the field when unsound.
#include "document/species_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/garden_file.h"
#include "document_fixture.h"
#include "garden/garden.h"
#include "textures/image_write.h"

namespace {

using namespace documenttest;

// A garden of version 4 with these members besides its plants.
std::string Garden4(const std::string& members, const std::string& plants = R"({"kind": "fig"})") {
  // Plants default to a single fig, so a case that only adds a member still has a plant, while the
  // plant cases pass their own.
  return R"({"format": "garden", "version": 4, )" + members + R"(, "plants": [)" + plants + "]}";
}

TEST(SpeciesDocuments, WriteOneNormalizedTextAndReadItBack) {
  const std::string text = R"({
  "format": "garden",
  "version": 4,
  "title": "",
  "seed": 0,
  "lod": 0,
  "season": "autumn",
  "ground": {
    "size": 14,
    "repeat": 5
  },
  "species": {
    "birch": {
      "kind": "fig",
      "description": "slender, with a white bark",
      "levels": 5,
      "images": {
        "bark": "bark/birch.png"
      },
      "season": {
        "evergreen": false,
        "colors": [
          {
            "at": 0.2
          },
          {
            "at": 0.6,
            "color": [0.9, 0.8, 0.2]
          }
        ],
        "leafout": [0.02, 0.1],
        "fall": [0.6, 0.7]
      },
      "branches": {
        "ratio": 0.75,
        "tilt": 20
      },
      "trunk": {
        "height": 2.5
      }
    },
    "weeping-birch": {
      "kind": "birch",
      "leaves": {
        "droop": 40
      }
    }
  },
  "plants": [
    {
      "kind": "weeping-birch",
      "name": "",
      "position": [0, 0, 0],
      "rotation": 0,
      "scale": 1,
      "quality": 12,
      "levels": 5
    }
  ]
}
)";
  Garden g;
  ASSERT_EQ(ParseGarden(text, g), "");
  // Writing the parsed garden must reproduce the input byte for byte, so the text above is already
  // the normalized form. This includes member order and a season stop written without a color.
  EXPECT_EQ(GardenToJson(g), text);
  ASSERT_EQ(g.species.size(), 2u);
  // Shape parameters are stored flat, keyed by group and name joined with a dot, so the trunk
  // group's height becomes "trunk.height".
  EXPECT_EQ(g.species[0].parameters.at("trunk.height"), 2.5f);
  // The season name autumn is read back as the number 0.625.
  EXPECT_EQ(*g.season, 0.625f);
  // The derived species takes its base's levels as its plants' default,
  // and its base's shape under its own.
  const std::optional<ResolvedSpecies> r = ResolveSpecies(g, "weeping-birch");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->levels, 5);
  EXPECT_EQ(r->shape.trunkHeight, 2.5f);
  EXPECT_EQ(r->shape.leafDroop, 40);
  EXPECT_EQ(r->bark, "bark/birch.png");
  EXPECT_FALSE(r->season.evergreen);

  // A season that is no season's middle is written as its number.
  g.season = 0.3f;
  Garden again;
  ASSERT_EQ(ParseGarden(GardenToJson(g), again), "");
  EXPECT_EQ(again, g);
  EXPECT_NE(GardenToJson(g).find("\"season\": 0.3,"), std::string::npos);
}

TEST(SpeciesDocuments, RefuseWithOneLineNamingTheField) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // Species cases are built from this member, so each adds only the one fault under test.
  const std::string fig = R"("kind": "fig")";
  // Each error starts with the full path, with species keys quoted in brackets, then the reason.
  // Bounds depend on the kind: a fig's levels stop at 7. A loop is reported at the first species
  // of the cycle, with the chain a → b → a. The plant case is refused from its estimated triangle
  // count at its quality and levels.
  const std::vector<Case> cases = {
      {"a tilt above its range", Garden4(R"("species": {"birch": {)" + fig + R"(, "branches": {"tilt": 120}}})"),
       "species[\"birch\"].branches.tilt: 120 is above 90"},
      {"a parameter the kind lacks", Garden4(R"("species": {"birch": {)" + fig + R"(, "stem": {"bend": 3}}})"),
       "species[\"birch\"].stem.bend: not a parameter of a fig's shape (docs/SPECIES.md lists them)"},
      {"a fractional count", Garden4(R"("species": {"birch": {)" + fig + R"(, "branches": {"count": 2.5}}})"),
       "species[\"birch\"].branches.count: 2.5 is not a whole number"},
      {"a group that is a number", Garden4(R"("species": {"birch": {)" + fig + R"(, "branches": 3}})"),
       "species[\"birch\"].branches: expected an object of shape parameters, got a number"},
      {"a parameter that is text", Garden4(R"("species": {"birch": {)" + fig + R"(, "trunk": {"height": "2"}}})"),
       "species[\"birch\"].trunk.height: expected a number, got a string"},
      {"no kind", Garden4(R"("species": {"birch": {"trunk": {"height": 2}}})"),
       "species[\"birch\"].kind: missing (the kind or species it derives from)"},
      {"an unknown base", Garden4(R"("species": {"birch": {"kind": "oak"}})"),
       "species[\"birch\"].kind: 'oak' is not a plant kind (one of bush, fig, palm, pine, dracaena, mangrove, grass, "
       "cane) nor a species of the garden"},
      {"a species deriving from itself", Garden4(R"("species": {"a": {"kind": "b"}, "b": {"kind": "a"}})"),
       "species[\"a\"].kind: a derives from itself (a → b → a)"},
      {"a species named as a kind", Garden4(R"("species": {"fig": {"kind": "bush"}})"),
       "species[\"fig\"]: there is a plant kind of that name"},
      {"levels on a grass", Garden4(R"("species": {"lawn": {"kind": "grass", "levels": 2}})"),
       "species[\"lawn\"].levels: a grass has no levels"},
      {"levels above the kind's", Garden4(R"("species": {"birch": {)" + fig + R"(, "levels": 9}})"),
       "species[\"birch\"].levels: 9 is above 7"},
      {"an image that is not text", Garden4(R"("species": {"birch": {)" + fig + R"(, "images": {"bark": 1}}})"),
       "species[\"birch\"].images.bark: expected a string, got a number"},
      {"an unknown image", Garden4(R"("species": {"birch": {)" + fig + R"(, "images": {"flowers": "f.png"}}})"),
       "species[\"birch\"].images.flowers: unknown field"},
      {"season stops out of order",
       Garden4(R"("species": {"birch": {)" + fig + R"(, "season": {"colors": [{"at": 0.5}, {"at": 0.2}]}}})"),
       "species[\"birch\"].season.colors[1].at: 0.2 is not after the stop before (0.5)"},
      {"a fall before the leaf-out",
       Garden4(R"("species": {"birch": {)" + fig + R"(, "season": {"leafout": [0.5, 0.6], "fall": [0.2, 0.3]}}})"),
       "species[\"birch\"].season.fall[0]: 0.2 comes before 0.6 (leaf-out, then fall, each from its start to its "
       "end)"},
      {"a season beyond the year", Garden4(R"("season": 1.5)"), "season: 1.5 is above 1"},
      {"an unknown season", Garden4(R"("season": "monsoon")"),
       "season: 'monsoon' is not a season (spring, summer, autumn, winter or 0..1)"},
      {"species in version 3", R"({"format": "garden", "version": 3, "species": {}, "plants": []})",
       "species: need version 4 (the file says 3)"},
      {"a plant of an unknown species", Garden4(R"("species": {})", R"({"kind": "birch"})"),
       "plants[0].kind: 'birch' is not a plant kind (one of bush, fig, palm, pine, dracaena, mangrove, grass, cane) "
       "nor a species of the garden"},
      {"a plant past the triangle bound",
       Garden4(R"("species": {"thicket": {"kind": "bush", "branches": {"count": 6}}})",
               R"({"kind": "thicket", "levels": 7})"),
       "plants[0]: a thicket at quality 12 and levels 7 would draw about 223,948,512 triangles, more than "
       "16,000,000"},
  };
  // Unlike the scatter refusals, each case parses into a fresh garden and checks only the message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Garden g;
    EXPECT_EQ(ParseGarden(c.text, g), c.error);
  }
}

// A species file in a folder beside the garden, including another, with an
// image next to it: paths start from the file that writes them.
TEST(SpeciesDocuments, IncludesAreReadFromTheirOwnFolders) {
  TempDir dir;
  fs::create_directories(dir / "lib");
  // A real 4 by 4 PNG, so the image check finds a readable picture.
  const std::vector<std::uint8_t> png = EncodePNG(RgbaImage(4, 4));
  WriteBytes(dir / "lib/bark.png", std::string(png.begin(), png.end()));
  // base.species holds one species, tall, a fig whose trunk height is 2.
  WriteBytes(dir / "lib/base.species", SpeciesFileText({{.name = "tall", .base = "fig", .parameters = {{"trunk.height", 2}}}}));
  // The include and the bark image are named relative to lib, the folder of trees.species, not the
  // folder of the garden.
  WriteBytes(dir / "lib/trees.species",
             R"({"format": "species", "version": 1, "include": ["base.species"],
                 "species": {"birch": {"kind": "tall", "images": {"bark": "bark.png"}}}})");
  // Two includes of the same file read it once.
  WriteBytes(dir / "g.garden",
             Garden4(R"("include": ["lib/trees.species", "lib/base.species"])", R"({"kind": "birch"})"));
  Garden g;
  ASSERT_EQ(LoadGardenFile(dir / "g.garden", g), "");
  // One entry for each include listed in the garden, in the order listed.
  ASSERT_EQ(g.includes.size(), 2u);
  EXPECT_EQ(g.includes[0].species.size(), 2u);  // its own and the one it includes
  // base.species was already read through trees.species, so listing it again adds no species.
  EXPECT_TRUE(g.includes[1].species.empty());
  const std::optional<ResolvedSpecies> r = ResolveSpecies(g, "birch");
  ASSERT_TRUE(r);
  // Birch's trunk height comes through tall, the species defined in base.species.
  EXPECT_EQ(r->shape.trunkHeight, 2);
  // The bark path is resolved against the lib folder, giving the full path of lib/bark.png.
  EXPECT_EQ(fs::path(r->bark), fs::path(dir / "lib/bark.png"));
  // Writing keeps the includes as paths.
  const std::string text = GardenToJson(g);
  // The includes are written back as the relative paths the garden gave, not resolved ones.
  EXPECT_NE(text.find("\"include\": [\"lib/trees.species\", \"lib/base.species\"]"), std::string::npos);
  // Included species stay in their own files and are not written into the garden text.
  EXPECT_EQ(text.find("\"birch\": {"), std::string::npos);
}

TEST(SpeciesDocuments, IncludeLoopsMissingFilesAndImagesAreRefused) {
  TempDir dir;
  WriteBytes(dir / "a.species", R"({"format": "species", "version": 1, "include": ["b.species"], "species": {}})");
  WriteBytes(dir / "b.species", R"({"format": "species", "version": 1, "include": ["a.species"], "species": {}})");
  WriteBytes(dir / "loop.garden", Garden4(R"("include": ["a.species"])"));
  WriteBytes(dir / "missing.garden", Garden4(R"("include": ["nowhere.species"])"));
  WriteBytes(dir / "image.garden",
             Garden4(R"("species": {"birch": {"kind": "fig", "images": {"leaves": "nope.png"}}})"));
  WriteBytes(dir / "bad.png", "not a picture");
  WriteBytes(dir / "hostile.garden",
             Garden4(R"("species": {"birch": {"kind": "fig", "images": {"bark": "bad.png"}}})"));
  struct Case {
    const char* file;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"loop.garden", "include[0]: " + dir / "a.species" + ": include[0]: " + dir / "b.species" + ": include[0]: " +
                          dir / "a.species" + ": includes itself (a.species → b.species → a.species)"},
      {"missing.garden", "include[0]: " + dir / "nowhere.species" + ": cannot read: No such file or directory"},
      {"image.garden", "species[\"birch\"].images.leaves: " + dir / "nope.png" + ": cannot read: No such file or directory"},
      {"hostile.garden", "species[\"birch\"].images.bark: " + dir / "bad.png" + ": not a PNG, BMP or TGA image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Garden g;
    // Every error is prefixed with the path of the garden file that was loaded, then a colon.
    EXPECT_EQ(LoadGardenFile(dir / c.file, g), dir / c.file + ": " + c.error);
  }
}

TEST(SpeciesDocuments, SpeciesFilesLoadAloneAndCheckTheirSpecies) {
  TempDir dir;
  // A cane-based species with a stem length inside its range and a description, so the round trip
  // carries every species member it sets.
  const std::vector<Species> species = {{.name = "reed", .base = "cane", .description = "tall reeds",
                                         .parameters = {{"stem.length", 1.2f}}}};
  WriteBytes(dir / "reed.species", SpeciesFileText(species));
  std::vector<Species> read;
  ASSERT_EQ(LoadSpeciesFile(dir / "reed.species", read), "");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].parameters, species[0].parameters);
  // Writing the species that were read gives the same text as writing the originals.
  EXPECT_EQ(SpeciesFileText(read), SpeciesFileText(species));
  WriteBytes(dir / "bad.species", R"({"format": "species", "version": 1, "species": {"reed": {"kind": "cane",
      "stem": {"length": 9}}}})");
  // A cane's stem length stops at 3. When a species file loads alone, its own path leads the
  // message, ahead of the field path.
  EXPECT_EQ(LoadSpeciesFile(dir / "bad.species", read), dir / "bad.species" + ": species[\"reed\"].stem.length: 9 is above 3");
  // A file that does not exist gives "cannot read" followed by the system's error text.
  EXPECT_EQ(LoadSpeciesFile(dir / "none.species", read), dir / "none.species" + ": cannot read: No such file or directory");
}

}  // namespace
