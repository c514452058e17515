#include "calc/untCalc1.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "calc/float_steps.h"

namespace vantexer::calc {

using internal::Held;
using internal::kDegreesToRadians;
using internal::kRadiansToDegrees;
using internal::Wide;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kFullTurn = 6.2831855f;

enum Axis : std::size_t { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };

// The two matrix elements whose arc tangent gives an outer angle.
struct OuterElements {
  float n = 0;
  float d = 0;
};

// One order's row of the decomposition table: the element that is the sine
// of the middle angle, the axes of the order's three factors, and the
// elements of the two outer angles (the middle axis's entry is unused).
struct Decomposition {
  float sine = 0;
  Axis first = kAxisX;
  Axis middle = kAxisY;
  Axis third = kAxisZ;
  std::array<OuterElements, 3> outer;
};

// Below this |cos| of the middle angle the outer elements are mostly rounding
// residue (about 3e-7 in a matrix of floats), and their arc tangents no
// longer fit together: near gimbal lock the first angle is taken from the
// third instead.
constexpr double kNearLock = 1e-3;
// An outer pair this small is residue alone: the orientation is in gimbal
// lock, where only the first and third angles together are fixed.
constexpr double kLockResidue = 1e-6;

// The first angle that, with `third`, reproduces the orientation: for
// R = R_A(a) R_B(b) R_C(c), R * R_C(-c) * e_B = R_A(a) * e_B, which is
// cos(a) e_B + sin(a) (e_A x e_B) whatever b is. R is the transpose of M.
double FirstAngleForThird(const Matrix4& M, const Decomposition& row, double third) {
  // sigma = +1 when A, B, C run X, Y, Z cyclically, so that e_A x e_B = e_C.
  const double sigma = (row.middle + 3 - row.first) % 3 == 1 ? 1.0 : -1.0;
  const auto r = [&M](std::size_t i, std::size_t j) { return Wide(M[j][i]); };
  const double c = std::cos(third), s = std::sin(third);
  const double u_b = c * r(row.middle, row.middle) + sigma * s * r(row.middle, row.first);
  const double u_c = c * r(row.third, row.middle) + sigma * s * r(row.third, row.first);
  const double a = std::atan2(sigma * u_c, u_b);
  return a <= -kPi ? a + 2 * kPi : a;
}

bool Decompose(const Matrix4& M, const Decomposition& row, float& X, float& Y, float& Z, float& X2,
               float& Y2, float& Z2) {
  const float v = std::isnan(row.sine) ? -1.0f : std::fmin(1.0f, std::fmax(-1.0f, row.sine));
  const float m1 = Held(std::atan2(Wide(v), std::sqrt(1.0 - Wide(v) * Wide(v))));
  const float m2 = Held(kPi - Wide(m1));
  // The float nearest pi/2 lies above it, so at v = +-1 k is about -4.4e-8
  // and never zero.
  const double k = std::cos(Wide(m1));

  std::array<float, 3> first{};
  std::array<float, 3> second{};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (axis == row.middle) {
      first[axis] = m1;
      second[axis] = m2;
    } else {
      const double n = Wide(row.outer[axis].n);
      const double d = Wide(row.outer[axis].d);
      first[axis] = Held(std::atan2(n / k, d / k));
      second[axis] = Held(std::atan2(n / -k, d / -k));
    }
  }
  std::array<float*, 3> chosen = {&X, &Y, &Z};
  std::array<float*, 3> other = {&X2, &Y2, &Z2};
  const float hint = Held(Wide(*chosen[row.middle]) * Wide(kDegreesToRadians));
  const float d1 = std::fabs(AngleDifference(hint, m1));
  const float d2 = std::fabs(AngleDifference(hint, m2));
  std::array<float, 3>& near = d1 > d2 ? second : first;
  std::array<float, 3>& far = d1 > d2 ? first : second;

  if (std::fabs(k) < kNearLock) {
    const OuterElements& t = row.outer[row.third];
    if (std::hypot(Wide(t.n), Wide(t.d)) < kLockResidue) {
      near[row.third] = 0;
      far[row.third] = Held(kPi);
    }
    near[row.first] = Held(FirstAngleForThird(M, row, Wide(near[row.third])));
    far[row.first] = Held(FirstAngleForThird(M, row, Wide(far[row.third])));
  }

  for (std::size_t axis = 0; axis < 3; ++axis) {
    *chosen[axis] = Held(Wide(near[axis]) * Wide(kRadiansToDegrees));
    *other[axis] = Held(Wide(far[axis]) * Wide(kRadiansToDegrees));
  }
  return true;
}

}  // namespace

