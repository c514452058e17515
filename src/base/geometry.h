// The geometry every layer speaks: a double-precision vector, an axis-aligned box, and the
// polygon measures (Newell's normal and area, the longest edge, the degenerate-face rule) that the
// report, the projections and the preview all take from here.
#ifndef VANTEXER_BASE_GEOMETRY_H_
#define VANTEXER_BASE_GEOMETRY_H_

#include <cmath>
#include <span>

namespace vantexer {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
// `a` scaled to length 1; a zero vector stays zero.
inline Vec3 Normalized(const Vec3& a) {
  const double length = Length(a);
  return length > 0 ? a * (1 / length) : Vec3{};
}

// An axis-aligned box; empty until the first point is included.
struct Box3 {
  Vec3 min, max;
  bool valid = false;

  void Include(const Vec3& p) {
    if (!valid) {
      min = max = p;
      valid = true;
      return;
    }
    min = {std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
    max = {std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
  }
  Vec3 Centre() const { return (min + max) * 0.5; }
};

// The Newell normal of the polygon through `corners` in order, the sum of p_i x p_(i+1) with the
// closing edge: perpendicular to the polygon's best-fitting plane, pointing where it turns
// counter-clockwise, twice its area long. Zero for fewer than three corners.
Vec3 NewellNormal(std::span<const Vec3> corners);

// A face (or fan triangle) whose area is at most this times its longest edge squared has no area.
inline constexpr double kDegenerateAreaFactor = 1e-12;

// The area of a polygon in space by Newell's method, summed as differences of neighbouring
// corners (which keeps its digits for polygons far from the origin).
double NewellArea(std::span<const Vec3> polygon);
// The longest edge, the closing edge included, squared. A NaN edge is kept.
double LongestEdgeSquared(std::span<const Vec3> polygon);
// True iff area <= kDegenerateAreaFactor * longest_edge_squared, or either is not a number (a
// polygon whose size overflows has no area to speak of).
bool IsDegenerateArea(double area, double longest_edge_squared);
// A polygon without area, by NewellArea and LongestEdgeSquared.
bool IsDegenerateFace(std::span<const Vec3> corners);

}  // namespace vantexer

#endif  // VANTEXER_BASE_GEOMETRY_H_
