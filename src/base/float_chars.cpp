/*
 * Turns floating-point numbers into text and back, through the standard library's charconv calls
 * or through printf and strtod, as a macro decides at compile time. On the printf path a number
 * first becomes a whole string, by Shortest or by Printed, and Put then copies it into the
 * caller's range or reports that it does not fit. ReadableNumber goes through ToChars, so it
 * follows the same choice.
 */
#include "base/float_chars.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace vantexer {

// Emscripten's libc++ has only the integer overloads.
#ifdef __EMSCRIPTEN__
#define VANTEXER_FLOAT_CHARS_BY_PRINTF 1
#endif

namespace internal {

namespace {

// Nothing is written when the text does not fit, and no terminating zero is added when it does.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (text.size() > static_cast<std::size_t>(last - first)) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

std::string Printed(const char* format, int precision, double value) {
  // Wide enough for "%.0f" of the largest double.
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
  return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

// The shortest text of `value` that reads back as it: the fewest significant digits that do
// (correctly rounded, so the nearest of that many), written in plain or exponent form, whichever
// is shorter, plain on a tie; a whole number in plain form shows all its exact digits.
template <typename Number>
std::string Shortest(Number value) {
  // NaN must be gone before the digit search, as it never equals what is read back; -0 equals 0,
  // so its sign comes from signbit.
  const bool negative = std::signbit(value);
  if (std::isnan(value)) return negative ? "-nan" : "nan";
  if (std::isinf(value)) return negative ? "-inf" : "inf";
  if (value == 0) return negative ? "-0" : "0";
  // 9 digits for a float and 17 for a double always suffice to read back the same value, so the
  // loop ends by its break.
  constexpr int kMaxDigits = sizeof(Number) == sizeof(float) ? 9 : 17;
  std::string scientific;
  int digits = 1;
  for (; digits <= kMaxDigits; ++digits) {
    scientific = Printed("%.*e", digits - 1, static_cast<double>(value));
    // A float is read back by strtof, since strtod followed by narrowing would round twice and
    // could miss it.
    const Number back = sizeof(Number) == sizeof(float)
                            ? static_cast<Number>(std::strtof(scientific.c_str(), nullptr))
                            : static_cast<Number>(std::strtod(scientific.c_str(), nullptr));
    if (back == value) break;
  }
  // "-d.ddde-05" into its digits and exponent.
  const std::size_t e = scientific.find('e');
  // For -0.00125 the text is "-1.25e-03", giving the digits 125 and the exponent -3.
  std::string mantissa = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const std::string sign = negative ? "-" : "";
  const int count = static_cast<int>(mantissa.size());
  std::string sci = sign + mantissa.substr(0, 1);
  if (count > 1) {
    sci += '.';
    sci.append(mantissa, 1);
  }
  const int magnitude = exponent < 0 ? -exponent : exponent;
  sci += std::string(exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") +
         std::to_string(magnitude);
  std::string plain;
  // All digits lie before the point. Padding them with zeros would be inexact: 2^60 has the
  // shortest digits 1152921504606847, but is printed as 1152921504606846976.
  if (exponent >= count - 1) {
    plain = Printed("%.*f", 0, static_cast<double>(value));
  } else if (exponent >= 0) {
    const auto point = static_cast<std::size_t>(exponent + 1);
    plain = sign + mantissa.substr(0, point) + "." + mantissa.substr(point);
  } else {
    // -0.00125 gets two zeros after the point here, then 125.
    plain = sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  }
  // 10000 ties with 1e+04 and stays plain; 100000 is longer than 1e+05 and gives way.
  return plain.size() <= sci.size() ? plain : sci;
}

}  // namespace

std::to_chars_result PrintfToChars(char* first, char* last, double value) {
  return Put(first, last, Shortest(value));
}

std::to_chars_result PrintfToChars(char* first, char* last, float value) {
  return Put(first, last, Shortest(value));
}

std::to_chars_result PrintfToChars(char* first, char* last, double value, std::chars_format format,
                                   int precision) {
  const char* pattern = format == std::chars_format::scientific ? "%.*e"
                     : format == std::chars_format::fixed    ? "%.*f"
                                                             : "%.*g";
  return Put(first, last, Printed(pattern, precision, value));
}

std::from_chars_result StrtodFromChars(const char* first, const char* last, double& value) {
  // strtod needs a terminating zero, which the caller's range need not have.
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  // ERANGE with a finite, nonzero result comes from a subnormal number, which is accepted; 1e999
  // becomes infinity and is refused, leaving `value` as it was.
  if (errno == ERANGE && (read == 0 || std::isinf(read))) {
    return {ptr, std::errc::result_out_of_range};
  }
  value = read;
  return {ptr, std::errc()};
}

}  // namespace internal

#ifdef VANTEXER_FLOAT_CHARS_BY_PRINTF
std::to_chars_result ToChars(char* first, char* last, double value) {
  return internal::PrintfToChars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
  return internal::PrintfToChars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
  return internal::PrintfToChars(first, last, value, format, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return internal::StrtodFromChars(first, last, value);
}
#else
std::to_chars_result ToChars(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
  return std::to_chars(first, last, value, format, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#endif

std::string ReadableNumber(double value) {
  // Also turns -0 into 0, while NaN fails the comparison and passes through.
  if (std::fabs(value) < 1e-12) value = 0;
  char buffer[32];
  // The longest texts, such as -1.23457e-308, have 13 characters, so the result's error code needs
  // no check.
  const auto end =
      ToChars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
  return std::string(buffer, end);
}

}  // namespace vantexer
