#ifndef VANTEXER_CALC_FLOAT_STEPS_H_
#define VANTEXER_CALC_FLOAT_STEPS_H_

namespace vantexer::calc::internal {

// The calculator holds its values as 32-bit floats and computes in between in
// double precision; these two make each change of width visible.
constexpr double Wide(float value) { return static_cast<double>(value); }
constexpr float Held(double value) { return static_cast<float>(value); }

// Degrees per radian and radians per degree as the calculator holds them: 180 / pi and pi / 180
// rounded to float.
inline constexpr float kRadiansToDegrees = 57.29578f;
inline constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace vantexer::calc::internal

#endif  // VANTEXER_CALC_FLOAT_STEPS_H_
