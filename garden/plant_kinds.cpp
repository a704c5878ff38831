/*
 * Holds the fixed table of plant kinds and the helpers that read it. Each entry pairs a name and
 * its defaults (quality, levels, bark and leaf files, placement, shape table, season colouring)
 * with two lambdas: one that runs the kind's generator into a display list with material and crown
 * callbacks, and one that estimates the triangles it draws. When a PlantGrowth carries texture
 * slots, Callbacks and LeafMaterial swap the kind's own material callbacks for closures that bind
 * those slots. Evergreen, Deciduous and Straw build the season descriptions as ordered colour
 * stops. Lookups by name scan the table in order.
 */
#include "garden/plant_kinds.h"

#include <array>
#include <sstream>

#include "garden/materials.h"
#include "plants/plants.h"
#include "textures/bmp_texture.h"
#include "textures/tga_texture.h"

namespace {

// Triangles of one leaf cluster of each kind's crown callback: a GenLeaf of
// n × m steps draws 2 · n · m, a quad 2.
constexpr double kFigLeaf = 2 * 1 * 32;
// Step counts from the crown callbacks' DetailSteps arguments: fig and bush 1 × 32 give 64, palm
// 16 × 8 gives 256, dracaena 8 × 8 gives 128.
constexpr double kBushLeaf = 2 * 1 * 32;
constexpr double kPalmLeaf = 2 * 16 * 8;
constexpr double kDracaenaLeaf = 2 * 8 * 8;
// Used by pine, mangrove and cane, whose crowns each draw one Quad.
constexpr double kQuadLeaf = 2;

// The callbacks a plant's generator gets: the kind's own, or binds of the
// slots its growth gives instead.
PlantCallbacks Callbacks(const PlantGrowth& g, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf) {
  // Starts from the kind's three callbacks; a bark slot replaces MatTree, and leaf slots replace
  // MatLeaf with a bind of the first slot alone. Slots are captured by value, so the closures do
  // not depend on g outliving them.
  PlantCallbacks c{MdlLeaf, MatTree, MatLeaf};
  if (g.barkSlot) c.MatTree = [slot = *g.barkSlot] { TextureSelectID(slot); };
  if (!g.leafSlots.empty()) c.MatLeaf = [slot = g.leafSlots.front()] { TextureTGASelectID(slot); };
  return c;
}

PlantProcedure LeafMaterial(const PlantGrowth& g, std::size_t i, TLVRProcedure own) {
  // An index past the slots falls back to the kind's material. Grass with slots {a, b, c} binds a,
  // b, c for i = 0..2; with no slots all three keep MatErba1..3.
  if (i >= g.leafSlots.size()) return own;
  return [slot = g.leafSlots[i]] { TextureTGASelectID(slot); };
}

// Leaves that stay all year, and leaves that colour and fall in autumn:
// light green in spring, as painted in summer, then yellow to brown.
LeafSeason Evergreen(std::vector<SeasonColor> colors = {}) { return {.evergreen = true, .colors = std::move(colors)}; }
// Stops at 0.02 (light green), 0.2 and 0.5 (no colour), 0.6 (this kind's autumn) and 0.72 (brown);
// leaf-out runs 0.02..0.12 and fall 0.6..0.75.
LeafSeason Deciduous(std::array<float, 3> autumn) {
  return {.evergreen = false,
          .colors = {{0.02f, std::array<float, 3>{0.62f, 0.78f, 0.32f}},
                     {0.2f, std::nullopt},
                     {0.5f, std::nullopt},
                     {0.6f, autumn},
                     {0.72f, std::array<float, 3>{0.5f, 0.3f, 0.12f}}},
          .leafout = {0.02f, 0.12f},
          .fall = {0.6f, 0.75f}};
}
// Grass and canes stay green but dry out to straw in autumn and winter.
LeafSeason Straw() {
  // Keeps no colour at 0.15 and 0.5, turns straw at 0.7 and paler straw at 0.95; being Evergreen
  // it gives no leaf-out or fall range.
  return Evergreen({{0.15f, std::nullopt},
                    {0.5f, std::nullopt},
                    {0.7f, std::array<float, 3>{0.72f, 0.66f, 0.38f}},
                    {0.95f, std::array<float, 3>{0.62f, 0.6f, 0.42f}}});
}

// The array's size is deduced from its eight entries; this order is the one PlantKinds and
// PlantKindNames give, and FindPlantKind returns the first name that matches, so names must
// differ.
const std::array kKinds{
    PlantKind{.name = "bush",
              .description = "bush: a dense fractal shrub",
              .quality = 12,
              .levels = 4,
              .maxLevels = kBranchedMaxLevels,
              .bark = "corteccia02.bmp",
              .leaves = "foglie00.tga",
              .placement = Placement::Standing,
              .shape = BushShapeTable,
              .season = Deciduous({0.78f, 0.3f, 0.12f}),
              .grow = [](GLuint& list, const PlantGrowth& g) {
                // GrowGarden sets g's quality and levels from the garden entry; the generator
                // writes its display list through `list`.
                BushAdvancedFractal3D(list, Callbacks(g, ChiomaCespuglio, MatCespuglio, MatFoglieCespuglio), g.shape,
                                      g.quality, g.levels, 0.2f);
              },
              .triangles = [](const PlantShape& s, std::int32_t q, std::int32_t l) {
                // The per-cluster constant must follow the crown callback: changing
                // ChiomaCespuglio's steps without kBushLeaf skews the estimate.
                return BushTriangles(s, q, l, kBushLeaf);
              }},
    PlantKind{.name = "fig",
              .description = "fig tree: a branching tree with round crowns",
              .quality = 12,
              .levels = 4,
              .maxLevels = kBranchedMaxLevels,
              .bark = "corteccia01.bmp",
              .leaves = "fico01.tga",
              .placement = Placement::Standing,
              .shape = TreeShapeTable,
              .season = Deciduous({0.86f, 0.7f, 0.2f}),
              .grow = [](GLuint& list, const PlantGrowth& g) {
                TreeAdvancedFractal3D(list, Callbacks(g, ChiomaFico, MatFico, MatFoglieFico), g.shape, g.quality,
                                      g.levels, 0.2f);
              },
              .triangles = [](const PlantShape& s, std::int32_t q, std::int32_t l) {
                return TreeTriangles(s, q, l, kFigLeaf);
              }},
    PlantKind{.name = "palm",
              .description = "palm: a curved trunk under one crown of fronds",
              .quality = 12,
              .levels = 4,
              .maxLevels = kLinearMaxLevels,
              .bark = "corteccia03.bmp",
              .leaves = "palma01.tga",
              .placement = Placement::Standing,
              .shape = PalmShapeTable,
              .season = Evergreen(),
              .grow = [](GLuint& list, const PlantGrowth& g) {
                // Palm, like cane, caps its levels at kLinearMaxLevels; the branched kinds use
                // kBranchedMaxLevels.
                PalmAdvancedFractal3D(list, Callbacks(g, ChiomaPalma1, MatPalma1, MatFogliePalma1), g.shape,
                                      g.quality, g.levels, 0.2f);
              },
              .triangles = [](const PlantShape& s, std::int32_t q, std::int32_t l) {
                return PalmTriangles(s, q, l, kPalmLeaf);
              }},
    PlantKind{.name = "pine",
              .description = "pine: a conifer in whorls of needle sprays",
              .quality = 12,
              .levels = 4,
              .maxLevels = kBranchedMaxLevels,
              .bark = "corteccia02.bmp",
              .leaves = "pino.tga",
              .placement = Placement::Standing,
              .shape = Tree2ShapeTable,
              .season = Evergreen({{0.2f, std::nullopt},
                                   {0.6f, std::nullopt},
                                   {0.85f, std::array<float, 3>{0.2f, 0.32f, 0.22f}}}),
              .grow = [](GLuint& list, const PlantGrowth& g) {
                Tree2AdvancedFractal3D(list, Callbacks(g, ChiomaPino, MatPino, MatFogliePino), g.shape, g.quality,
                                       g.levels, 0.4f);
              },
              .triangles = [](const PlantShape& s, std::int32_t q, std::int32_t l) {
                return Tree2Triangles(s, q, l, kQuadLeaf);
              }},
    PlantKind{.name = "dracaena",
              .description = "dracaena: forked stems ending in leaf rosettes",
              .quality = 12,
              .levels = 4,
              .maxLevels = kBranchedMaxLevels,
              .bark = "corteccia00.bmp",
              .leaves = "banano.tga",
              .placement = Placement::Standing,
              .shape = YuccaShapeTable,
              .season = Evergreen(),
              .grow = [](GLuint& list, const PlantGrowth& g) {
                // Dracaena and mangrove both read banano.tga, through the same TGA slot 4.
                YuccaTypeAdvancedFractal3D(list, Callbacks(g, ChiomaDracena, MatDracena, MatFoglieDracena), g.shape,
                                           g.quality, g.levels, 0.4f);
              },
              .triangles = [](const PlantShape& s, std::int32_t q, std::int32_t l) {
                return YuccaTriangles(s, q, l, kDracaenaLeaf);
              }},
    PlantKind{.name = "mangrove",
              .description = "mangrove: a tree standing on its arching roots",
              .quality = 12,
              .levels = 4,
              .maxLevels = kBranchedMaxLevels,
              .bark = "corteccia02.bmp",
              .leaves = "banano.tga",
              .placement = Placement::Standing,
              .shape = MangroveShapeTable,
              .season = Evergreen(),
              .grow = [](GLuint& list, const PlantGrowth& g) {
                MangroveTypeAdvancedFractal3D(list, Callbacks(g, ChiomaMangrovia, MatMangrovia, MatFoglieMangrovia),
                                              g.shape, g.quality, g.levels, 0.4f);
              },
              .triangles = [](const PlantShape& s, std::int32_t q, std::int32_t l) {
                return MangroveTriangles(s, q, l, kQuadLeaf);
              }},
    PlantKind{.name = "grass",
              .description = "grass: tufts of three grasses over the ground",
              .quality = 6,
              .levels = -1,
              .maxLevels = 0,
              .bark = "",
              .leaves = "erba01.tga erba00.tga erba02.tga",
              .placement = Placement::GroundCover,
              .shape = GrassShapeTable,
              .season = Straw(),
              .grow = [](GLuint& list, const PlantGrowth& g) {
                // Grass gets no bark or crown callback, only one leaf material per file in its
                // leaves field, in that order; its levels of −1 and maxLevels of 0 go unused,
                // since neither lambda passes levels on.
                GrassAdvancedFractal3D(
                    list, {LeafMaterial(g, 0, MatErba1), LeafMaterial(g, 1, MatErba2), LeafMaterial(g, 2, MatErba3)},
                    g.shape, g.quality);
              },
              .triangles = [](const PlantShape& s, std::int32_t q, std::int32_t) { return GrassTriangles(s, q); }},
    PlantKind{.name = "cane",
              .description = "cane: a jointed green stem with long leaves",
              .quality = 8,
              .levels = 10,
              .maxLevels = kLinearMaxLevels,
              .bark = "FustoVerde00.bmp",
              .leaves = "graminacea00b.tga",
              .placement = Placement::Standing,
              .shape = CaneShapeTable,
              .season = Straw(),
              .grow = [](GLuint& list, const PlantGrowth& g) {
                CaneAdvancedFractal3D(list, Callbacks(g, ChiomaCanna, MatCanna, MatFoglieCanna), g.shape, g.quality,
                                      g.levels, 0.2f);
              },
              .triangles = [](const PlantShape& s, std::int32_t q, std::int32_t l) {
                return CaneTriangles(s, q, l, kQuadLeaf);
              }},
};

}  // namespace

// The qualified name calls the free DefaultShape; unqualified, the member would hide it. shape
// holds the kind's table, called here to get it.
PlantShape PlantKind::DefaultShape() const { return ::DefaultShape(shape()); }

std::vector<std::string> PlantKind::LeafFiles() const {
  std::vector<std::string> files;
  std::istringstream in(leaves);
  // Splits on whitespace: grass gives three files, whose order matches LeafMaterial's indices
  // 0..2; an empty field gives none.
  for (std::string f; in >> f;) files.push_back(f);
  return files;
}

// The span views the static array, so it stays valid for the whole run.
std::span<const PlantKind> PlantKinds() { return kKinds; }

const PlantKind* FindPlantKind(std::string_view name) {
  for (const PlantKind& k : kKinds) {
    // An exact, case-sensitive match; nullptr when no kind has the name, and DrawGardenContents
    // then resolves it as a species.
    if (name == k.name) return &k;
  }
  return nullptr;
}

std::string PlantKindNames() {
  std::string names;
  // Gives "bush, fig, palm, pine, dracaena, mangrove, grass, cane".
  for (const PlantKind& k : kKinds) names += (names.empty() ? "" : ", ") + std::string(k.name);
  return names;
}
