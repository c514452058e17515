#include "calc/number_patterns.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace vantexer::calc {

namespace {

// 18 significant digits hold every double to within 1e-17 relative, and a
// float's exact value needs no more to round right at 15 digits or at the
// sixth decimal.
constexpr int kSignificantDigits = 18;
constexpr int kGeneralDigits = 15;

// A finite value as decimal digits: |value| = 0.d1 d2 d3 ... * 10^point.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int point = 0;

  bool IsZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

DecimalDigits ToDecimalDigits(double value) {
  DecimalDigits result;
  result.negative = std::signbit(value);
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, kSignificantDigits - 1);
  assert(ec == std::errc());
  // "d.ddddddddddddddddde+XX"
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  result.digits.push_back(text[0]);
  result.digits.append(text.substr(2, e - 2));
  int exponent = 0;
  const char* exponent_begin = text.data() + e + 1;
  if (*exponent_begin == '+') ++exponent_begin;
  std::from_chars(exponent_begin, end, exponent);
  result.point = exponent + 1;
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
    d.digits.insert(d.digits.begin(), '1');
    ++d.point;
  }
}

// The digit at `position` counted from the first significant one; zeros
// outside the string.
char DigitAt(const DecimalDigits& d, int position) {
  if (position < 0 || position >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(position)];
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FormatFixedDecimals(double value, int min_decimals, int max_decimals) {
  assert(0 <= min_decimals && min_decimals <= max_decimals && max_decimals <= kSignificantDigits);
  if (!std::isfinite(value)) return NonFiniteText(value);
  DecimalDigits d = ToDecimalDigits(value);
  RoundDigits(d, d.point + max_decimals);

  std::string integer_part;
  for (int position = 0; position < d.point; ++position) integer_part += DigitAt(d, position);
  if (integer_part.empty()) integer_part = "0";
  std::string fraction;
  for (int i = 0; i < max_decimals; ++i) fraction += DigitAt(d, d.point + i);
  while (static_cast<int>(fraction.size()) > min_decimals && fraction.back() == '0') {
    fraction.pop_back();
  }

  std::string text = d.negative && !d.IsZero() ? "-" : "";
  text += integer_part;
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

std::string FormatAxisComponent(double value) { return FormatFixedDecimals(value, 1, 6); }

std::string FormatAngleDegrees(double value) { return FormatFixedDecimals(value, 1, 1); }

std::string FormatShortestGeneral(double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  DecimalDigits d = ToDecimalDigits(value);
  RoundDigits(d, kGeneralDigits);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) return "0";

  std::string text = d.negative ? "-" : "";
  const int exponent = d.point - 1;
  if (exponent < -5 || exponent >= kGeneralDigits) {
    text += d.digits[0];
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    text += "E" + std::to_string(exponent);
  } else if (d.point <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
  } else {
    const auto integer_digits = static_cast<std::size_t>(d.point);
    const std::size_t taken = std::min(integer_digits, d.digits.size());
    text += d.digits.substr(0, taken) + std::string(integer_digits - taken, '0');
    if (taken < d.digits.size()) text += "." + d.digits.substr(taken);
  }
  return text;
}

}  // namespace vantexer::calc