bool EulerFromMatrixPYR(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2) {
  Decomposition row{M[2][0], kAxisX, kAxisY, kAxisZ, {}};
  row.outer[kAxisX] = {-M[2][1], M[2][2]};
  row.outer[kAxisZ] = {-M[1][0], M[0][0]};
  return Decompose(M, row, X, Y, Z, X2, Y2, Z2);
}

bool EulerFromMatrixPRY(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2) {
  Decomposition row{-M[1][0], kAxisX, kAxisZ, kAxisY, {}};
  row.outer[kAxisX] = {M[1][2], M[1][1]};
  row.outer[kAxisY] = {M[2][0], M[0][0]};
  return Decompose(M, row, X, Y, Z, X2, Y2, Z2);
}

bool EulerFromMatrixYPR(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2) {
  Decomposition row{-M[2][1], kAxisY, kAxisX, kAxisZ, {}};
  row.outer[kAxisY] = {M[2][0], M[2][2]};
  row.outer[kAxisZ] = {M[0][1], M[1][1]};
  return Decompose(M, row, X, Y, Z, X2, Y2, Z2);
}

bool EulerFromMatrixYRP(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2) {
  Decomposition row{M[0][1], kAxisY, kAxisZ, kAxisX, {}};
  row.outer[kAxisX] = {-M[2][1], M[1][1]};
  row.outer[kAxisY] = {-M[0][2], M[0][0]};
  return Decompose(M, row, X, Y, Z, X2, Y2, Z2);
}

bool EulerFromMatrixRPY(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2) {
  Decomposition row{M[1][2], kAxisZ, kAxisX, kAxisY, {}};
  row.outer[kAxisY] = {-M[0][2], M[2][2]};
  row.outer[kAxisZ] = {-M[1][0], M[1][1]};
  return Decompose(M, row, X, Y, Z, X2, Y2, Z2);
}

bool EulerFromMatrixRYP(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2) {
  Decomposition row{-M[0][2], kAxisZ, kAxisY, kAxisX, {}};
  row.outer[kAxisX] = {M[1][2], M[2][2]};
  row.outer[kAxisZ] = {M[0][1], M[0][0]};
  return Decompose(M, row, X, Y, Z, X2, Y2, Z2);
}

bool EulerFromMatrix(Matrix4 M, float& X, float& Y, float& Z, float& X2, float& Y2, float& Z2,
                     std::uint8_t Order) {
  switch (Order) {
    case kOrderPYR:
      return EulerFromMatrixPYR(M, X, Y, Z, X2, Y2, Z2);
    case kOrderPRY:
      return EulerFromMatrixPRY(M, X, Y, Z, X2, Y2, Z2);
    case kOrderYPR:
      return EulerFromMatrixYPR(M, X, Y, Z, X2, Y2, Z2);
    case kOrderYRP:
      return EulerFromMatrixYRP(M, X, Y, Z, X2, Y2, Z2);
    case kOrderRPY:
      return EulerFromMatrixRPY(M, X, Y, Z, X2, Y2, Z2);
    case kOrderRYP:
      return EulerFromMatrixRYP(M, X, Y, Z, X2, Y2, Z2);
    default:
      return false;
  }
}

float AngleDifference(float A, float B) {
  const float a = FloatModulo(A, kFullTurn);
  const float b = FloatModulo(B, kFullTurn);
  float d = Held(Wide(b) - Wide(a));
  while (Wide(d) <= -kPi) d = Held(Wide(d) + Wide(kFullTurn));
  while (Wide(d) > kPi) d = Held(Wide(d) - Wide(kFullTurn));
  return d;
}

float FloatModulo(float X, float M) {
  if (X == 0 || std::isnan(X)) return 0;
  if (!(M > 0) || std::isinf(X)) return std::nanf("");
  // fmod is exact, where X - trunc(X / M) * M loses the remainder of a huge X
  // and could leave r so far below 0 that adding M no longer moves it.
  float r = Held(std::fmod(Wide(X), Wide(M)));
  while (r < 0) r = Held(Wide(r) + Wide(M));
  return r;
}

std::int32_t IntMax(std::int32_t A, std::int32_t B) { return B < A ? A : B; }

std::int32_t IntMin(std::int32_t A, std::int32_t B) { return B > A ? A : B; }

}  // namespace vantexer::calc
