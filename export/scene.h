// The garden as meshes: builds the plants through the GL capture exactly as
// the demo's catalogue builds them, executes each plant list once and turns
// what it emits into indexed triangles grouped by material, with the
// textures' pixels read back from the capture.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "garden/garden.h"
#include "export/progress.h"
#include "render/gl.h"
#include "render/glcapture.h"
#include "textures/image_write.h"

struct SceneRequest {
  Garden garden = DemoGarden();  // what to grow; garden.lod is the level of detail
  std::string plant;             // a plant's label (PlantLabel): that plant alone, unplaced; empty: the garden
  std::string textureDir;        // folder holding the texture files
  bool allLevels = false;        // every level: level 0 in `parts`, the others in `lower`
  bool wind = false;             // give every vertex its wind data (MeshPart::windPivots, windWeights)
  ProgressReport progress{};     // told of each step, when set
};

// One material of a plant: what GL had in force at glBegin.
struct SceneMaterial {
  GLuint texture = 0;      // GL texture name; 0 = none
  bool alphaTest = false;  // cut-out: alpha must exceed alphaCutoff
  float alphaCutoff = 0;
  bool twoSide = false;    // two-sided lighting
  bool operator==(const SceneMaterial&) const = default;
};

// The triangles of one plant that share a material, in the plant's own
// frame. Triangles keep GL's front-face orientation (counter-clockwise).
struct MeshPart {
  SceneMaterial material;
  // Triangles GL drew that have no area (a repeated corner, or three
  // corners on one line), left out: importers cannot give them a normal and
  // spoil the normals of the triangles around them.
  std::uint64_t dropped = 0;
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 3>> normals;  // unit length
  std::vector<std::array<float, 2>> texcoords;  // GL's (s, t)
  std::vector<std::uint32_t> indices;
  // Wind data per vertex (export/wind.h, docs/WIND.md), in scenes built
  // with SceneRequest::wind; empty otherwise. The point its branch bends
  // about, in the plant's frame, and its weights: trunk bend, branch sway,
  // branch phase, leaf flutter.
  std::vector<std::array<float, 3>> windPivots;
  std::vector<std::array<float, 4>> windWeights;
};

struct WindSource;

// PlantMesh::sameAs of a plant that holds its own meshes.
inline constexpr std::size_t kOwnMeshes = SIZE_MAX;

struct PlantMesh {
  std::string name;                        // the plant's label (PlantLabel)
  std::array<float, 3> translation{0, 0, 0};
  float rotation = 0;                      // degrees about +y, applied before the translation
  float scale = 1;                         // applied first
  std::vector<MeshPart> parts;             // at the scene's level
  std::vector<std::vector<MeshPart>> lower;  // the lighter levels after it, in order (all-level scenes)
  // A plant that grows the same shape as an earlier one (the same kind,
  // arguments and seed of its own: SameGrowth) holds no meshes: this is
  // the index of the plant whose meshes it has, at every level.
  std::size_t sameAs = kOwnMeshes;
};

struct SceneTexture {
  GLuint name = 0;
  std::string label;  // "bmp1", "tga0", ...: the slot it was loaded into
  RgbaImage image;    // rows in upload order: row 0 is t = 0
  bool hasAlpha = false;
};

// Name of the node that holds the ground square of the whole garden.
inline constexpr const char* kGroundNode = "ground";

struct GardenScene {
  Garden garden;                  // the description it was grown from
  std::vector<PlantMesh> plants;  // the plants asked for; the whole garden ends with the ground
  std::vector<SceneTexture> textures;  // those the plants use, by first use
  std::int32_t level = 0;         // level of detail of the plants' `parts`
  // The level of detail of a plant's parts: `index` 0 is `parts`, k > 0 is
  // lower[k - 1], of the plant itself or the one whose meshes it shares; a
  // mesh without lighter levels (the ground) is the same at every level.
  const std::vector<MeshPart>& Level(const PlantMesh& plant, std::size_t index) const;
  // The plant whose meshes `plant` has: itself, or the one it shares them with.
  const PlantMesh& MeshSource(const PlantMesh& plant) const;
  // Levels each plant carries: 1, or kDetailLevels in an all-level scene.
  std::size_t LevelCount() const;
};

// Checks a request without building anything: the garden (ValidateGarden),
// the plant's label, and that one level and all levels are not both asked
// for. Returns an empty string or a one-line error.
std::string CheckSceneRequest(const SceneRequest& request);

// Builds the scene. Installs the GL capture and the headless desktop layer
// (nothing is shown); reads the textures from request.textureDir. Returns
// an empty string or a one-line error; `scene` is filled on success.
std::string BuildGardenScene(const SceneRequest& request, GardenScene& scene);

// The same for a program that keeps a garden of its own (the studio): the
// scene is built in a fresh GL capture with the garden in use set aside
// (GardenSetAside, ScopedGLCapture), and its garden, its GL and its window
// are left as they were.
std::string BuildSceneSetAside(const SceneRequest& request, GardenScene& scene);

// The same triangles as what the capture emitted since its last clear,
// restricted to primitives [first, last), added to `parts` by material;
// without the triangles of no area (counted in MeshPart::dropped) and the
// vertices only they used.
void AppendCapturedTriangles(std::vector<MeshPart>& parts, std::size_t first, std::size_t last);
// The same for one primitive as the capture's sink hands it over
// (SetCapturePrimitiveSink): what a long build uses to keep one primitive's
// vertices at a time rather than all of them.
// With `wind`, each vertex also gets its wind data from it.
void AppendPrimitiveTriangles(std::vector<MeshPart>& parts, const CapturedPrimitive& prim,
                              std::span<const CapturedVertex> vertices, const WindSource* wind = nullptr);
// How many of the triangles the capture emitted since its last clear have
// no area: what AppendCapturedTriangles leaves out.
std::uint64_t CapturedZeroAreaTriangles();
// The same for one primitive as the capture's sink hands it over.
std::uint64_t ZeroAreaTriangles(const CapturedPrimitive& prim, std::span<const CapturedVertex> vertices);
// Whether a triangle has no area worth a normal: its height is below a
// millionth of its longest side (or it has a repeated corner).
bool ZeroAreaTriangle(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c);

// Totals over a scene at its own level, each plant counted, those that
// share meshes too: what the garden draws.
std::uint64_t SceneVertexCount(const GardenScene& scene);
std::uint64_t SceneTriangleCount(const GardenScene& scene);
// Triangles of no area left out of the scene's `parts`.
std::uint64_t SceneDroppedTriangles(const GardenScene& scene);
