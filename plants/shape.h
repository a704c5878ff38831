// The shape of a plant as numbers: every constant a generator's form
// depends on, opened as a named parameter with a range and a default.
//
// PlantShape holds them all, flat; each generator reads the fields it uses
// and lists them, with their defaults, in its parameter table (a span of
// ShapeParameter rows, one table per generator). A table's defaults are
// the generator's own constants, so DefaultShape(table) grows a plant call
// for call as the generator always has, and a parameter that changes the
// number of random draws (a child count, a depth) does so only away from
// its default.
//
// Parameters go by their group and name ("branches.tilt"); a row says in
// one line what the number shapes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct PlantShape {
  // The trunk: the lowest segment of the main branch system.
  float trunkHeight = 1;
  float trunkRadius = 0.06f;
  float trunkFlare = 1;  // times the trunk mesh's own widening towards its foot

  // Branching: every fork of a branched plant.
  float branchCount = 3;  // children per fork (whole)
  float branchTurnSpread = 40;  // random extra heading of a child, degrees
  float branchTilt = 30;        // lean of a child from its parent's axis, degrees
  float branchTiltSpread = 20;  // random extra lean, degrees
  float branchTwist = 180;      // random turn of a fork about its axis, degrees
  float branchRatio = 0.7f;     // a child's size against its parent's
  float branchLength = 1;       // length of a segment
  float branchRadius = 0.06f;   // radius of a segment at its top
  float branchTaper = 1;        // times the segment mesh's own widening towards its base

  // Branch systems stacked on the trunk, the k-th (from 0) at k · step of
  // the trunk's height, turned k · turn and scaled 1 − k · shrink.
  float systemCount = 1;  // (whole)
  float systemStep = 1;
  float systemTurn = 45;
  float systemShrink = 0.25f;

  // The leafy tip of a branch: a segment dressed with pairs of leaf
  // clusters climbing it.
  float crownPairs = 4;      // pairs of clusters per tip (whole)
  float crownStep = 0.333f;  // climb between pairs, as a share of the segment
  float crownTurn = 90;      // turn between pairs, degrees

  // One leaf cluster (the kind's leaf model).
  float leafSize = 1;   // its scale
  float leafDroop = 0;  // degrees added to the angle it is tipped over by

  // Roots (the mangrove's): a four-way downward recursion.
  float rootCount = 4;    // roots per fork (whole)
  float rootAngle = 15;   // their lean, degrees
  float rootLevels = 3;   // their depth (whole)
  float rootSpread = 1.2f;  // their scale

  // Stems: the palm's and the cane's stalk, the dracaena's upper stems.
  float stemLength = 1;
  float stemRadius = 0.06f;
  float stemRatio = 0.7f;       // a segment's size (the cane: thickness) against the one below
  float stemShortening = 1;     // the cane: a segment's length against the one below
  float stemBend = 15;          // lean of each segment, degrees
  float stemBendSpread = 20;    // random extra lean, degrees
  float stemTwist = 180;        // random turn of each segment, degrees

  // The palm's crown.
  float frondRings = 5;  // rings of four long leaves (whole)

  // Grass: a patch of tufts.
  float tuftHeight = 1;   // blade height
  float tuftWidth = 1;    // blade width, against the height's own
  float patchSpread = 2;  // how far the tufts spread
  float patchDepth = 4;   // generations of the patch's recursion (whole)
  float patchFewest = 3;  // children of a generation, at least, less one (whole)
  float patchMore = 3;    // random extra children, exclusive bound (whole)

  // Not a parameter: the share of leaf clusters a season leaves on the
  // plant (1: all of them).
  float leafDensity = 1;
};

// Triangles a generator's components draw at `Quality`, for estimates
// made without growing: a tube (ten bands of Quality columns) and a joint
// sphere alike.
inline double TubeTriangles(std::int32_t Quality) { return 20.0 * Quality; }

// One parameter of a generator's table.
struct ShapeParameter {
  const char* group;  // "branches"
  const char* name;   // "tilt"
  const char* doc;    // what it shapes, one line
  float low;
  float high;
  float standard;     // the default: the generator's own constant
  bool whole;         // only whole numbers
  float PlantShape::*field;
};

using ShapeTable = std::span<const ShapeParameter>;

// The shape a table's defaults give (fields outside the table keep
// PlantShape's own).
PlantShape DefaultShape(ShapeTable table);

// "branches.tilt".
std::string ParameterPath(const ShapeParameter& p);

// The row of `table` named "group.name", or nullptr.
const ShapeParameter* FindParameter(ShapeTable table, std::string_view path);

// Empty when `value` suits `p` (finite, in range, whole where it must be);
// otherwise why not ("120 is above 90").
std::string CheckParameterValue(const ShapeParameter& p, float value);

// Whether the leaf cluster numbered `index` of a crown stays at leaf
// density `density`: all at 1, none at 0, and between, an even share of
// the indexes spread over the crown.
bool KeepsLeaf(std::int32_t index, float density);
