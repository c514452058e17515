#include "mapping/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "mapping/number_text_internal.h"

namespace vantexer {
namespace {

TEST(NumberText, ReadsTheGrammar) {
  const struct {
    const char* text;
    double value;
  } kCases[] = {
      {"0", 0},
      {"5", 5},
      {"-5", -5},
      {"+5", 5},
      {"5.", 5},
      {".5", 0.5},
      {"-.5", -0.5},
      {"+.5", 0.5},
      {".", 0},
      {"-.", 0},
      {"2e", 2},
      {"2E", 2},
      {"1e+", 1},
      {"1e-", 1},
      {"2.e3", 2000},
      {".5e1", 5},
      {"1e3", 1000},
      {"1E+3", 1000},
      {"25e-1", 2.5},
      {"-0.04247", -0.04247},
      {"007", 7},
      {"0.001", 0.001},
      {"00.00100", 0.001},
      {"1.", 1},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"0.1", 0.1},
      {"9007199254740993", 9007199254740992.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9e-324", 4.9406564584124654e-324},
      {"1e-400", 0},
      {"-1e-400", 0},
      {"0e99999999999999999999", 0},
      {"1e0000000000000000000000001", 10},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto value = TryParseNumber(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.value);
  }
  // The sign of a negative zero survives, though it never matters for a coordinate.
  EXPECT_TRUE(std::signbit(*TryParseNumber("-.")));
}

TEST(NumberText, RefusesAnythingElse) {
  const char* const kBad[] = {
      "",
      "+",
      "-",
      "e5",
      "+e5",
      "1,5",
      "0,5",
      " 1",
      "1 ",
      "1e5x",
      "1..2",
      "1.2.3",
      "--1",
      "+-1",
      "1e+-2",
      "1e2.5",
      "inf",
      "-inf",
      "nan",
      "NaN",
      "0x10",
      "1_000",
      "١",
      "1e400",
      "-1e400",
      "1.7976931348623159e308",
      "1\t",
      "\xef\xbb\xbf"
      "1",
  };
  for (const char* text : kBad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(TryParseNumber(text).has_value());
  }
  // An embedded NUL ends nothing: the whole text must be a number.
  EXPECT_FALSE(TryParseNumber(std::string_view("1\0"
                                               "2",
                                               3))
                   .has_value());
}

TEST(NumberText, ParseNumberNamesTheText) {
  EXPECT_EQ(ParseNumber("2.5"), 2.5);
  try {
    ParseNumber("0,5");
    FAIL() << "no error";
  } catch (const NumberFormatError& e) {
    EXPECT_STREQ(e.what(), "'0,5' is not a valid floating point value");
    EXPECT_EQ(e.text(), "0,5");
  }
  try {
    ParseNumber("");
    FAIL() << "no error";
  } catch (const NumberFormatError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
}

TEST(NumberText, ReadsLongDigitStringsExactly) {
  // Thirty digits beyond the first nineteen still decide the rounding: this is the half-way
  // point between 1 and the next double, nudged up by the last digit.
  EXPECT_EQ(*TryParseNumber("1.00000000000000011102230246251565404236316680908203125"),
            1.0);  // exactly half-way: ties to even
  EXPECT_EQ(*TryParseNumber("1.000000000000000111022302462515654042363166809082031251"),
            1.0000000000000002);
  const std::string many_zeros = "0." + std::string(500, '0') + "1e501";
  EXPECT_EQ(*TryParseNumber(many_zeros), 1.0);
}

TEST(FormatUV, WritesSixDecimalsHalfAwayFromZero) {
  const struct {
    double value;
    const char* text;
  } kCases[] = {
      {0, "0.000000"},
      {1, "1.000000"},
      {0.5, "0.500000"},
      {0.25, "0.250000"},
      {0.8203125, "0.820313"},  // an exact tie in binary: %.6f would give 0.820312
      {-0.8203125, "-0.820313"},
      {0.0000015, "0.000002"},
      {0.0000025, "0.000003"},
      {-0.0000025, "-0.000003"},
      {-0.0000001, "0.000000"},  // no "-0.000000"
      {-0.0000006, "-0.000001"},
      {-0.0, "0.000000"},
      {1.0000005, "1.000001"},
      // 620.68437049999999999272...: just under the half-way point, but its 18 digits are
      // 620.684370500000000, which rounds up. Plain rounding of the exact value gives ...370.
      {620.6843705, "620.684371"},
      {1097246.9866525, "1097246.986653"},
      // 0.12345649999999999680...: 18 digits still fall short of the half-way point.
      {0.1234565, "0.123456"},
      {-42, "-42.000000"},
      {999999.9999996, "1000000.000000"},  // the carry runs through every digit
      {9.9999996, "10.000000"},
      {4503599627.3704955, "4503599627.370496"},
      {1e17, "100000000000000000.000000"},
      // From 1e18 on, the 18 significant digits are followed by zeros.
      {1e18, "1000000000000000000.000000"},
      {1.2345678901234567e20, "123456789012345668000.000000"},  // exactly ...667584
      {-1e22, "-10000000000000000000000.000000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatUV(c.value), c.text);
  }
}

TEST(FormatUV, WritesNonFiniteValuesAsNumbers) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(FormatUV(nan), "0.000000");
  EXPECT_EQ(FormatUV(-nan), "0.000000");
  const std::string largest = FormatUV(inf);
  EXPECT_EQ(largest, FormatUV(std::numeric_limits<double>::max()));
  EXPECT_EQ(largest.substr(0, 19), "1797693134862315710");
  EXPECT_EQ(largest.size(), 309u + 7u);
  EXPECT_EQ(FormatUV(-inf), "-" + largest);
  // What is written reads back, so a rewritten script stays readable.
  EXPECT_EQ(*TryParseNumber(largest), std::numeric_limits<double>::max());
}

// The fast route must agree with the general one everywhere, most of all next to the half-way
// points where the 18-digit step matters.
TEST(FormatUV, FastRouteAgreesWithGeneralRoute) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> exponent(-12, 16);
  char fast[internal::kFormatUVMaxLength];
  char slow[internal::kFormatUVMaxLength];
  auto check = [&](double value) {
    const std::size_t n_fast = internal::FormatUVInto(value, fast);
    const std::size_t n_slow = internal::FormatUVSlow(value, slow);
    ASSERT_EQ(std::string(fast, n_fast), std::string(slow, n_slow)) << value;
  };
  for (int i = 0; i < 200000; ++i) {
    const double value = (unit(random) - 0.5) * std::pow(10.0, exponent(random));
    check(value);
    // Half-way points of the sixth decimal and their closest neighbours.
    const double tie = (std::floor(value * 1e6) + 0.5) / 1e6;
    check(tie);
    check(std::nextafter(tie, 0.0));
    check(std::nextafter(tie, 1e300));
  }
}

// UVAsWritten takes the same fast route; bit for bit it must be the text read back.
TEST(UVAsWritten, FastRouteIsTheTextReadBack) {
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> exponent(-12, 16);
  auto check = [](double value) {
    const double read_back = ParseNumber(FormatUV(value));
    ASSERT_EQ(std::bit_cast<std::uint64_t>(UVAsWritten(value)),
              std::bit_cast<std::uint64_t>(read_back))
        << value;
  };
  for (int i = 0; i < 200000; ++i) {
    const double value = (unit(random) - 0.5) * std::pow(10.0, exponent(random));
    check(value);
    const double tie = (std::floor(value * 1e6) + 0.5) / 1e6;
    check(tie);
    check(std::nextafter(tie, 0.0));
    check(std::nextafter(tie, 1e300));
  }
  for (const double value : {0.0, -0.0, -4e-7, 4e15, -4e15, 1e300, 5e-324}) check(value);
}

TEST(Trim, RemovesBytesUpTo32) {
  EXPECT_EQ(Trim(std::string_view(" \t\x01 a b \r\n\0", 11)), "a b");
  EXPECT_EQ(Trim("\x7f"
                 "a\xa0"),
            "\x7f"
            "a\xa0");  // DEL and bytes above 127 are no blanks
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimRight("  a  "), "  a");
}

}  // namespace
}  // namespace vantexer
