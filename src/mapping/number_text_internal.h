#ifndef VANTEXER_MAPPING_NUMBER_TEXT_INTERNAL_H_
#define VANTEXER_MAPPING_NUMBER_TEXT_INTERNAL_H_

#include <cstddef>

#include "base/decimal_text.h"

namespace vantexer::internal {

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
