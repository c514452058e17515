#include "scene/projection_arrow.h"

#include <cmath>

#include "mapping/kvVantex.h"

namespace vantexer {

Vec3d ProjectionDirection(double axis_x, double axis_y, double axis_z, double angle_deg) {
  // The same rotation the mapping uses: its row 2 is the raw direction whose rotated z' is 1,
  // the side the projection is seen from.
  TkvVantexer mapper;
  mapper.Reset();
  mapper.SetRotation(axis_x, axis_y, axis_z, angle_deg);
  return Vec3d{mapper.Matrix[2][0], mapper.Matrix[2][1], mapper.Matrix[2][2]} * -1.0;
}

std::vector<Vec3d> ArrowSegments(const Vec3d& direction, const Box3d& box) {
  if (!box.valid) return {};
  const Vec3d d = Normalized(direction);
  if (Length(d) == 0) return {};
  const double half = std::fmax(Length(box.max - box.min) / 2, 0.5);
  const double reach = 1.6 * half;
  const Vec3d centre = box.Centre();
  const Vec3d tail = centre - d * reach;
  const Vec3d tip = centre + d * reach;
  // Two directions across the shaft for the head.
  const Vec3d helper = std::fabs(d.y) < 0.9 ? Vec3d{0, 1, 0} : Vec3d{1, 0, 0};
  const Vec3d a = Normalized(Cross(d, helper));
  const Vec3d b = Cross(d, a);
  const double head = 0.15 * reach;
  std::vector<Vec3d> segments{tail, tip};
  for (const Vec3d& side : {a, a * -1.0, b, b * -1.0}) {
    segments.push_back(tip);
    segments.push_back(tip - d * head + side * (head * 0.4));
  }
  return segments;
}

}  // namespace vantexer
