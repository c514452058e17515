// Polygons of a model split into triangles for drawing.

#ifndef VANTEXER_SCENE_TRIANGULATE_H_
#define VANTEXER_SCENE_TRIANGULATE_H_

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/geometry.h"

namespace vantexer {

using Triangle3 = std::array<std::uint32_t, 3>;


// Splits the polygon through `corners` (in order, at least 3) into corners.size() - 2 triangles
// or fewer, as indices into `corners`, each running the same way round as the polygon. A simple
// polygon, convex or not, is covered exactly: no triangle leaves it and none overlaps another.
// The work happens in the plane of the Newell normal by ear clipping; corners on a straight
// line between their neighbours are dropped (their triangles would have no area). A polygon
// without area (all corners on a line, or twisted so that its normal vanishes) gives the fan
// from corner 0, which has no area either. A self-crossing polygon still gives triangles, though
// they cannot match a shape that has no inside.
std::vector<Triangle3> TriangulatePolygon(std::span<const Vec3> corners);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_TRIANGULATE_H_
