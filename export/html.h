// The garden as one self-contained web page: the compact GLB of the scene
// (GltfOptions::compress), packed with gzip and in base64, inside the viewer page (three.js, orbit
// controls, the demo's start view and light). The page needs no server and
// no network: it opens from disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/scene.h"

// False when this build has no viewer page (node and npm were missing).
bool HtmlPageAvailable();

// The page for a scene; `title` is plain text (escaped here); plants that
// share a mesh are instances of one node unless `instancing` is off. Empty
// when no viewer page is available.
std::string EncodeHtml(const GardenScene& scene, const std::string& title, bool instancing = true);

// gzip (RFC 1952) of `data`, as the page's DecompressionStream("gzip")
// reads it back.
std::vector<std::uint8_t> Gzip(const std::vector<std::uint8_t>& data);
