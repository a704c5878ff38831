// The tree generator (the fig): a trunk with a flared, jittered foot,
// three-way branching down to NumLevel with a leafy crown at every tip, and
// a second, smaller branch system (scale 0.75, turned 45°) on top of the
// trunk. Its shape parameters (TreeShapeTable) open every one of these
// numbers; their defaults grow the tree call for call as it always grew.
#pragma once

#include <cstdint>

#include "plants/scheme.h"
#include "plants/shape.h"
#include "render/gl.h"

// Compiles the component lists Ramo, Foglie, Chioma and Fusto, makes the
// discarded draw, then compiles the plant list and stores its id in Tree.
// Random draws: 20 · (Quality + 1) for the trunk, one discarded, then each
// of the two recursions: 13 per inner node and 1 per tip, depth first.
// Quality 1..253; NumLevel 0 or more (a negative depth is treated as 0).
void TreeAdvancedFractal3D(GLuint& Tree, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize);

// The same tree in the shape `Shape` (its table's rows; DefaultShape of
// the table is the tree above).
void TreeAdvancedFractal3D(GLuint& Tree, const PlantCallbacks& Callbacks, const PlantShape& Shape,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize);

ShapeTable TreeShapeTable();

// Triangles the tree draws at most, when its leaf model draws `LeafTriangles`.
double TreeTriangles(const PlantShape& Shape, std::int32_t Quality, std::int32_t NumLevel, double LeafTriangles);
