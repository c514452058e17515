// The number parser and the u/v writer. Checks, besides crashes:
//  - the parser accepts exactly the texts of the number grammar, written out here on its own;
//  - an accepted text has the value that the C library's correctly rounded reading gives it
//    (nothing for a value beyond the double range);
//  - FormatUV matches a plain digit-string reading of its rule (18 significant digits, then half
//    away from zero at the sixth decimal, no "-0.000000"), and parsing its output gives the
//    value back to six decimals.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "mapping/number_text.h"
#include "mapping/number_text_internal.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "property failed: %s for '%.*s'\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The grammar: [+|-] digits [. digits] [(E|e) [+|-] digits], at least one digit or the "."
// after the sign. On success `c_text` is the same number in a form that strtod reads.
bool MatchGrammar(std::string_view text, std::string& c_text) {
  std::size_t i = 0;
  c_text.clear();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) c_text += text[i++];
  std::string mantissa;
  while (i < text.size() && IsDigit(text[i])) mantissa += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += '.';
    while (i < text.size() && IsDigit(text[i])) mantissa += text[i++];
  }
  if (mantissa.empty()) return false;
  if (mantissa == ".") mantissa = "0";
  c_text += mantissa;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    std::string exponent;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      exponent += text[i++];
      ++digits;
    }
    // An exponent mark without digits adds nothing.
    if (digits > 0) c_text += "e" + exponent;
  }
  return i == text.size();
}

// The writer's rule on the digit string of the value.
std::string ExpectedUV(double value) {
  char sci[64];
  std::snprintf(sci, sizeof sci, "%.17e", std::fabs(value));  // d.ddddddddddddddddde±x
  std::string digits;
  digits += sci[0];
  digits.append(sci + 2, 17);
  const int exponent = std::atoi(sci + 20);
  // Place the 18 digits on a fixed grid: integer part, then exactly seven decimals (the
  // seventh decides the rounding).
  std::string integer, fraction;
  for (int position = std::max(exponent, 0); position >= -7; --position) {
    const int index = exponent - position;  // which of the 18 digits sits at 10^position
    const char d = index >= 0 && index < 18 ? digits[static_cast<std::size_t>(index)] : '0';
    (position >= 0 ? integer : fraction) += d;
  }
  const bool round_up = fraction[6] >= '5';
  fraction.resize(6);
  std::string all = integer + fraction;
  if (round_up) {
    std::size_t k = all.size();
    while (k > 0 && all[k - 1] == '9') all[--k] = '0';
    if (k == 0) {
      all.insert(all.begin(), '1');
    } else {
      ++all[k - 1];
    }
  }
  std::string int_part = all.substr(0, all.size() - 6);
  const std::string frac_part = all.substr(all.size() - 6);
  const std::size_t first = int_part.find_first_not_of('0');
  int_part = first == std::string::npos ? "0" : int_part.substr(first);
  const bool zero = int_part == "0" && frac_part == "000000";
  return (std::signbit(value) && !zero ? "-" : "") + int_part + "." + frac_part;
}

void CheckFormat(double value, std::string_view origin) {
  const std::string written = vantexer::FormatUV(value);
  if (!std::isfinite(value)) {
    // What an infinity or NaN turns into is the writer's choice, but it must read as a number.
    if (!vantexer::TryParseNumber(written)) Fail("FormatUV of inf/NaN is no number", origin);
    return;
  }
  if (written != ExpectedUV(value)) Fail("FormatUV differs from the digit-string rule", origin);
  const std::optional<double> back = vantexer::TryParseNumber(written);
  if (!back) Fail("FormatUV output does not parse", origin);
  // Six decimals: within half a unit of the sixth decimal, plus the digits cut beyond the 18th
  // and the rounding of the text read back (a few units in the last place of the value).
  const double slack = 5e-7 + std::fabs(value) * 1e-15;
  if (!(std::fabs(*back - value) <= slack)) Fail("round trip", origin);
  if (std::fabs(value) < 1e9 && vantexer::FormatUV(*back) != written) {
    Fail("FormatUV of the read-back value differs", origin);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string c_text;
  const bool grammatical = MatchGrammar(text, c_text);
  const std::optional<double> parsed = vantexer::TryParseNumber(text);
  if (!grammatical) {
    if (parsed) Fail("accepted a text outside the grammar", text);
  } else {
    errno = 0;
    const double expected = std::strtod(c_text.c_str(), nullptr);
    const bool overflow = errno == ERANGE && std::isinf(expected);
    if (overflow) {
      if (parsed) Fail("accepted a value beyond the double range", text);
    } else {
      if (!parsed) Fail("refused a grammatical text", text);
      // A value below the smallest double may read as zero or as the rounded subnormal.
      const bool underflow = errno == ERANGE;
      if (std::memcmp(&*parsed, &expected, sizeof expected) != 0 &&
          !(underflow && *parsed == 0 && std::signbit(*parsed) == std::signbit(expected))) {
        Fail("value differs from the correctly rounded reading", text);
      }
    }
    bool threw = false;
    try {
      vantexer::ParseNumber(text);
    } catch (const vantexer::NumberFormatError&) {
      threw = true;
    }
    if (threw != !parsed) Fail("ParseNumber disagrees with TryParseNumber", text);
  }
  if (parsed) CheckFormat(*parsed, text);

  // The fast reading of a number inside a line reads what the parser reads of the same text, up
  // to where it says the number ends; that end cannot be read further.
  double fast = 0;
  if (const char* end = vantexer::internal::ReadNumberFast(text.data(), text.data() + size, fast)) {
    const std::string_view read(text.data(), static_cast<std::size_t>(end - text.data()));
    const std::optional<double> whole = vantexer::TryParseNumber(read);
    if (!whole || std::memcmp(&*whole, &fast, sizeof fast) != 0) {
      Fail("the fast reading differs from the parser's", text);
    }
    if (read.size() < size && vantexer::TryParseNumber(text.substr(0, read.size() + 1))) {
      Fail("the fast reading stopped inside a number", text);
    }
  }

  // Any bit pattern as a value to write.
  if (size >= 8) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    CheckFormat(raw, text.substr(0, 8));
  }
  return 0;
}
