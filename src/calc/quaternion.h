#ifndef VANTEXER_CALC_QUATERNION_H_
#define VANTEXER_CALC_QUATERNION_H_

#include <cstdint>

#include "calc/rotation_types.h"

namespace vantexer::calc {

// q scaled to unit length. A quaternion whose length is not above 1e-30, or
// not a number, gives the identity (0, 0, 0, 1); one with an infinite
// component gives not-a-number components (a second normalisation then gives
// the identity). A finite quaternion too long for a float sum of squares is
// still scaled correctly.
Quaternion NormalizedQuaternion(const Quaternion& q);

// The Hamilton product a * b: for column vectors the rotation of b first,
// then a.
Quaternion QuaternionProduct(const Quaternion& a, const Quaternion& b);

// The rotation by `angle` degrees about `axis`, which may have any length. A
// zero axis gives not-a-number x, y, z, which every routine that normalises
// first treats as no rotation.
Quaternion AxisAngleQuaternion(const Vector3& axis, float angle);

// The rotation of pitch X, yaw Y and roll Z (degrees, not wrapped) composed in
// `order`: first * (second * third) in the order's letters. An order outside
// 0..5 counts as PYR.
Quaternion EulerQuaternion(float X, float Y, float Z, int order);

// The rotation matrix of the normalised q, row-vector convention (the
// transpose of the usual column-vector matrix); row and column 3 are those of
// the identity.
Matrix4 QuaternionMatrix(const Quaternion& q);

// The unit axis and the angle in radians, in [0, 2pi], of the normalised q. A
// negative turn comes back as the opposite axis with a positive angle; the
// identity gives the zero axis with the angle 0, and (0, 0, 0, -1) the zero
// axis with 2pi.
AxisAngle QuaternionToAxisAngle(const Quaternion& q);

// EulerFromMatrix (calc/untCalc1.h) of QuaternionMatrix of the normalised q,
// with the same hints, outputs and result. A zero or not-a-number quaternion
// decomposes as the identity.
bool EulerFromQuaternion(const Quaternion& q, float& X, float& Y, float& Z, float& X2, float& Y2,
                         float& Z2, std::uint8_t order);

}  // namespace vantexer::calc

#endif  // VANTEXER_CALC_QUATERNION_H_
