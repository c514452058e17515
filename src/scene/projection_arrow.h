// The arrow the model preview draws for the current mapping: the direction the projection looks
// along, through the middle of the model.

#ifndef VANTEXER_SCENE_PROJECTION_ARROW_H_
#define VANTEXER_SCENE_PROJECTION_ARROW_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/geometry.h"
#include "model/model.h"

namespace vantexer {

// The direction, in the model's raw coordinates, in which a projection with this axis and angle
// looks at the model: the axis whose rotated coordinate the projection drops (z'), pointing
// from the viewer into the model. Front gives (0, 0, -1): it looks at the face that faces +Z.
Vec3 ProjectionDirection(double axis_x, double axis_y, double axis_z, double angle_deg);

// Line segments (pairs of points) of an arrow along `direction` through the middle of `box`,
// reaching 1.3 times the box's half diagonal out on either side (a box without size counts as
// one unit wide), with a four-line head at its tip a quarter of that long. Empty for an empty box.
std::vector<Vec3> ArrowSegments(const Vec3& direction, const Box3& box);

// How the worked faces sit in the world: the distinct turns (the linear parts of the transforms
// that place them, a proto face once per instance) and their world bounds.
struct ArrowFrames {
  static constexpr std::size_t kMaxTurns = 4;
  std::vector<Matrix4> turns;  // at most kMaxTurns, in the order first met
  std::size_t distinct = 0;    // how many distinct turns there are in all
  Box3 bounds;
};

// The frames of the drawn faces for which `worked(face)` holds (face: index into Model::faces).
ArrowFrames WorkedFaceFrames(const Model& model, const std::function<bool(std::uint32_t)>& worked);

// The arrows of a projection that looks along raw `direction`, as the worked faces are drawn: the
// direction turned by each of `frames.turns` (turns that give the same direction draw one arrow),
// each through the middle of `frames.bounds`. Empty when no face is worked.
std::vector<Vec3> WorldArrowSegments(const Vec3& direction, const ArrowFrames& frames);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_PROJECTION_ARROW_H_
