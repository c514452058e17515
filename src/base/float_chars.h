// std::to_chars and std::from_chars for floating point, through which every number the program
// prints or reads goes. The browser build's C++ library lacks them: there the same texts come from
// the C library's exact printf and correctly rounded strtod (internal::, compiled everywhere so
// that the tests hold the two to each other).

#ifndef VANTEXER_BASE_FLOAT_CHARS_H_
#define VANTEXER_BASE_FLOAT_CHARS_H_

#include <charconv>
#include <string>

namespace vantexer {

// As std::to_chars: the shortest text that reads back as `value`.
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value);
// As std::to_chars with a format and a precision.
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision);
// Six significant digits for people to read; rounding left-overs below 1e-12 (such as -6.1e-18
// from a turn by 90 degrees) show as 0. JSON keeps the exact values.
std::string ReadableNumber(double value);
// As std::from_chars for a plain decimal ("-12.5e3"; no "inf", "nan" or hex).
std::from_chars_result FromChars(const char* first, const char* last, double& value);

namespace internal {

std::to_chars_result PrintfToChars(char* first, char* last, double value);
std::to_chars_result PrintfToChars(char* first, char* last, float value);
std::to_chars_result PrintfToChars(char* first, char* last, double value, std::chars_format format,
                                   int precision);
std::from_chars_result StrtodFromChars(const char* first, const char* last, double& value);

}  // namespace internal

}  // namespace vantexer

#endif  // VANTEXER_BASE_FLOAT_CHARS_H_
