// Far plants as cards: each plant shape is photographed ahead of time from
// sixteen directions around it, 30° above the ground as the garden's view
// looks down, and from straight above, into one atlas of 5 x 4 tiles with
// alpha. A plant too small on screen for its meshes to matter is drawn as
// one textured square: facing the camera with the side view nearest to the
// camera's direction, or lying flat with the view from above when the
// camera looks down steeply. This file holds the geometry both sides agree
// on: where each view is taken from, where its tile lies in the atlas, and
// which view a camera direction takes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// Pixels on a side of one view's tile, and the atlas's columns and rows of
// tiles.
inline constexpr std::int32_t kImpostorTile = 64;
inline constexpr std::int32_t kImpostorColumns = 6;
inline constexpr std::int32_t kImpostorRows = 6;
inline constexpr std::int32_t kImpostorAtlasWidth = kImpostorTile * kImpostorColumns;
inline constexpr std::int32_t kImpostorAtlasHeight = kImpostorTile * kImpostorRows;

// The views: kImpostorAzimuths around the plant at kImpostorElevation
// degrees above its horizon, the first looking from +z and each next one
// turned by 360 / kImpostorAzimuths degrees about +y (towards +x); then the
// view from above (kTopView).
inline constexpr std::int32_t kImpostorAzimuths = 32;
inline constexpr float kImpostorElevation = 30;
inline constexpr std::int32_t kTopView = kImpostorAzimuths;
inline constexpr std::int32_t kImpostorViews = kImpostorAzimuths + 1;
static_assert(kImpostorViews <= kImpostorColumns * kImpostorRows);

// A camera whose direction is steeper than this above the plant's horizon
// sees the plant's view from above.
inline constexpr float kTopViewElevation = 60;

// The share of the screen below which a plant is drawn as its card rather
// than its lightest mesh: its bounds about 50 pixels across at 800 x 600,
// where a 64-pixel tile still has more detail than the screen shows.
inline constexpr float kImpostorCoverage = 0.004f;

// The unit direction, in the plant's own frame, from the plant towards the
// camera of view `view`.
std::array<float, 3> ImpostorViewDirection(std::int32_t view);

// The view that shows a plant best from `toCamera`, a direction in the
// plant's own frame from the plant towards the camera (any length but 0).
std::int32_t NearestImpostorView(const std::array<float, 3>& toCamera);

// The tile of view `view` in the atlas: its lower-left corner in pixels
// (GL's window coordinates, y up), and as texture coordinates (s, t) its
// lower-left and upper-right corners.
struct ImpostorTile {
  std::int32_t x = 0, y = 0;
  std::array<float, 2> low{}, high{};
};
ImpostorTile ImpostorTileOf(std::int32_t view);

// Readies a baked atlas (RGBA rows, `width` x `height`) for filtering: a
// texel the plant covers becomes opaque, and one it leaves clear takes the
// colour of the covered texels next to it (spread a few texels out), so
// that neither filtering nor the smaller copies darken the plant's edges
// with the clear colour.
void PrepareCardAtlas(std::span<std::uint8_t> rgba, std::int32_t width, std::int32_t height);

// The alpha a card's texel must exceed to be drawn. Below a half, so that
// the smaller copies of sparse foliage (where a few covered texels average
// with clear ones) keep about the area the plant covers.
inline constexpr float kCardAlphaCutoff = 0.3f;
