// Small double-precision vector arithmetic for the model preview's scene.

#ifndef VANTEXER_SCENE_VEC3D_H_
#define VANTEXER_SCENE_VEC3D_H_

#include <cmath>

namespace vantexer {

struct Vec3d {
  double x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3d&, const Vec3d&) = default;
};

constexpr Vec3d operator+(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3d operator*(const Vec3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3d Cross(const Vec3d& a, const Vec3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec3d& a) { return std::sqrt(Dot(a, a)); }
// `a` scaled to length 1; a zero vector stays zero.
inline Vec3d Normalized(const Vec3d& a) {
  const double length = Length(a);
  return length > 0 ? a * (1 / length) : Vec3d{};
}

// An axis-aligned box; empty until the first point is added.
struct Box3d {
  Vec3d min, max;
  bool valid = false;

  void Include(const Vec3d& p) {
    if (!valid) {
      min = max = p;
      valid = true;
      return;
    }
    min = {std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
    max = {std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
  }
  Vec3d Centre() const { return (min + max) * 0.5; }
};

}  // namespace vantexer

#endif  // VANTEXER_SCENE_VEC3D_H_
