/*
 * Builds rotations as quaternions from an axis and angle or from three Euler angles, and reads
 * them back as a matrix, an axis and angle, or Euler angles. Each read-out normalises its input
 * first, which is how the not-a-number vector part made from a zero axis ends as the identity.
 * Arithmetic runs in double between values held as floats, so moving a Held changes the last
 * digits of the results.
 */
#include "calc/quaternion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "calc/float_steps.h"
#include "calc/untCalc1.h"

namespace vantexer::calc {

using internal::Held;
using internal::Wide;

namespace {

constexpr Quaternion kIdentity{0, 0, 0, 1};

double Square(float value) { return Wide(value) * Wide(value); }

bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

Quaternion NormalizedQuaternion(const Quaternion& q) {
  const float partial = Held(Square(q.x) + Square(q.y) + Square(q.z));
  const float n = Held(std::sqrt(Wide(partial) + Square(q.w)));
  // Written as a negated "greater than" so that a not-a-number length also lands here; "n <=
  // 1e-30" would let it through.
  if (!(Wide(n) > 1e-30)) return kIdentity;
  if (std::isinf(n) && IsFinite(q)) {
    // The squares overflowed a float although q is finite: scale it down
    // first, or every component would end as 0.
    const double largest = std::max(
        {std::fabs(Wide(q.x)), std::fabs(Wide(q.y)), std::fabs(Wide(q.z)), std::fabs(Wide(q.w))});
    // The largest component is now 1 in magnitude, so the new length lies between 1 and 2 and the
    // recursion goes only one level deep.
    return NormalizedQuaternion({Held(Wide(q.x) / largest), Held(Wide(q.y) / largest),
                                 Held(Wide(q.z) / largest), Held(Wide(q.w) / largest)});
  }
  // If n is still infinite here, f is 0: an infinite component becomes not-a-number and the finite
  // ones become 0.
  const float f = Held(1.0 / Wide(n));
  return {Held(Wide(q.x) * Wide(f)), Held(Wide(q.y) * Wide(f)), Held(Wide(q.z) * Wide(f)),
          Held(Wide(q.w) * Wide(f))};
}

Quaternion QuaternionProduct(const Quaternion& a, const Quaternion& b) {
  const double ax = Wide(a.x), ay = Wide(a.y), az = Wide(a.z), aw = Wide(a.w);
  const double bx = Wide(b.x), by = Wide(b.y), bz = Wide(b.z), bw = Wide(b.w);
  return {Held(aw * bx + ax * bw + ay * bz - az * by), Held(aw * by + ay * bw + az * bx - ax * bz),
          Held(aw * bz + az * bw + ax * by - ay * bx), Held(aw * bw - ax * bx - ay * by - az * bz)};
}

Quaternion AxisAngleQuaternion(const Vector3& axis, float angle) {
  // A quaternion holds the half angle, so 90 degrees gives sine and cosine of about 0.7071. The
  // angle is not wrapped: 360 degrees gives w = -1, the same orientation as w = 1 with the
  // opposite sign.
  const float h = Held(Wide(angle) * 0.5 * (std::numbers::pi / 180.0));
  const float sin_h = Held(std::sin(Wide(h)));
  const float cos_h = Held(std::cos(Wide(h)));
  const double length = std::sqrt(Square(axis.x) + Square(axis.y) + Square(axis.z));
  // A zero axis gives no direction: the vector part becomes not-a-number, as
  // sin(h) / 0 * 0 would.
  const float f =
      length == 0 ? std::numeric_limits<float>::quiet_NaN() : Held(Wide(sin_h) / length);
  return {Held(Wide(axis.x) * Wide(f)), Held(Wide(axis.y) * Wide(f)), Held(Wide(axis.z) * Wide(f)),
          cos_h};
}

Quaternion EulerQuaternion(float X, float Y, float Z, int order) {
  const Quaternion qx = AxisAngleQuaternion({1, 0, 0}, X);
  const Quaternion qy = AxisAngleQuaternion({0, 1, 0}, Y);
  const Quaternion qz = AxisAngleQuaternion({0, 0, 1}, Z);
  // The pointers start out as PYR, and each case reassigns only those that differ; YPR, for
  // example, leaves third at qz.
  const Quaternion* first = &qx;
  const Quaternion* second = &qy;
  const Quaternion* third = &qz;
  switch (order) {
    case kOrderPRY:
      second = &qz, third = &qy;
      break;
    case kOrderYPR:
      first = &qy, second = &qx;
      break;
    case kOrderYRP:
      first = &qy, second = &qz, third = &qx;
      break;
    case kOrderRPY:
      first = &qz, second = &qx, third = &qy;
      break;
    case kOrderRYP:
      first = &qz, third = &qx;
      break;
    default:
      break;
  }
  // The product does not commute: for column vectors the third factor turns first and the first
  // factor last.
  return QuaternionProduct(*first, QuaternionProduct(*second, *third));
}

Matrix4 QuaternionMatrix(const Quaternion& q) {
  const Quaternion n = NormalizedQuaternion(q);
  const double xx = Wide(Held(Square(n.x)));
  const double xy = Wide(Held(Wide(n.x) * Wide(n.y)));
  const double xz = Wide(Held(Wide(n.x) * Wide(n.z)));
  const double xw = Wide(Held(Wide(n.x) * Wide(n.w)));
  const double yy = Wide(Held(Square(n.y)));
  const double yz = Wide(Held(Wide(n.y) * Wide(n.z)));
  const double yw = Wide(Held(Wide(n.y) * Wide(n.w)));
  const double zz = Wide(Held(Square(n.z)));
  const double zw = Wide(Held(Wide(n.z) * Wide(n.w)));
  Matrix4 m = kIdentityMatrix;
  // A 90 degree turn about Z has zz = zw = 0.5 and the other products 0, so row 0 becomes (0, 1,
  // 0): X is carried to Y.
  m[0] = {Held(1 - 2 * (yy + zz)), Held(2 * (xy + zw)), Held(2 * (xz - yw)), 0};
  m[1] = {Held(2 * (xy - zw)), Held(1 - 2 * (xx + zz)), Held(2 * (yz + xw)), 0};
  m[2] = {Held(2 * (xz + yw)), Held(2 * (yz - xw)), Held(1 - 2 * (xx + yy)), 0};
  return m;
}

AxisAngle QuaternionToAxisAngle(const Quaternion& q) {
  const Quaternion n = NormalizedQuaternion(q);
  // Rounding can leave |w| a hair above 1 after normalising; clamped, the
  // angle stays a number.
  const double w = std::clamp(Wide(n.w), -1.0, 1.0);
  const double sine = std::sqrt(1 - w * w);
  // With no sine to divide by, the vector part is kept as it is instead of being divided by zero.
  const double s = std::fabs(sine) < 1e-30 ? 1.0 : sine;
  AxisAngle result;
  result.x = Held(Wide(n.x) / s);
  result.y = Held(Wide(n.y) / s);
  result.z = Held(Wide(n.z) / s);
  const double length = std::sqrt(Square(result.x) + Square(result.y) + Square(result.z));
  // The rounding of w can throw the sine off for small turns, so the axis is brought to unit
  // length again; a zero axis has to skip this division.
  if (length > 0) {
    const double f = 1 / length;
    result.x = Held(Wide(result.x) * f);
    result.y = Held(Wide(result.y) * f);
    result.z = Held(Wide(result.z) * f);
  }
  // The sine is never negative, so atan2 stays in [0, pi] and the doubled angle in [0, 2pi].
  result.angle = Held(2 * std::atan2(sine, w));
  return result;
}

bool EulerFromQuaternion(const Quaternion& q, float& X, float& Y, float& Z, float& X2, float& Y2,
                         float& Z2, std::uint8_t order) {
  // Normalising here and again in QuaternionMatrix matters for an infinite component: the first
  // pass makes it not-a-number, the second turns that into the identity. X, Y and Z must be set on
  // entry, because the middle angle's old value decides which of the two solutions goes there and
  // which to X2, Y2 and Z2.
  return EulerFromMatrix(QuaternionMatrix(NormalizedQuaternion(q)), X, Y, Z, X2, Y2, Z2, order);
}

}  // namespace vantexer::calc
