// glTF 2.0 of a garden scene: one node per plant with its placement, one
// mesh per plant with one primitive per material, PNG images in the binary
// buffer, cut-out materials (alphaMode MASK) for alpha-tested leaves and
// grass, doubleSided where GL lit both sides; the garden document the scene
// was grown from in asset.extras.garden; with wind data, each vertex's
// wind attributes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "export/byte_sink.h"
#include "export/scene.h"

// How the textures are to be sampled, and whether the file is compact.
// The garden samples its textures with GL_LINEAR and no mipmaps; a viewer
// that builds mipmaps thins the cut-out leaves out with distance, so
// mipmaps are asked for only on request.
//
// A compact file needs three extensions (all in extensionsRequired):
// KHR_mesh_quantization: positions as normalized UNSIGNED_SHORT on a grid
// of kCompactPositionBits bits over a box per mesh (one step for all three
// axes, so normals keep their direction), the box folded into the node's
// translation and scale; normals as normalized
// BYTE; texture coordinates as normalized UNSIGNED_SHORT where they lie in
// [0, 1], float where they repeat. EXT_meshopt_compression: every vertex
// stream and index list packed with meshoptimizer (triangles reordered for
// the vertex cache, each keeping its winding; normals through the
// OCTAHEDRAL filter), the uncompressed views in a fallback buffer that
// holds no data. EXT_texture_webp: the textures as
// WebP with their alpha.
struct GltfOptions {
  bool mipmaps = false;   // samplers LINEAR_MIPMAP_LINEAR instead of LINEAR
  bool compress = false;  // the compact file
  // One level of an all-level scene alone, as a file of that level
  // (0, 1, 2); -1: the scene as it is.
  int level = -1;
  // Plants that share a mesh (GardenScene: PlantMesh::sameAs) as one node
  // with an instance each (EXT_mesh_gpu_instancing, then required);
  // otherwise a node each, naming the shared mesh.
  bool instancing = true;
  // With wind data and a wind in the scene's garden: an animation of this
  // many seconds that loops (WindLeanLoop), on every plant's node; 0: none.
  // Plants that share a mesh each get a node (no instancing).
  float windLoop = 0;
  // The folder the file goes to: the garden it carries has its species
  // inline (InlineSpecies), their image paths written from there.
  std::string folder{};
};

// The vertex attributes of a scene built with wind data (MeshPart's
// windPivots and windWeights); a compact file keeps them, and the
// positions of their meshes, as floats through meshoptimizer's
// exponential filter.
inline constexpr const char* kWindPivotAttribute = "_WIND_PIVOT";      // VEC3 float
inline constexpr const char* kWindWeightsAttribute = "_WIND_WEIGHTS";  // VEC4 float

// The bits of a compact file's positions: the box's largest side in 4095
// steps, a few millimetres for a plant, where a pixel of the start view
// is a few centimetres across. The codes fill the top of 16 bits.
inline constexpr int kCompactPositionBits = 12;

// A .gltf file: JSON with the buffer embedded as a base64 data URI.
std::string EncodeGltf(const GardenScene& scene, const GltfOptions& options = {});
// A .glb file: the same JSON and the buffer in binary chunks.
std::vector<std::uint8_t> EncodeGlb(const GardenScene& scene, const GltfOptions& options = {});
// The same files handed to `out` a piece at a time, most pieces straight
// from the scene's arrays: the file is never held whole, so writing one
// takes little memory besides the scene.
void WriteGltf(const GardenScene& scene, const GltfOptions& options, const ByteSink& out);
void WriteGlb(const GardenScene& scene, const GltfOptions& options, const ByteSink& out);

// Base64 with padding (RFC 4648), as data URIs and the garden page carry it.
std::string Base64(std::span<const std::uint8_t> data);

// Shortest text that reads back as the same float ("0.4", "-2", "1e-08").
std::string FloatText(float v);
