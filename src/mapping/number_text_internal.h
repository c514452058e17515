#ifndef VANTEXER_MAPPING_NUMBER_TEXT_INTERNAL_H_
#define VANTEXER_MAPPING_NUMBER_TEXT_INTERNAL_H_

#include <cstddef>
#include <string_view>

#include "base/decimal_text.h"

namespace vantexer::internal {

// Reads the number that starts at `begin` (before `end`) as TryParseNumber reads the text up to
// the first byte that cannot continue it, when that text is a number of at most 19 digits whose
// value the exact fast route gives. Returns where the number's text ends, or nullptr when it is
// no number or needs the general route (then TryParseNumber decides). For readers that take
// numbers straight out of a line.
const char* ReadNumberFast(const char* begin, const char* end, double& value);

// True iff `text` follows the grammar of TryParseNumber, whatever the size of its value: a
// field of a uv pair, which the rewrite drops without reading it.
bool IsNumberText(std::string_view text);

// Room for the longest u or v text: a sign, 309 integer digits of the largest double, the point
// and six decimals.
inline constexpr std::size_t kFormatUVMaxLength = kFixedDecimalsMaxLength;

// Writes FormatUV(value) to `out`, which has room for kFormatUVMaxLength characters, and
// returns the length. Takes a fast exact route for ordinary values.
std::size_t FormatUVInto(double value, char* out);

// The general route of FormatUVInto, for every value; exposed so that tests can hold the fast
// route against it.
std::size_t FormatUVSlow(double value, char* out);

}  // namespace vantexer::internal

#endif  // VANTEXER_MAPPING_NUMBER_TEXT_INTERNAL_H_
