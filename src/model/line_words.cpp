/*
 * Reads a whole number by gathering decimal digits directly and falls back on the general number
 * parser when text follows them.
 */
#include "model/line_words.h"

#include <cmath>

#include "mapping/number_text.h"

namespace vantexer::internal {

bool ReadInteger(std::string_view text, std::int64_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // The bound leaves room for any further digit, so value * 10 + 9 cannot overflow; a longer run
    // of digits is refused.
    if (value > (INT64_MAX - 9) / 10) return false;
    value = value * 10 + (text[i] - '0');
  }
  if (digits == 0) return false;
  if (i < text.size()) {
    // "3." and "3.0": the number grammar allows them; anything not whole is no index.
    const auto number = TryParseNumber(text);
    if (!number || *number != std::trunc(*number) || std::fabs(*number) > 9e18) return false;
    out = static_cast<std::int64_t>(*number);
    return true;
  }
  out = negative ? -value : value;
  return true;
}

}  // namespace vantexer::internal
