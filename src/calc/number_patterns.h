#ifndef VANTEXER_CALC_NUMBER_PATTERNS_H_
#define VANTEXER_CALC_NUMBER_PATTERNS_H_

#include <string>

namespace vantexer::calc {

// The calculator's number texts, always with "." as the decimal separator and
// independent of the locale. Each takes the value to 18 significant digits
// first and rounds that digit string, so a float such as 0.70710677 is
// written from its exact value. A value that rounds to zero is written
// without a minus sign. Not-a-number and infinite values are written "NAN",
// "INF" and "-INF".

// At least one digit before the point and between `min_decimals` and
// `max_decimals` digits after it (0 <= min_decimals <= max_decimals <= 18),
// the digits past `min_decimals` only as far as they are not trailing zeros;
// rounded half away from zero at the last digit that may be written.
std::string FormatFixedDecimals(double value, int min_decimals, int max_decimals);

// The pattern "0.0#####" of the axis components: 0.70710677 -> "0.707107",
// 1 -> "1.0", -0.0000004 -> "0.0".
std::string FormatAxisComponent(double value);

// The pattern "0.0" of angles in degrees: 89.99999 -> "90.0", -0.5 -> "-0.5".
std::string FormatAngleDegrees(double value);

// The shortest general form with up to 15 significant digits: the value
// rounded half away from zero to 15 significant digits, without trailing
// zeros or a trailing point: "0", "0.1", "12.5", "360", "-2.25". From 1e15 on
// and below 1e-5 in magnitude it is written as a mantissa and a power of ten:
// "1E15", "-1.5E-7".
std::string FormatShortestGeneral(double value);

}  // namespace vantexer::calc

#endif  // VANTEXER_CALC_NUMBER_PATTERNS_H_
