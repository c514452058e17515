#include "mapping/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "base/decimal_text.h"
#include "base/float_chars.h"
#include "mapping/number_text_internal.h"

namespace vantexer {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 .. 10^22 are exact doubles, the range of the exact fast path below.
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// An exponent this large already puts any mantissa of a sane length beyond the double range;
// clamping there keeps the sums below from overflowing.
constexpr std::int64_t kExponentClamp = 1'000'000'000;

}  // namespace

std::string NumberFormatMessage(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  return message;
}

NumberFormatError::NumberFormatError(std::string_view text)
    : std::runtime_error(NumberFormatMessage(text)), text_(text) {}

namespace {

// The general reading of a text already known to follow the grammar: any number of digits and
// any exponent. [mantissa_begin, mantissa_end) holds digits around an optional ".";
// `exponent` is the value after the exponent mark (0 without digits), clamped.
std::optional<double> ReadLongNumber(bool negative, const char* mantissa_begin,
                                     const char* mantissa_end, std::int64_t exponent,
                                     const char* convert_end) {
  std::int64_t magnitude = 0;  // the value lies in [10^(magnitude-1), 10^magnitude)
  bool leading = true;
  bool fraction = false;
  for (const char* p = mantissa_begin; p != mantissa_end; ++p) {
    if (*p == '.') {
      fraction = true;
    } else if (leading && *p == '0') {
      if (fraction) --magnitude;
    } else {
      leading = false;
      if (!fraction) ++magnitude;
    }
  }
  // Digits that are all zeros read as zero, whatever the exponent says.
  if (leading) return negative ? -0.0 : 0.0;

  // FromChars (std::from_chars) rounds correctly and ignores the locale. The text handed over is a
  // plain decimal, so its laxer grammar (inf, nan) never applies.
  double value = 0;
  const auto result = FromChars(mantissa_begin, convert_end, value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars reports both ends of the range; the order of magnitude tells which.
    if (magnitude + exponent > 0) return std::nullopt;  // beyond the largest double
    value = 0;                                          // below the smallest denormal
  } else if (result.ec != std::errc() || result.ptr != convert_end) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

namespace {

// What a scan of the number grammar found at the start of a text.
struct NumberScan {
  bool negative = false;
  bool is_number = false;  // at least one digit or the point after the sign
  const char* mantissa_begin = nullptr;
  const char* mantissa_end = nullptr;
  std::uint64_t mantissa = 0;  // the digits while they fit (19 of them always do)
  std::ptrdiff_t digits = 0;
  std::ptrdiff_t fraction_digits = 0;
  std::int64_t exponent = 0;  // clamped
  bool exponent_digits = false;
  const char* stop = nullptr;  // the first byte that cannot continue the number
};

NumberScan ScanNumber(const char* p, const char* const end) {
  NumberScan scan;
  if (p != end && (*p == '+' || *p == '-')) {
    scan.negative = *p == '-';
    ++p;
  }
  scan.mantissa_begin = p;
  // Digits are gathered into a 64-bit integer while they fit (19 of them always do).
  std::uint64_t mantissa = 0;
  unsigned digit = 0;
  const char* const int_begin = p;
  while (p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
    mantissa = mantissa * 10 + digit;
    ++p;
  }
  scan.digits = p - int_begin;
  bool point = false;
  if (p != end && *p == '.') {
    point = true;
    const char* const fraction_begin = ++p;
    while (p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
      mantissa = mantissa * 10 + digit;
      ++p;
    }
    scan.fraction_digits = p - fraction_begin;
    scan.digits += scan.fraction_digits;
  }
  scan.mantissa = mantissa;
  scan.mantissa_end = p;
  // After the sign at least one digit or the point: "", "+", "e5" are no numbers.
  scan.is_number = scan.digits != 0 || point;
  if (scan.is_number && p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool exponent_negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
      exponent_negative = *p == '-';
      ++p;
    }
    std::int64_t exponent = 0;
    while (p != end && IsDigit(*p)) {
      scan.exponent_digits = true;
      if (exponent < kExponentClamp) exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    scan.exponent = exponent_negative ? -exponent : exponent;
  }
  scan.stop = p;
  return scan;
}

// The value of a scanned number when the exact fast route applies: up to 19 digits whose integer
// is exact as a double, scaled by a power of ten that is exact too, so that one multiplication
// or division rounds correctly.
bool FastValue(const NumberScan& scan, double& value) {
  if (scan.digits > 19) return false;
  if (scan.mantissa == 0) {  // a lone "." reads as 0
    value = scan.negative ? -0.0 : 0.0;
    return true;
  }
  const std::int64_t scale = scan.exponent - scan.fraction_digits;
  if (scan.mantissa > (std::uint64_t{1} << 53) || scale < -22 || scale > 22) return false;
  value = static_cast<double>(scan.mantissa);
  if (scale >= 0) {
    value *= kExactPowersOfTen[static_cast<std::size_t>(scale)];
  } else {
    value /= kExactPowersOfTen[static_cast<std::size_t>(-scale)];
  }
  if (scan.negative) value = -value;
  return true;
}

}  // namespace

std::optional<double> TryParseNumber(std::string_view text) {
  const char* const end = text.data() + text.size();
  const NumberScan scan = ScanNumber(text.data(), end);
  if (!scan.is_number || scan.stop != end) return std::nullopt;
  if (double value = 0; FastValue(scan, value)) return value;
  // An exponent mark without digits adds nothing: it is left out of the conversion.
  return ReadLongNumber(scan.negative, scan.mantissa_begin, scan.mantissa_end, scan.exponent,
                        scan.exponent_digits ? end : scan.mantissa_end);
}

namespace internal {

const char* ReadNumberFast(const char* begin, const char* end, double& value) {
  const NumberScan scan = ScanNumber(begin, end);
  if (!scan.is_number || !FastValue(scan, value)) return nullptr;
  return scan.stop;
}

bool IsNumberText(std::string_view text) {
  const char* const end = text.data() + text.size();
  const NumberScan scan = ScanNumber(text.data(), end);
  return scan.is_number && scan.stop == end;
}

}  // namespace internal

double ParseNumber(std::string_view text) {
  if (const auto value = TryParseNumber(text)) return *value;
  throw NumberFormatError(text);
}

namespace internal {

namespace {

// "00", "01", ..., "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// magnitude * 1e6 - (whole + 0.5) with its sign exact, without a fused multiply-add (a library
// call on baseline x86-64 and in WebAssembly). 1e6 = 15625 * 2^6 has 14 significant bits, so the
// magnitude's upper 39 bits and its lower 14 bits each times 1e6 are exact products. When the
// value is near the half-way point (whole >= 1, or the upper product within a factor of two of
// one half) the first difference is exact too, and the sum is the exact distance rounded once;
// otherwise the distance is far from zero and its small error cannot change the sign.
double BeyondHalf(double magnitude, double whole) {
  // (memcpy, not std::bit_cast, which the browser build's library lacks.)
  std::uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  bits &= ~std::uint64_t{0x3FFF};
  double upper = 0;
  std::memcpy(&upper, &bits, sizeof upper);
  const double lower = magnitude - upper;
  return (upper * 1e6 - (whole + 0.5)) + lower * 1e6;
}

// |value| * 1e6 rounded half away from zero, as FormatUV writes it, when the fast exact route
// applies; false sends the caller the general way. Below 4e15 the scaled value and its integer
// neighbours are exact doubles. The distance to the half-way point has an exact sign
// (BeyondHalf). Taking the value to 18 significant digits first moves it by at most
// 5e-18 * scaled; when the distance is well beyond that, the plain rounding is the answer. NaN
// fails the first test and goes the general way.
bool RoundedMicros(double value, std::uint64_t& rounded) {
  const double magnitude = std::fabs(value);
  const double scaled = magnitude * 1e6;
  if (!(scaled < 4e15)) return false;
  // Truncation is the floor here, and cheaper than a call to floor.
  const double whole = static_cast<double>(static_cast<std::uint64_t>(scaled));
  const double beyond_half = BeyondHalf(magnitude, whole);
  if (!(std::fabs(beyond_half) > scaled * 1e-16)) return false;
  rounded = static_cast<std::uint64_t>(whole) + (beyond_half > 0 ? 1 : 0);
  return true;
}

}  // namespace

std::size_t FormatUVInto(double value, char* out) {
  std::uint64_t rounded = 0;
  if (RoundedMicros(value, rounded)) {
    char* o = out;
    if (std::signbit(value) && rounded != 0) *o++ = '-';
    const std::uint64_t whole = rounded / 1000000;
    if (whole < 10) {
      *o++ = static_cast<char>('0' + whole);  // u and v mostly lie in 0..1
    } else {
      o = std::to_chars(o, o + 20, whole).ptr;
    }
    *o++ = '.';
    // The six decimals two at a time.
    auto fraction = static_cast<unsigned>(rounded % 1000000);
    for (int i = 6; i > 0; i -= 2) {
      std::memcpy(o + i - 2, kDigitPairs + 2 * (fraction % 100), 2);
      fraction /= 100;
    }
    return static_cast<std::size_t>(o + 6 - out);
  }
  return FormatUVSlow(value, out);
}

std::size_t FormatUVSlow(double value, char* out) {
  // Infinite and NaN values have no place in a model script: an infinity is written as the
  // largest finite double of its sign (which reads back as a number) and NaN as 0.
  if (std::isnan(value)) value = 0;
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
  return WriteFixedDecimals(value, 6, 6, out);
}

}  // namespace internal

std::string FormatUV(double value) {
  char buffer[internal::kFormatUVMaxLength];
  return std::string(buffer, internal::FormatUVInto(value, buffer));
}

double UVAsWritten(double value) {
  std::uint64_t rounded = 0;
  if (internal::RoundedMicros(value, rounded)) {
    // Both operands are exact, so the quotient is the double nearest the six-decimal text: what
    // the (correctly rounded) parser reads it as. "-0.000000" is never written.
    const double written = static_cast<double>(rounded) / 1e6;
    return std::signbit(value) && rounded != 0 ? -written : written;
  }
  char buffer[internal::kFormatUVMaxLength];
  const std::size_t length = internal::FormatUVInto(value, buffer);
  // FormatUV writes only finite numbers in the grammar, so the text always reads back.
  return *TryParseNumber(std::string_view(buffer, length));
}

std::string_view Trim(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

std::string_view TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(0, e);
}

}  // namespace vantexer
