// The areas a scatter fills (ScatterArea, app/garden.h) as geometry on the
// ground plane (x, z): their size and bounds, the check that a polygon is
// simple, and a sampler that maps three uniform numbers to a uniformly
// distributed point inside an area. Pure geometry in double precision,
// without a random source of its own.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "garden/garden.h"

using GroundPoint = std::array<double, 2>;  // (x, z)

// Square units the area covers.
double AreaSize(const ScatterArea& area);

// The smallest box holding the area: {min x, min z, max x, max z}.
std::array<double, 4> AreaBounds(const ScatterArea& area);

// The corners of a rectangle in garden space, in order.
std::array<GroundPoint, 4> RectangleCorners(const ScatterRectangle& rectangle);

// The other shape of an area, for an editor that switches between them: a
// rectangle as the polygon of its four corners (the same ground), and the
// rectangle that holds an area, unturned (AreaBounds).
ScatterPolygon PolygonOf(const ScatterRectangle& rectangle);
ScatterRectangle RectangleAround(const ScatterArea& area);

// Empty when the polygon's edges neither cross nor touch (besides
// neighbours sharing their corner) and it encloses some area; otherwise why
// not ("edge 1-2 crosses edge 3-0"). Points are named by their index; edge
// i-j runs from point i to point j.
std::string CheckPolygon(const std::vector<std::array<float, 2>>& points);

// Maps (u, v, w), each in [0, 1), to a point inside the area, uniformly:
// a rectangle in its own frame, turned and moved; a polygon cut into
// triangles once, one picked by its share of the area (w), a point in it
// (u, v). The area must be sound (ValidateScatter).
class AreaSampler {
 public:
  explicit AreaSampler(const ScatterArea& area);
  GroundPoint Point(double u, double v, double w) const;

 private:
  ScatterArea area_;
  double cos_ = 1, sin_ = 0;  // the rectangle's turn
  std::vector<std::array<GroundPoint, 3>> triangles_;
  std::vector<double> cumulative_;  // areas of triangles_ [0, i]
};
