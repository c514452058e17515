#include "scene/triangulate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace vantexer {
namespace {

struct Vec2d {
  double x = 0, y = 0;
};

// Twice the signed area of the triangle a b c: positive when it runs counter-clockwise.
double Turn(const Vec2d& a, const Vec2d& b, const Vec2d& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// A turn this small against the lengths of its two edges is a straight corner: 1e-12 is far
// above the rounding of coordinates near 1 (about 1e-16) and far below any drawn angle.
constexpr double kStraightTurn = 1e-12;

bool IsStraight(double turn, const Vec2d& a, const Vec2d& b, const Vec2d& c) {
  const double ab = std::hypot(b.x - a.x, b.y - a.y);
  const double bc = std::hypot(c.x - b.x, c.y - b.y);
  return std::fabs(turn) <= kStraightTurn * ab * bc;
}

// Inside or on the border of the counter-clockwise triangle a b c.
bool InTriangle(const Vec2d& p, const Vec2d& a, const Vec2d& b, const Vec2d& c) {
  return Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0;
}

std::vector<Triangle3> Fan(std::size_t count) {
  std::vector<Triangle3> triangles;
  for (std::size_t i = 1; i + 1 < count; ++i) {
    triangles.push_back({0, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1)});
  }
  return triangles;
}

}  // namespace

std::vector<Triangle3> TriangulatePolygon(std::span<const Vec3> corners) {
  const std::size_t count = corners.size();
  if (count < 3) return {};
  if (count == 3) return {{0, 1, 2}};

  // The corners relative to the first one, so that the plane's coordinates keep their digits
  // for a polygon far from the origin.
  const Vec3 origin = corners[0];
  double longest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    longest = std::max(longest, Length(corners[(i + 1) % count] - corners[i]));
  }
  const Vec3 normal = NewellNormal(corners);
  // Twice the area against the square of the longest edge: below 1e-12 the polygon is a sliver
  // that no triangulation can show.
  if (!(Length(normal) > 1e-12 * longest * longest)) return Fan(count);

  // A right-handed frame (u, v, n): counter-clockwise about n is counter-clockwise in (u, v).
  const Vec3 n = Normalized(normal);
  const Vec3 helper = std::fabs(n.x) <= std::fabs(n.y) && std::fabs(n.x) <= std::fabs(n.z)
                           ? Vec3{1, 0, 0}
                           : (std::fabs(n.y) <= std::fabs(n.z) ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
  const Vec3 u = Normalized(Cross(helper, n));
  const Vec3 v = Cross(n, u);
  std::vector<Vec2d> p(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Vec3 d = corners[i] - origin;
    p[i] = {Dot(d, u), Dot(d, v)};
  }

  std::vector<std::size_t> prev(count), next(count);
  for (std::size_t i = 0; i < count; ++i) {
    prev[i] = (i + count - 1) % count;
    next[i] = (i + 1) % count;
  }
  const auto remove = [&](std::size_t i) {
    next[prev[i]] = next[i];
    prev[next[i]] = prev[i];
  };
  const auto triangle = [](std::size_t a, std::size_t b, std::size_t c) {
    return Triangle3{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                     static_cast<std::uint32_t>(c)};
  };

  std::vector<Triangle3> triangles;
  triangles.reserve(count - 2);
  std::size_t remaining = count;
  std::size_t start = 0;
  while (remaining > 3) {
    std::size_t clipped = count;  // none yet
    bool emit = true;
    std::size_t i = start;
    for (std::size_t step = 0; step < remaining; ++step, i = next[i]) {
      const std::size_t a = prev[i], c = next[i];
      const double turn = Turn(p[a], p[i], p[c]);
      if (IsStraight(turn, p[a], p[i], p[c])) {
        clipped = i;
        emit = false;
        break;
      }
      if (turn < 0) continue;  // a reflex corner is never an ear
      bool ear = true;
      // Only a reflex corner can reach into the ear of a simple polygon.
      for (std::size_t j = next[c]; j != a; j = next[j]) {
        if (Turn(p[prev[j]], p[j], p[next[j]]) < 0 && InTriangle(p[j], p[a], p[i], p[c])) {
          ear = false;
          break;
        }
      }
      if (ear) {
        clipped = i;
        break;
      }
    }
    if (clipped == count) {
      // No ear: the polygon crosses itself (or rounding hides the ear). Clip the corner that
      // turns most to the left, which keeps the run going and the winding right.
      double best = -std::numeric_limits<double>::infinity();
      std::size_t j = start;
      for (std::size_t step = 0; step < remaining; ++step, j = next[j]) {
        const double turn = Turn(p[prev[j]], p[j], p[next[j]]);
        if (turn > best) {
          best = turn;
          clipped = j;
        }
      }
    }
    if (emit) triangles.push_back(triangle(prev[clipped], clipped, next[clipped]));
    start = next[clipped];
    remove(clipped);
    --remaining;
  }
  const std::size_t a = prev[start], c = next[start];
  const double turn = Turn(p[a], p[start], p[c]);
  if (!IsStraight(turn, p[a], p[start], p[c])) triangles.push_back(triangle(a, start, c));
  return triangles;
}

}  // namespace vantexer
