#include "report/face_flags.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace vantexer {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double SquaredDistance(const Vec3& a, const Vec3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return dx * dx + dy * dy + dz * dz;
}

double SquaredDistance(const UV& a, const UV& b) {
  const double du = b.u - a.u, dv = b.v - a.v;
  return du * du + dv * dv;
}

template <typename Point>
double LongestEdgeSquaredOf(std::span<const Point> polygon) {
  double longest = 0;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double d = SquaredDistance(polygon[i], polygon[i + 1 == n ? 0 : i + 1]);
    // Written so that a NaN edge is kept: a polygon with one is never taken as small.
    if (!(d <= longest)) longest = d;
  }
  return longest;
}

// The stretch of one triangle, or -1 when it is degenerate in space.
double TriangleStretch(const Vec3& p0, const Vec3& p1, const Vec3& p2, const UV& t0, const UV& t1,
                       const UV& t2) {
  const Vec3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  const Vec3 e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
  const Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
  const double twice_area = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  const double longest =
      std::max({SquaredDistance(p0, p1), SquaredDistance(p1, p2), SquaredDistance(p2, p0)});
  if (IsDegenerateArea(twice_area / 2, longest)) return -1;

  // The triangle in its own plane: p0 at the origin, p1 at (a, 0) on the x axis, p2 at (b, c)
  // with c > 0. The map J from that plane to uv takes the two edge vectors to the two uv edges:
  // J [a b; 0 c] = [d1 d2], so J's first column is d1 / a and its second (d2 - b / a d1) / c.
  const double a = std::sqrt(SquaredDistance(p0, p1));
  const double b = (e1.x * e2.x + e1.y * e2.y + e1.z * e2.z) / a;
  const double c = twice_area / a;
  const double d1u = t1.u - t0.u, d1v = t1.v - t0.v;
  const double d2u = t2.u - t0.u, d2v = t2.v - t0.v;
  const double j11 = d1u / a, j21 = d1v / a;
  const double j12 = (d2u - b / a * d1u) / c, j22 = (d2v - b / a * d1v) / c;

  // With s1 >= s2 the singular values, s1^2 + s2^2 is the sum of the squared entries and
  // s1 s2 = |det J|; so r = s1 / s2 solves r + 1 / r = q, q = sum / |det|.
  const double sum = j11 * j11 + j12 * j12 + j21 * j21 + j22 * j22;
  const double det = std::fabs(j11 * j22 - j12 * j21);
  if (!(det > 0)) return kInfinity;
  const double q = sum / det;
  return (q + std::sqrt(std::max(0.0, q * q - 4))) / 2;
}

}  // namespace

double LongestEdgeSquared(std::span<const UV> polygon) { return LongestEdgeSquaredOf(polygon); }

double ShoelaceArea(std::span<const UV> polygon) {
  double twice = 0;
  const std::size_t n = polygon.size();
  if (n == 0) return 0;
  // Taken about the first vertex, which leaves the sum unchanged and keeps uv far from 0 (u up
  // to 12 in real files) from cancelling digits away.
  const UV& o = polygon[0];
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double au = polygon[i].u - o.u, av = polygon[i].v - o.v;
    const double bu = polygon[i + 1].u - o.u, bv = polygon[i + 1].v - o.v;
    twice += au * bv - bu * av;
  }
  return twice / 2;
}

bool IsZeroUVArea(double signed_area, double longest_edge_squared) {
  return !(std::fabs(signed_area) > kZeroUVAreaFactor * longest_edge_squared);
}

double FaceStretch(std::span<const Vec3> positions, std::span<const UV> uvs) {
  double stretch = 0;
  for (std::size_t i = 1; i + 1 < positions.size(); ++i) {
    const double s =
        TriangleStretch(positions[0], positions[i], positions[i + 1], uvs[0], uvs[i], uvs[i + 1]);
    if (!(s <= stretch)) stretch = s;
  }
  return stretch;
}

FaceFlags UVFlags(std::span<const Vec3> positions, std::span<const UV> uvs) {
  const double area = ShoelaceArea(uvs);
  if (IsZeroUVArea(area, LongestEdgeSquared(uvs))) return kFaceZeroArea;
  FaceFlags flags = 0;
  if (area > 0) flags |= kFaceMirrored;
  if (FaceStretch(positions, uvs) > kStretchLimit) flags |= kFaceStretched;
  return flags;
}

FaceFlags ClassifyFace(std::span<const Vec3> positions, std::span<const UV> uvs) {
  if (IsDegenerateFace(positions)) return kFaceDegenerate;
  if (uvs.empty()) return kFaceNoUV;
  return UVFlags(positions, uvs);
}

}  // namespace vantexer
