// glTF 2.0 of a garden scene: one node per plant with its placement, one
// mesh per plant with one primitive per material, PNG images in the binary
// buffer, cut-out materials (alphaMode MASK) for alpha-tested leaves and
// grass, doubleSided where GL lit both sides; the garden document the scene
// was grown from in asset.extras.garden.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "export/scene.h"

// How the textures are to be sampled. The garden samples them with
// GL_LINEAR and no mipmaps; a viewer that builds mipmaps thins the cut-out
// leaves out with distance, so mipmaps are asked for only on request.
struct GltfOptions {
  bool mipmaps = false;  // samplers LINEAR_MIPMAP_LINEAR instead of LINEAR
};

// A .gltf file: JSON with the buffer embedded as a base64 data URI.
std::string EncodeGltf(const GardenScene& scene, const GltfOptions& options = {});
// A .glb file: the same JSON and the buffer in binary chunks.
std::vector<std::uint8_t> EncodeGlb(const GardenScene& scene, const GltfOptions& options = {});

// Base64 with padding (RFC 4648), as data URIs and the garden page carry it.
std::string Base64(std::span<const std::uint8_t> data);

// Shortest text that reads back as the same float ("0.4", "-2", "1e-08").
std::string FloatText(float v);
