// Root generator: a display list of a root system that spreads from one
// point downward, four roots splitting into four at every level. The
// mangrove's shape (its roots group) may give it another count.
#pragma once

#include <cstdint>

#include "plants/scheme.h"
#include "render/gl.h"

// Compiles the root segment list and the root list; stores the root list's
// id in `Radix`. `Angle` is the base tilt of every root in degrees (a random
// 0..20 is added), `NumLevel` the depth at which the roots end (a negative
// depth ends at once, like 0).
void RadixAdvancedFractal3D(GLuint& Radix, TLVRProcedure MatTree, std::int32_t Angle,
                            std::int32_t Quality, std::int32_t NumLevel, float TSize);

// The same with `Count` roots per fork (4: the headings 110°, 225°, 290°,
// 365°; other counts spread evenly from 110°) and the base tilt `Angle`
// in any degrees.
void RadixAdvancedFractal3D(GLuint& Radix, const PlantProcedure& MatTree, double Angle, std::int32_t Count,
                            std::int32_t Quality, std::int32_t NumLevel, float TSize);

// Root segments the root system draws: every node but the first.
double RadixSegments(std::int32_t Count, std::int32_t NumLevel);
