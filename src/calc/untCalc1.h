#ifndef VANTEXER_CALC_UNTCALC1_H_
#define VANTEXER_CALC_UNTCALC1_H_

#include <cstdint>

#include "calc/rotation_types.h"

namespace vantexer::calc {

// Decomposes the rotation in the upper-left 3x3 block of M (row-vector
// convention) into pitch X, yaw Y and roll Z in degrees, composed in `Order`.
//
// On entry X, Y, Z hold a hint in degrees; only the order's middle axis (the
// second letter) is read. Of the two solutions, the one whose middle angle is
// nearer the hint goes to X, Y, Z (the first one on a tie) and the other to
// X2, Y2, Z2, always in axis order X, Y, Z. With a zero hint the chosen middle
// angle lies in [-90, 90], the other one in [90, 270], and every outer angle
// in (-180, 180].
//
// Returns false and writes none of the six outputs iff Order is not 0..5.
// All arithmetic is by IEEE rules: no input raises anything. A not-a-number
// middle element reads as -1; other not-a-number elements give not-a-number
// outer angles.
//
// Within about 0.06 degrees of gimbal lock (the middle angle near +-90) the
// outer elements are mostly rounding residue, so there the first angle is
// derived from the third, and the three angles still show the orientation.
// In the lock itself, where only the first and third angles together are
// fixed, the chosen solution's third angle is 0 and the other's 180.
bool EulerFromMatrix(Matrix4 M, float& X, float& Y, float& Z, float& X2, float& Y2, float& Z2,
                     std::uint8_t Order);

// The routines of the six orders; each always returns true.
bool EulerFromMatrixPYR(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2);
bool EulerFromMatrixPRY(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2);
bool EulerFromMatrixYPR(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2);
bool EulerFromMatrixYRP(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2);
bool EulerFromMatrixRPY(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2);
bool EulerFromMatrixRYP(const Matrix4& M, float& X, float& Y, float& Z, float& X2, float& Y2,
                        float& Z2);

// The signed turn from A to B in radians, within (-pi, pi] up to the rounding
// of 2*pi as a float: a difference of exactly the float 3.1415927 (just above
// pi) comes out as -3.1415927.
float AngleDifference(float A, float B);

// The remainder of X in [0, M] for M > 0: 0 for a zero or not-a-number X, and
// M itself only for a negative X so small that X + M rounds to M. Gives
// not-a-number for an infinite X or an M that is not positive.
float FloatModulo(float X, float M);

// The larger and the smaller of A and B.
std::int32_t IntMax(std::int32_t A, std::int32_t B);
std::int32_t IntMin(std::int32_t A, std::int32_t B);

}  // namespace vantexer::calc

#endif  // VANTEXER_CALC_UNTCALC1_H_
