// The arrow the model preview draws for the current mapping: the direction the projection looks
// along, through the middle of the model.

#ifndef VANTEXER_SCENE_PROJECTION_ARROW_H_
#define VANTEXER_SCENE_PROJECTION_ARROW_H_

#include <vector>

#include "base/geometry.h"

namespace vantexer {

// The direction, in the model's raw coordinates, in which a projection with this axis and angle
// looks at the model: the axis whose rotated coordinate the projection drops (z'), pointing
// from the viewer into the model. Front gives (0, 0, -1): it looks at the face that faces +Z.
Vec3 ProjectionDirection(double axis_x, double axis_y, double axis_z, double angle_deg);

// Line segments (pairs of points) of an arrow along `direction` through the middle of `box`,
// reaching 1.6 times the box's half diagonal out on either side, with a four-line head at its
// tip. Empty for an empty box.
std::vector<Vec3> ArrowSegments(const Vec3& direction, const Box3& box);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_PROJECTION_ARROW_H_
