#include "base/decimal_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vantexer {
namespace {

TEST(DecimalText, FixedDecimalsRoundTheEighteenDigitString) {
  const struct {
    double value;
    int min_decimals, max_decimals;
    const char* text;
  } kCases[] = {
      {0, 6, 6, "0.000000"},
      {-0.0, 6, 6, "0.000000"},
      {0.5, 0, 0, "1"},  // half away from zero, even with no decimal
      {-2.5, 0, 0, "-3"},
      {0.4, 0, 0, "0"},
      {-0.0000004, 6, 6, "0.000000"},  // rounds to zero: no sign
      {-0.0000005, 6, 6, "0.000000"},  // the double lies just below the half: 4.99999...e-7
      {9.9999995, 6, 6, "9.999999"},   // likewise: 9.99999949999999970
      {9.5, 0, 0, "10"},               // the carry runs into a new integer digit
      {99.96875, 1, 1, "100.0"},
      {1.5, 1, 6, "1.5"},
      {1, 1, 6, "1.0"},
      {1, 0, 6, "1"},
      {0.125, 1, 2, "0.13"},
      // 0.70710677f is 0.707106769084930419921875: its 18 digits end in ...0420.
      {static_cast<double>(0.70710677f), 6, 6, "0.707107"},
      {static_cast<double>(0.70710677f), 18, 18, "0.707106769084930420"},
      // 0.1 + 0.2 is 0.30000000000000004441: at 18 digits "0.300000000000000044".
      {0.1 + 0.2, 17, 17, "0.30000000000000004"},
      {1e-300, 6, 6, "0.000000"},
      {std::numeric_limits<double>::denorm_min(), 0, 18, "0"},
      {123456789012345678901.0, 1, 1, "123456789012345684000.0"},  // zeros after 18 digits
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FixedDecimalsText(c.value, c.min_decimals, c.max_decimals), c.text);
  }
}

TEST(DecimalText, TheLargestDoubleFitsTheBuffer) {
  const double largest = std::numeric_limits<double>::max();
  const std::string text = FixedDecimalsText(-largest, 18, 18);
  ASSERT_LE(text.size(), kFixedDecimalsMaxLength);
  EXPECT_EQ(text.substr(0, 19), "-179769313486231571");
  EXPECT_EQ(text.size(), 1 + 309 + 1 + 18u);
  EXPECT_EQ(text.substr(text.size() - 20), "0." + std::string(18, '0'));

  const SignificantDigits digits = EighteenDigits(-largest);
  EXPECT_TRUE(digits.negative);
  EXPECT_EQ(digits.exponent, 308);
  EXPECT_EQ(std::string(digits.digits, 18), "179769313486231571");
  const SignificantDigits zero = EighteenDigits(0);
  EXPECT_EQ(zero.exponent, 0);
  EXPECT_EQ(std::string(zero.digits, 18), std::string(18, '0'));
}

}  // namespace
}  // namespace vantexer
