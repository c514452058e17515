#ifndef VANTEXER_BASE_DECIMAL_TEXT_H_
#define VANTEXER_BASE_DECIMAL_TEXT_H_

#include <cstddef>
#include <string>

namespace vantexer {

// The program's one rule for writing a number with a fixed count of decimals, shared by the uv
// of a model script and the calculator's boxes: the value is first taken to 18 significant
// digits (enough to hold any double to within 1e-17 relative, so a float such as 0.70710677 is
// written from its exact value), and that digit string is rounded half away from zero at the
// last decimal that may be written. "." is the separator whatever the locale; a value that
// rounds to zero gets no minus sign.

// A finite value's first 18 significant digits: |value| = d[0].d[1]..d[17] * 10^exponent (all
// zeros and exponent 0 for zero).
struct SignificantDigits {
  bool negative = false;
  char digits[18] = {};
  int exponent = 0;
};
SignificantDigits EighteenDigits(double finite_value);

// Room for the longest text of WriteFixedDecimals: a sign, the 309 integer digits of the largest
// double and one more for a carry, the point and 18 decimals.
inline constexpr std::size_t kFixedDecimalsMaxLength = 330;

// Writes `finite_value` with at least one digit before the point and between `min_decimals` and
// `max_decimals` digits after it (0 <= min_decimals <= max_decimals <= 18): the digits past
// `min_decimals` only as far as they are not trailing zeros, and no point when none is left.
// Any finite double is written in full (1e300 with its 301 integer digits). `out` has room for
// kFixedDecimalsMaxLength characters; returns the length. Takes no memory.
std::size_t WriteFixedDecimals(double finite_value, int min_decimals, int max_decimals, char* out);

// WriteFixedDecimals as a string.
std::string FixedDecimalsText(double finite_value, int min_decimals, int max_decimals);

}  // namespace vantexer

#endif  // VANTEXER_BASE_DECIMAL_TEXT_H_
