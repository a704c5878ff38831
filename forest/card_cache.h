// Baked card atlases kept on disk between runs, so that a garden built
// again finds its shapes' cards instead of photographing them: each atlas
// is a file named by a hash of everything it shows (the mesh photographed,
// the pixels of the textures it uses, the sphere it was photographed
// about, and the bake's own settings), zlib-packed, in
// $XDG_CACHE_HOME/garden/cards (~/.cache/garden/cards without it). A cache
// it is: a file that cannot be read or written is baked again, never an
// error. GARDEN_CARD_CACHE=off turns it off.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "export/scene.h"

// The folder, or empty when there is none (no home, or turned off).
std::string CardCacheFolder();

// The key of a shape's atlas. `textureHashes` holds a hash of each
// texture's pixels by its GL name (TextureHashes).
std::uint64_t CardKey(const std::vector<MeshPart>& parts, const std::map<GLuint, std::uint64_t>& textureHashes,
                      const std::array<float, 3>& centre, float radius);
std::map<GLuint, std::uint64_t> TextureHashes(const std::vector<SceneTexture>& textures);

// The atlas stored under `key` (kImpostorAtlasWidth x kImpostorAtlasHeight
// RGBA, ready for filtering), or false.
bool LoadCard(const std::string& folder, std::uint64_t key, std::vector<std::uint8_t>& rgba);
// Stores an atlas under `key`, written whole or not at all.
void StoreCard(const std::string& folder, std::uint64_t key, const std::vector<std::uint8_t>& rgba);
