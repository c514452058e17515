#ifndef VANTEXER_MAPPING_NUMBER_TEXT_H_
#define VANTEXER_MAPPING_NUMBER_TEXT_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantexer {

// Raised for a text that is not a number; what() is
// "'<text>' is not a valid floating point value".
class NumberFormatError : public std::runtime_error {
 public:
  explicit NumberFormatError(std::string_view text);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// "'<text>' is not a valid floating point value".
std::string NumberFormatMessage(std::string_view text);

// The one number grammar of the program, independent of the locale:
// [+|-] digits [. digits] [(E|e) [+|-] digits], with at least one digit or the
// "." after the sign (a lone "." reads 0, "2e" reads 2). No trimming: callers
// trim first. Returns nullopt for a text that breaks the grammar (the empty
// text included) and for a value beyond the range of a double.
std::optional<double> TryParseNumber(std::string_view text);

// TryParseNumber, raising NumberFormatError with `text` on failure.
double ParseNumber(std::string_view text);

// u and v as written into a model script: six decimals by the program's fixed-decimals rule
// (base/decimal_text.h: the value first taken to 18 significant digits and that digit string
// rounded half away from zero); never "-0.000000". Infinities are written as the largest finite
// double of their sign and NaN as 0.
std::string FormatUV(double value);

// The value FormatUV(value) reads back as: the number a model script holds after a rewrite.
// Takes no memory.
double UVAsWritten(double value);

// Removes characters with codes 0..32 from both ends.
std::string_view Trim(std::string_view text);
std::string_view TrimRight(std::string_view text);

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_NUMBER_TEXT_H_
