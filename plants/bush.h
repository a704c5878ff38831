// The bush generator: three-way branching from a point just below the
// ground, with a leafy crown at every tip and no trunk. Its shape
// parameters (BushShapeTable) open the forks, the crowns and the leaves;
// their defaults grow the bush call for call as it always grew.
#pragma once

#include <cstdint>

#include "plants/scheme.h"
#include "plants/shape.h"
#include "render/gl.h"

// Compiles Ramo, Foglie and Chioma, makes the discarded draw, then compiles
// the plant list and stores its id in Bush.
void BushAdvancedFractal3D(GLuint& Bush, TLVRProcedure MdlLeaf, TLVRProcedure MatTree, TLVRProcedure MatLeaf,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize);

// The same bush in the shape `Shape`.
void BushAdvancedFractal3D(GLuint& Bush, const PlantCallbacks& Callbacks, const PlantShape& Shape,
                           std::int32_t Quality, std::int32_t NumLevel, float TSize);

ShapeTable BushShapeTable();

// Triangles the bush draws, when its leaf model draws `LeafTriangles`.
double BushTriangles(const PlantShape& Shape, std::int32_t Quality, std::int32_t NumLevel, double LeafTriangles);
