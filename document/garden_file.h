// The .garden file: a Garden (app/garden.h) as JSON text, and back. Writing
// gives one normalized text per garden (fixed key order and layout, each
// float as the shortest decimal that reads back to it); reading accepts
// what docs/FORMAT.md describes and refuses everything else with one line
// saying where and why, never filling in part of a garden. Saving the text
// is the caller's (export/staged_files.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "garden/garden.h"

// The newest format version this program reads. A garden is written with
// the oldest version that holds it, so that older programs go on reading
// gardens they understand: 1, kScattersVersion when it has scatters,
// kWindVersion when it has a wind, kSpeciesVersion when it has species,
// includes or a season.
inline constexpr std::int32_t kGardenFormatVersion = 4;
inline constexpr std::int32_t kScattersVersion = 2;
inline constexpr std::int32_t kWindVersion = 3;
inline constexpr std::int32_t kSpeciesVersion = 4;  // species, includes and the season
// The largest garden text (and .gltf file) read.
inline constexpr std::size_t kMaxGardenFileBytes = std::size_t{64} << 20;

// The garden's normalized text: 2-space indent, trailing newline.
std::string GardenToJson(const Garden& garden);

// The same document as a JSON value, to embed in another document (a glTF
// file's asset.extras.garden).
nlohmann::ordered_json GardenToJsonValue(const Garden& garden);

// Reads a garden from .garden text. Empty on success; otherwise one line
// ("line 3, column 5: ...", "plants[2].quality: expected a whole number,
// got a string", "plants[3].levels: 41 is above 40") and `out` untouched.
// Its includes are read from `folder` (where the text's file lies; the
// current folder when empty), which becomes the garden's folder.
std::string ParseGarden(std::string_view text, Garden& out, const std::string& folder = "");

// The same from a JSON value already read (by ReadJson, document/json_reader.h).
std::string GardenFromJsonValue(const nlohmann::json& value, Garden& out, const std::string& folder = "");

// Reads the garden of a .garden file, or the one a glTF file (.glb, .gltf)
// carries at asset.extras.garden. Errors as ParseGarden's, prefixed with
// the path ("gardens/x.garden: line 3, column 5: ...").
std::string LoadGardenFile(const std::string& path, Garden& out);
