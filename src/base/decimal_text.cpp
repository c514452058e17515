#include "base/decimal_text.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/float_chars.h"

namespace vantexer {

SignificantDigits EighteenDigits(double finite_value) {
  assert(std::isfinite(finite_value));
  SignificantDigits d;
  d.negative = std::signbit(finite_value);
  // "d.ddddddddddddddddde+x": 18 digits, the point after the first.
  char sci[40];
  const char* const end =
      ToChars(sci, sci + sizeof sci, std::fabs(finite_value), std::chars_format::scientific, 17)
          .ptr;
  d.digits[0] = sci[0];
  std::memcpy(d.digits + 1, sci + 2, 17);
  std::from_chars(sci + 21, end, d.exponent);
  if (sci[20] == '-') d.exponent = -d.exponent;
  return d;
}

std::size_t WriteFixedDecimals(double finite_value, int min_decimals, int max_decimals, char* out) {
  assert(0 <= min_decimals && min_decimals <= max_decimals && max_decimals <= 18);
  const SignificantDigits d = EighteenDigits(finite_value);

  // Fixed layout: a spare digit for a carry, the integer digits 10^top .. 10^0, then the
  // decimals. Values of 1e18 and more simply get zeros after their 18 digits.
  const int top = d.exponent > 0 ? d.exponent : 0;
  const int point = top + 2;  // where the first decimal stands
  const int width = point + max_decimals;
  char fixed[kFixedDecimalsMaxLength];
  std::memset(fixed, '0', static_cast<std::size_t>(width));
  for (int i = 0; i < 18; ++i) {
    const int index = 1 + top - (d.exponent - i);
    if (index >= width) {
      // Only the first digit past the last decimal decides, half away from zero.
      if (index == width && d.digits[i] >= '5') {
        int carry = width - 1;
        while (fixed[carry] == '9') fixed[carry--] = '0';
        ++fixed[carry];
      }
      break;
    }
    fixed[index] = d.digits[i];
  }

  bool nonzero = false;
  for (int i = 0; i < width; ++i) nonzero = nonzero || fixed[i] != '0';
  int end = width;
  while (end > point + min_decimals && fixed[end - 1] == '0') --end;

  char* o = out;
  if (d.negative && nonzero) *o++ = '-';
  int first = 0;
  while (first < top + 1 && fixed[first] == '0') ++first;
  for (int i = first; i < point; ++i) *o++ = fixed[i];
  if (end > point) {
    *o++ = '.';
    for (int i = point; i < end; ++i) *o++ = fixed[i];
  }
  return static_cast<std::size_t>(o - out);
}

std::string FixedDecimalsText(double finite_value, int min_decimals, int max_decimals) {
  char buffer[kFixedDecimalsMaxLength];
  return std::string(buffer, WriteFixedDecimals(finite_value, min_decimals, max_decimals, buffer));
}

}  // namespace vantexer
