/*
 * Checks the text forms of numbers: axis components with one to six decimals, angles with exactly
 * one, and a general form of at most fifteen significant digits that can switch to an exponent.
 * Tables of values and expected texts run through one shared helper, while non-finite values and
 * the fixed-decimal routine with explicit limits have checks of their own. In the fixed patterns a
 * half rounds away from zero, and a result that rounds to zero carries no minus sign.
 */
#include "calc/number_patterns.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace vantexer::calc {
namespace {

struct Row {
  // A float literal widens to double unchanged, so 0.1f and 0.1 are different inputs here: the
  // general form writes 0.100000001490116 for the first and 0.1 for the second.
  double value;
  std::string expected;
};

void ExpectFormats(std::string (*format)(double), const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    // The trace has six decimals, so a tiny value such as 1e-300 shows as 0.000000; the expected
    // text then tells the rows apart.
    SCOPED_TRACE(std::to_string(row.value));
    EXPECT_EQ(format(row.value), row.expected);
  }
}

TEST(NumberPatternsTest, AxisComponentPattern) {
  // Trailing zeros are dropped down to one decimal, so 0.99999994 first rounds to 1.000000 and
  // then becomes "1.0". Large values keep all their integer digits, with no grouping and no
  // exponent.
  ExpectFormats(FormatAxisComponent,
                {
                    {0.70710677f, "0.707107"},
                    {1, "1.0"},
                    {-0.5, "-0.5"},
                    {0, "0.0"},
                    {-0.0, "0.0"},
                    // Rounding to zero drops the sign.
                    {0.0000004, "0.0"},
                    {-0.0000004, "0.0"},
                    {0.0000006, "0.000001"},
                    {-0.0000006, "-0.000001"},
                    // Floats are written from their exact value, not widened noise.
                    {0.1f, "0.1"},
                    {0.26726124f, "0.267261"},
                    {-0.53452247f, "-0.534522"},
                    // 1/128 = 0.0078125 exactly: the half goes away from zero.
                    {1.0 / 128, "0.007813"},
                    {-1.0 / 128, "-0.007813"},
                    {0.99999994f, "1.0"},
                    {9.9999999, "10.0"},
                    {123.456789, "123.456789"},
                    {1234567, "1234567.0"},
                    {1e20, "100000000000000000000.0"},
                });
}

TEST(NumberPatternsTest, AnglePattern) {
  // 0.25 is exact in binary, so it is a true half and goes up to 0.3, while 0.05f lies slightly
  // above 0.05 and rounds up for that reason. 359.96 becomes 360.0 and is not wrapped to 0.
  ExpectFormats(FormatAngleDegrees, {
                                        {89.99999, "90.0"},
                                        {89.98022f, "90.0"},
                                        {90, "90.0"},
                                        {270.02f, "270.0"},
                                        {-0.5, "-0.5"},
                                        {0.25, "0.3"},
                                        {-0.25, "-0.3"},
                                        {-0.04, "0.0"},
                                        {359.96, "360.0"},
                                        {0.05f, "0.1"},
                                        {1e-300, "0.0"},
                                    });
}

TEST(NumberPatternsTest, NonFiniteValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (auto format : {FormatAxisComponent, FormatAngleDegrees, FormatShortestGeneral}) {
    EXPECT_EQ(format(nan), "NAN");
    EXPECT_EQ(format(inf), "INF");
    EXPECT_EQ(format(-inf), "-INF");
  }
}

TEST(NumberPatternsTest, FixedDecimalsBetweenTheLimits) {
  // The last two arguments are the fewest and the most decimals. Rounding a half to even would
  // give "2" here.
  EXPECT_EQ(FormatFixedDecimals(2.5, 0, 0), "3");
  EXPECT_EQ(FormatFixedDecimals(-0.4, 0, 0), "0");
  // The minimum pads with zeros up to three decimals; the maximum of six adds none.
  EXPECT_EQ(FormatFixedDecimals(1.5, 3, 6), "1.500");
  EXPECT_EQ(FormatFixedDecimals(0.0078125, 0, 18), "0.0078125");
  // Past 18 significant digits a double shows its binary noise.
  EXPECT_EQ(FormatFixedDecimals(0.123456789, 0, 18), "0.123456788999999997");
}

TEST(NumberPatternsTest, ShortestGeneralForm) {
  // Rounding to fifteen digits comes before the choice of form: 999999999999999.9 becomes 1E15,
  // while 123456789012345 still fits and stays plain. At the small end 0.00001 is plain and
  // 0.000001 is 1E-6. The same rounding hides the binary error of 0.1 + 0.2.
  ExpectFormats(FormatShortestGeneral, {
                                           {0, "0"},
                                           {-0.0, "0"},
                                           {0.1, "0.1"},
                                           {12.5, "12.5"},
                                           {90, "90"},
                                           {360, "360"},
                                           {3599 / 10.0, "359.9"},
                                           {1234 / 10.0, "123.4"},
                                           {-2.25, "-2.25"},
                                           {0.1 + 0.2, "0.3"},
                                           {1.0 / 3, "0.333333333333333"},
                                           {2.0 / 3, "0.666666666666667"},
                                           {-2.0 / 3, "-0.666666666666667"},
                                           {0.1f, "0.100000001490116"},
                                           {123456789012345, "123456789012345"},
                                           {999999999999999.9, "1E15"},
                                           {1e15, "1E15"},
                                           {1.5e20, "1.5E20"},
                                           {0.00001, "0.00001"},
                                           {0.0000123, "0.0000123"},
                                           {0.000001, "1E-6"},
                                           {-1.5e-7, "-1.5E-7"},
                                           {5e-324, "4.94065645841247E-324"},
                                       });
}

}  // namespace
}  // namespace vantexer::calc
