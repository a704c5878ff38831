// Wind: what each vertex of a plant carries from the skeleton it was grown
// on (the point its branch bends about, how far the trunk's bend and its
// branch's sway move it, its branch's phase, how much it flutters), and the
// one formula that turns that, the garden's wind and a time into the
// vertex's displacement. docs/WIND.md says the same for engines and
// shaders, with the constants below.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "garden/garden.h"
#include "export/scene.h"

// Constants of the formula (docs/WIND.md).
inline constexpr float kWindBend = 0.08f;        // lean of a plant's top at strength 1, as a share of its height
inline constexpr float kWindSway = 0.06f;        // a branch's sway at strength 1, per unit from its pivot
inline constexpr std::int32_t kWindSwayDepth = 3;  // branches this deep and deeper sway fully
inline constexpr float kWindFlutter = 0.012f;    // a leaf's flutter at strength 1, as a share of its plant's height
inline constexpr float kWindWaveSpeed = 6;       // units per second a gust travels across the garden
inline constexpr float kWindRiseSeconds = 2;     // the wind rises from still over this long
inline constexpr float kWindBranchHz = 1.3f;     // a branch's tossing
inline constexpr float kWindLeafHz = 4.1f;       // a leaf's flutter

// What the skeleton says about the part of a plant a primitive belongs to.
struct WindSource {
  std::array<float, 3> pivot{0, 0, 0};  // the part's origin in the plant's frame: where its branch bends
  std::int32_t depth = 0;               // matrices pushed between the plant's frame and the part's
  float plantHeight = 0;                // the plant's top at level 0 (its highest vertex); 0: it never sways
};

// Weights of a vertex at `position` (the plant's frame) of a part from
// `source`, drawn with a cut-out material or not (`leaf`): the trunk bend's
// reach, the branch sway's reach (both in the plant's units), the branch's
// phase in [0, 1) and the flutter's reach.
std::array<float, 4> WindWeights(const std::array<float, 3>& position, const WindSource& source, bool leaf);

// Where a plant stands in the garden (PlantMesh's translation and rotation).
struct WindPlace {
  std::array<float, 3> translation{0, 0, 0};
  float rotation = 0;  // degrees about +y
};

// The displacement of a vertex at `time` seconds, in the plant's frame (its
// scale applies to it as to the vertex).
std::array<float, 3> WindDisplacement(const GardenWind& wind, float time, const WindPlace& place,
                                      const std::array<float, 3>& position, const std::array<float, 4>& weights);

// The most any time moves a vertex with `weights`: the bound docs/WIND.md
// derives.
float WindMaxDisplacement(const GardenWind& wind, const std::array<float, 4>& weights);

// The positions of `part` (which carries wind data) at `time`. A still
// moment (strength 0, or time 0 and before) gives the part's positions
// unchanged, byte for byte.
std::vector<std::array<float, 3>> WindPositions(const MeshPart& part, const GardenWind& wind, float time,
                                                const WindPlace& place);

// The scene (built with SceneRequest::wind) at `time`: every plant with
// meshes of its own at each of the scene's levels, moved by the wind, and
// no wind data. Plants that share a shape sway each as it stands, so they
// share nothing here.
GardenScene SceneAtMoment(const GardenScene& scene, const GardenWind& wind, float time);

// The same, handed to `piece` a few plants at a time, in the scene's
// order, each piece holding whole plants and at most `vertices` vertices
// (a larger plant alone): a picture of a forest at a moment is drawn
// without holding every plant moved at once.
void ForEachMomentPiece(const GardenScene& scene, const GardenWind& wind, float time, std::size_t vertices,
                        const std::function<void(const GardenScene&)>& piece);

// A looping animation for viewers that play glTF animations and run no
// shader of ours (garden_export --wind-loop): each plant turns about its
// foot, towards the wind, by the angle its top leans (kWindBend times the
// formula's lean, the wind fully risen), with the gusts' frequencies
// rounded to whole cycles per loop so that the end meets the start. The
// branches' toss and the leaves' flutter are left to the shader.
inline constexpr float kWindLoopKeysPerSecond = 8;
inline constexpr float kMinWindLoopSeconds = 0.5f;
inline constexpr float kMaxWindLoopSeconds = 60;
struct WindLoop {
  std::vector<float> times;                     // 0 .. seconds, evenly; the last key repeats the first
  std::vector<std::array<float, 4>> rotations;  // the plant's turn at each key, a quaternion (x, y, z, w)
};
WindLoop WindLeanLoop(const GardenWind& wind, float seconds, const WindPlace& place);
