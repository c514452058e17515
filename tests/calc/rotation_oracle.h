#ifndef VANTEXER_TESTS_CALC_ROTATION_ORACLE_H_
#define VANTEXER_TESTS_CALC_ROTATION_ORACLE_H_

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "calc/rotation_types.h"

namespace vantexer::calc::testing {

// Rotations composed the plain way, independent of the quaternion code: the
// column-vector matrices R_X, R_Y, R_Z multiplied in the order's letters, in
// double precision.
using Matrix3d = std::array<std::array<double, 3>, 3>;

inline Matrix3d Multiply(const Matrix3d& a, const Matrix3d& b) {
  Matrix3d c{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    }
  }
  return c;
}

// Right-handed rotation by `degrees` about axis 0 (X), 1 (Y) or 2 (Z).
inline Matrix3d ElementaryRotation(int axis, double degrees) {
  const double t = degrees * std::numbers::pi / 180;
  const double c = std::cos(t), s = std::sin(t);
  switch (axis) {
    case 0:
      return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    case 1:
      return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    default:
      return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
  }
}

// The axes of each order's three factors, first to last: "PYR" is X Y Z.
inline std::array<int, 3> OrderAxes(int order) {
  static constexpr std::array<std::array<int, 3>, 6> kAxes = {
      {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
  return kAxes[static_cast<std::size_t>(order)];
}

// R = R_A(a) * R_B(b) * R_C(c) for the order's letters A, B, C, where the
// angle of each factor is the pitch, yaw or roll of its axis.
inline Matrix3d ComposeColumnMatrix(double pitch, double yaw, double roll, int order) {
  const std::array<double, 3> angles = {pitch, yaw, roll};
  Matrix3d r = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int axis : OrderAxes(order)) {
    r = Multiply(r, ElementaryRotation(axis, angles[static_cast<std::size_t>(axis)]));
  }
  return r;
}

// The same rotation as the calculator's float matrix for row vectors: the
// transpose of R, rounded to floats.
inline Matrix4 ComposeRowMatrix(double pitch, double yaw, double roll, int order) {
  const Matrix3d r = ComposeColumnMatrix(pitch, yaw, roll, order);
  Matrix4 m = kIdentityMatrix;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) m[i][j] = static_cast<float>(r[j][i]);
  }
  return m;
}

// The difference of two angles in degrees, wrapped into (-180, 180].
inline double WrappedDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace vantexer::calc::testing

#endif  // VANTEXER_TESTS_CALC_ROTATION_ORACLE_H_
