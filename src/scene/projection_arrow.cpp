#include "scene/projection_arrow.h"

#include <cmath>

#include "mapping/kvVantex.h"

namespace vantexer {

Vec3 ProjectionDirection(double axis_x, double axis_y, double axis_z, double angle_deg) {
  // The same rotation the mapping uses: its row 2 is the raw direction whose rotated z' is 1,
  // the side the projection is seen from.
  TkvVantexer mapper;
  mapper.Reset();
  mapper.SetRotation(axis_x, axis_y, axis_z, angle_deg);
  return Vec3{mapper.Matrix[2][0], mapper.Matrix[2][1], mapper.Matrix[2][2]} * -1.0;
}

std::vector<Vec3> ArrowSegments(const Vec3& direction, const Box3& box) {
  if (!box.valid) return {};
  const Vec3 d = Normalized(direction);
  if (Length(d) == 0) return {};
  const double half = std::fmax(Length(box.max - box.min) / 2, 0.5);
  const double reach = 1.6 * half;
  const Vec3 centre = box.Centre();
  const Vec3 tail = centre - d * reach;
  const Vec3 tip = centre + d * reach;
  // Two directions across the shaft for the head.
  const Vec3 helper = std::fabs(d.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  const Vec3 a = Normalized(Cross(d, helper));
  const Vec3 b = Cross(d, a);
  const double head = 0.15 * reach;
  std::vector<Vec3> segments{tail, tip};
  for (const Vec3& side : {a, a * -1.0, b, b * -1.0}) {
    segments.push_back(tip);
    segments.push_back(tip - d * head + side * (head * 0.4));
  }
  return segments;
}

}  // namespace vantexer
