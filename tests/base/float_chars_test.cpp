// The browser build prints and reads numbers through printf and strtod (internal::); here, where
// the standard library has the floating-point std::to_chars and std::from_chars, the two must give
// the same texts for the numbers a model, the calculator and inspect hold.
#include "base/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vantexer {
namespace {

// std::to_chars writes no terminating zero, so the string is cut at the returned ptr. Number stays
// a template parameter because the shortest text depends on the type: 0.1f gives "0.1", but the
// same value widened to double needs 0.10000000149011612.
template <typename Number>
std::string Std(Number value) {
  char buffer[512];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

template <typename Number>
std::string ByPrintf(Number value) {
  char buffer[512];
  return std::string(buffer, internal::PrintfToChars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string Std(double value, std::chars_format format, int precision) {
  char buffer[512];
  return std::string(buffer,
                     std::to_chars(buffer, buffer + sizeof buffer, value, format, precision).ptr);
}

std::string ByPrintf(double value, std::chars_format format, int precision) {
  char buffer[512];
  return std::string(
      buffer,
      internal::PrintfToChars(buffer, buffer + sizeof buffer, value, format, precision).ptr);
}

// Whole numbers, round decimals, both ends of plain and exponent form, the limits, and the
// doubles one step beside them.
std::vector<double> Doubles() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                0.5,
                                100.0,
                                1e15,
                                1e16,
                                1e21,
                                1e22,
                                1e23,
                                123456.7,
                                1.5e-5,
                                1e-4,
                                1e-5,
                                1e-7,
                                0.000123,
                                9007199254740993.0,
                                1.2345678901234568e20,
                                5e-324,
                                2.2250738585072014e-308,
                                std::numeric_limits<double>::max(),
                                87.34189,
                                359.9,
                                3.3000000000000007,
                                -3.299999999999999};
  // The fixed seed makes the generator yield the same sequence on each run, so a failure can be
  // reproduced.
  std::mt19937_64 random(20);
  for (int i = 0; i < 3000; ++i) {
    // Random bits taken as a double spread over the whole exponent range, which evenly drawn
    // values would not. Patterns with all exponent bits set are infinities or NaNs and are
    // dropped.
    const std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
    // The remainder is made signed before the subtraction, since unsigned arithmetic would wrap
    // below zero. This gives decimals of up to eight places: 1234567 becomes 234567, and divided
    // by 10^3 it is 234.567.
    values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) /
                     std::pow(10.0, static_cast<double>(random() % 9)));
  }
  // The size is taken before the loop because push_back grows the vector; testing values.size()
  // instead would never end.
  const std::size_t count = values.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Stepping toward 1e300 moves larger values down, so max() stays finite instead of becoming
    // infinity. Zero steps to the smallest denormal.
    values.push_back(std::nextafter(values[i], 1e300));
  }
  return values;
}

TEST(FloatChars, ShortestDoubleTextsEqualTheStandardOnes) {
  for (const double value : Doubles()) EXPECT_EQ(ByPrintf(value), Std(value)) << value;
}

TEST(FloatChars, ShortestFloatTextsEqualTheStandardOnes) {
  for (const double value : Doubles()) {
    const auto single = static_cast<float>(value);
    // Doubles too large for a float, such as max(), do not stay finite and are left out.
    if (std::isfinite(single)) {
      EXPECT_EQ(ByPrintf(single), Std(single)) << value;
    }
  }
}

TEST(FloatChars, FormattedTextsEqualTheStandardOnes) {
  for (const double value : Doubles()) {
    // In scientific form the precision counts digits after the point, so 17 gives 18 significant
    // digits; in general form it counts significant digits, so 123456.7 at 6 becomes "123457".
    EXPECT_EQ(ByPrintf(value, std::chars_format::scientific, 17),
              Std(value, std::chars_format::scientific, 17));
    EXPECT_EQ(ByPrintf(value, std::chars_format::general, 6),
              Std(value, std::chars_format::general, 6));
  }
}

TEST(FloatChars, ReadingEqualsTheStandard) {
  for (const std::string text :
       {"0", "-0", "1.5", "-2.25e3", "0.1", "123456789012345678901234", "1e-320", "4.9e-324",
        "1e-400", "1e400", "-1e400", "2.5x", ".5", "7.", "x"}) {
    double by_strtod = -1, by_std = -1;
    const auto a = internal::StrtodFromChars(text.data(), text.data() + text.size(), by_strtod);
    const auto b = std::from_chars(text.data(), text.data() + text.size(), by_std);
    EXPECT_EQ(a.ec, b.ec) << text;
    // Both readers must stop at the same character: for "2.5x" that is the x, and for "x" it is
    // the start of the text.
    EXPECT_EQ(a.ptr, b.ptr) << text;
    // std::from_chars leaves its output untouched on failure, so by_std would still be -1 and
    // there is no value to compare.
    if (b.ec == std::errc()) {
      EXPECT_EQ(by_strtod, by_std) << text;
    }
  }
}

}  // namespace
}  // namespace vantexer
