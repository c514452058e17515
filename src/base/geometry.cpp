#include "base/geometry.h"

#include <cstddef>

namespace vantexer {

Vec3 NewellNormal(std::span<const Vec3> corners) {
  Vec3 n;
  const std::size_t count = corners.size();
  if (count < 3) return n;
  for (std::size_t i = 0; i < count; ++i) {
    const Vec3 c = Cross(corners[i], corners[i + 1 == count ? 0 : i + 1]);
    n = n + c;
  }
  return n;
}

double NewellArea(std::span<const Vec3> polygon) {
  double nx = 0, ny = 0, nz = 0;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& p = polygon[i];
    const Vec3& q = polygon[i + 1 == n ? 0 : i + 1];
    nx += (p.y - q.y) * (p.z + q.z);
    ny += (p.z - q.z) * (p.x + q.x);
    nz += (p.x - q.x) * (p.y + q.y);
  }
  return std::sqrt(nx * nx + ny * ny + nz * nz) / 2;
}

double LongestEdgeSquared(std::span<const Vec3> polygon) {
  double longest = 0;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 d = polygon[i + 1 == n ? 0 : i + 1] - polygon[i];
    const double squared = Dot(d, d);
    // Written so that a NaN edge is kept: a polygon with one is never taken as small.
    if (!(squared <= longest)) longest = squared;
  }
  return longest;
}

bool IsDegenerateArea(double area, double longest_edge_squared) {
  // Negated so that NaN and an overflowed (infinite) size both count as no area.
  return !(area > kDegenerateAreaFactor * longest_edge_squared);
}

bool IsDegenerateFace(std::span<const Vec3> corners) {
  return IsDegenerateArea(NewellArea(corners), LongestEdgeSquared(corners));
}

}  // namespace vantexer
