/*
 * Turns doubles into text along two paths. The fixed patterns hand finite values straight to
 * FixedDecimalsText, while the general form expands the value to digits, rounds and trims them as
 * text, and only then picks plain or E notation. Non-finite values leave both paths before any
 * digit work.
 */
#include "calc/number_patterns.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/decimal_text.h"

namespace vantexer::calc {

namespace {

constexpr int kGeneralDigits = 15;

// A finite value as decimal digits: |value| = 0.d1 d2 d3 ... * 10^point.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  // 12.5 has digits "125000..." and point 2; 0.05 has "5000..." and point -1.
  int point = 0;
};

DecimalDigits ToDecimalDigits(double value) {
  const SignificantDigits significant = EighteenDigits(value);
  DecimalDigits result;
  result.negative = significant.negative;
  result.digits.assign(significant.digits, sizeof significant.digits);
  result.point = significant.exponent + 1;
  return result;
}

// Keeps the first `keep` digits, rounding half away from zero at the first
// dropped one; a negative `keep` drops everything.
void RoundDigits(DecimalDigits& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (!up) return;
  std::size_t i = d.digits.size();
  while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
  if (i > 0) {
    ++d.digits[i - 1];
  } else {
    // No kept digit could absorb the carry: 9.99 kept to 2 digits goes from "99" to "00" to "100",
    // and point from 1 to 2, which reads 10.0.
    d.digits.insert(d.digits.begin(), '1');
    ++d.point;
  }
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FormatFixedDecimals(double value, int min_decimals, int max_decimals) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  return FixedDecimalsText(value, min_decimals, max_decimals);
}

std::string FormatAxisComponent(double value) { return FormatFixedDecimals(value, 1, 6); }

std::string FormatAngleDegrees(double value) { return FormatFixedDecimals(value, 1, 1); }

std::string FormatShortestGeneral(double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  DecimalDigits d = ToDecimalDigits(value);
  RoundDigits(d, kGeneralDigits);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Returning before the sign is looked at keeps -0.0 from becoming "-0".
  if (d.digits.empty()) return "0";

  std::string text = d.negative ? "-" : "";
  const int exponent = d.point - 1;
  // Tested after rounding, since a carry can move the exponent: 999999999999999.9 becomes "1E15".
  if (exponent < -5 || exponent >= kGeneralDigits) {
    text += d.digits[0];
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    text += "E" + std::to_string(exponent);
  } else if (d.point <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
  } else {
    const auto integer_digits = static_cast<std::size_t>(d.point);
    const std::size_t taken = std::min(integer_digits, d.digits.size());
    // Trimming may have removed integer zeros, so they are put back: 360 arrives as "36" with
    // point 3 and gets one "0".
    text += d.digits.substr(0, taken) + std::string(integer_digits - taken, '0');
    if (taken < d.digits.size()) text += "." + d.digits.substr(taken);
  }
  return text;
}

}  // namespace vantexer::calc
