/*
 * Checks the loop that keeps a chosen rotation method in step with the track bars and the
 * axis-and-angle boxes. A fixed method gives an axis and an angle in degrees, which become bar
 * positions; the calculator's view of those bars is written as texts, and the parsed texts decide
 * whether the method is still shown. Two helpers replay one such step. The tests pin single stages
 * with tables first and then run the whole loop, for chosen cases and for the fixed methods under
 * each rotation order.
 */
#include "calc/method_exchange.h"

#include <gtest/gtest.h>

#include <charconv>
#include <numbers>
#include <string>
#include <vector>

#include "calc/calculator.h"

namespace vantexer::calc {
namespace {

// The whole text must be one number: "90,0" would stop at the comma and fail the end check. Text
// that is no number leaves value at 0, and because EXPECT does not return, the caller goes on with
// that 0.
double ParseBoxText(const std::string& text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << "'" << text << "'";
  return value;
}

// One synchronisation step after the bars were set: "<" writes the boxes
// from the calculator, and the texts read back decide whether `method`
// stays selected.
bool SynchronisationKeeps(int method, int tb_x, int tb_y, int tb_z, int order,
                          AxisAngleTexts* texts = nullptr) {
  const CalculatorView view = CalculatorViewFromTrackBars(tb_x, tb_y, tb_z, order);
  const AxisAngleTexts written = AxisAngleBoxTexts(view.axis_angle);
  // Copied out before the decision, so the caller can print the texts whichever way it goes.
  if (texts != nullptr) *texts = written;
  // The parsed texts decide, not the floats, so rounding takes part: a component of 0.0000001 is
  // written "0.0" and compares as exactly 0.
  return BoxValuesShowMethod(method, ParseBoxText(written.x), ParseBoxText(written.y),
                             ParseBoxText(written.z), ParseBoxText(written.angle));
}

TEST(MethodExchangeTest, FixedMethodRotations) {
  struct Row {
    int method;
    Vector3 axis;
    float angle;
  };
  const std::vector<Row> rows = {
      {0, {0, 1, 0}, 0},   {1, {0, 1, 0}, 180}, {2, {1, 0, 0}, 90},
      {3, {1, 0, 0}, -90}, {4, {0, 1, 0}, 90},  {5, {0, 1, 0}, -90},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method);
    const auto rotation = FixedMethodRotation(row.method);
    // ASSERT ends the test before an empty optional is dereferenced, which also skips the
    // remaining rows.
    ASSERT_TRUE(rotation.has_value());
    EXPECT_EQ(rotation->axis.x, row.axis.x);
    EXPECT_EQ(rotation->axis.y, row.axis.y);
    EXPECT_EQ(rotation->axis.z, row.axis.z);
    EXPECT_EQ(rotation->angle, row.angle);
  }
  EXPECT_FALSE(FixedMethodRotation(kAxisAndAngleMethod).has_value());
  EXPECT_FALSE(FixedMethodRotation(-1).has_value());
  EXPECT_FALSE(FixedMethodRotation(7).has_value());
}

TEST(MethodExchangeTest, BoxTextsFromTheCalculator) {
  const float half_pi = std::numbers::pi_v<float> / 2;
  struct Row {
    AxisAngle axis_angle;
    AxisAngleTexts expected;
  };
  // Angles go in as radians and come out as degrees: 0.87266463 gives 50.0, and a full turn stays
  // 360.0 instead of wrapping to 0. The float nearest 0.5345225 lies just under that half, so it
  // rounds down to 0.534522.
  const std::vector<Row> rows = {
      {{1, 0, 0, half_pi}, {"1.0", "0.0", "0.0", "90.0"}},
      {{-0.0f, 1, 0.0000001f, 0}, {"0.0", "1.0", "0.0", "0.0"}},
      {{0.26726124f, 0.5345225f, 0.8017837f, 0.87266463f},
       {"0.267261", "0.534522", "0.801784", "50.0"}},
      {{0, -1, 0, 2 * std::numbers::pi_v<float>}, {"0.0", "-1.0", "0.0", "360.0"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected.x + " " + row.expected.y + " " + row.expected.z + " " +
                 row.expected.angle);
    const AxisAngleTexts texts = AxisAngleBoxTexts(row.axis_angle);
    EXPECT_EQ(texts.x, row.expected.x);
    EXPECT_EQ(texts.y, row.expected.y);
    EXPECT_EQ(texts.z, row.expected.z);
    EXPECT_EQ(texts.angle, row.expected.angle);
  }
}

TEST(MethodExchangeTest, BoxValuesShowMethod) {
  struct Row {
    int method;
    double x, y, z, angle;
    bool shown;
  };
  // A turn has two spellings, the axis with its angle or the opposite axis with 360 minus the
  // angle. Method 2 is thus shown by (1, 0, 0) 90 and by (-1, 0, 0) 270, while (1, 0, 0) 270 is
  // method 3. At 180 both axes carry the same angle. Components compare exactly, so 0.999999 is
  // not 1.
  const std::vector<Row> rows = {
      // "Front": only the angle counts.
      {0, 0, 1, 0, 0, true},
      {0, 0.3, -0.2, 0.9, 0, true},
      {0, 0, 1, 0, 0.1, false},
      {0, 0, 1, 0, 360, false},
      {1, 0, 1, 0, 180, true},
      {1, 0, -1, 0, 180, true},
      {1, 0, 1, 0, 179.9, false},
      {2, 1, 0, 0, 90, true},
      {2, -1, 0, 0, 270, true},
      {2, 1, 0, 0, 270, false},
      {2, -1, 0, 0, 90, false},
      {2, 0.999999, 0, 0, 90, false},
      {3, 1, 0, 0, 270, true},
      {3, -1, 0, 0, 90, true},
      {3, 1, 0, 0, 90, false},
      {4, 0, 1, 0, 90, true},
      {4, 0, -1, 0, 270, true},
      {4, 0, 1, 0, 270, false},
      {5, 0, 1, 0, 270, true},
      {5, 0, -1, 0, 90, true},
      {5, 0, 1, 0, 90, false},
      // "Axis && Angle" is always kept; no method never is.
      {6, 0.1, 0.2, 0.3, 12.5, true},
      {-1, 0, 1, 0, 0, false},
      {7, 0, 1, 0, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.method) + ": " + std::to_string(row.x) + " " +
                 std::to_string(row.y) + " " + std::to_string(row.z) + " " +
                 std::to_string(row.angle));
    EXPECT_EQ(BoxValuesShowMethod(row.method, row.x, row.y, row.z, row.angle), row.shown);
  }
}

TEST(MethodExchangeTest, SynchronisationScenarios) {
  // "Top" chosen under "PYR": the pitch bar goes to 900 and "<" writes its
  // canonical form.
  const MethodRotation top = *FixedMethodRotation(2);
  const TrackBarPositions top_bars = TrackBarPositionsForAxisAngle(top.axis, top.angle, kOrderPYR);
  // The bars count tenths of a degree, so 90 degrees of pitch is 900.
  EXPECT_EQ(top_bars, (TrackBarPositions{900, 0, 0}));
  AxisAngleTexts texts;
  EXPECT_TRUE(SynchronisationKeeps(2, top_bars.x, top_bars.y, top_bars.z, kOrderPYR, &texts));
  EXPECT_EQ(texts.x + " " + texts.y + " " + texts.z + " " + texts.angle, "1.0 0.0 0.0 90.0");

  // One step of the roll bar leaves "Top".
  EXPECT_FALSE(SynchronisationKeeps(2, top_bars.x, top_bars.y, top_bars.z + 1, kOrderPYR));

  // "Right" under "PYR" is written in its second form and stays.
  const MethodRotation right = *FixedMethodRotation(5);
  const TrackBarPositions right_bars =
      TrackBarPositionsForAxisAngle(right.axis, right.angle, kOrderPYR);
  // The method's -90 about Y reads back as 270 about the same axis, since -90 + 360 = 270.
  EXPECT_TRUE(SynchronisationKeeps(5, right_bars.x, right_bars.y, right_bars.z, kOrderPYR, &texts));
  EXPECT_EQ(texts.x + " " + texts.y + " " + texts.z + " " + texts.angle, "0.0 1.0 0.0 270.0");

  // "Front" with every bar at 0 stays whatever the order.
  for (int order = 0; order < kRotationOrderCount; ++order) {
    SCOPED_TRACE(order);
    EXPECT_TRUE(SynchronisationKeeps(0, 0, 0, 0, order));
  }
}

// Every fixed method, sent to the calculator under any order, is still shown
// by the boxes that the next frame writes.
TEST(MethodExchangeTest, SentMethodsSurviveSynchronisation) {
  // The bound leaves out the axis-and-angle method, whose empty optional must not be dereferenced
  // below.
  for (int method = 0; method < kAxisAndAngleMethod; ++method) {
    const MethodRotation sent = *FixedMethodRotation(method);
    for (int order = 0; order < kRotationOrderCount; ++order) {
      SCOPED_TRACE(std::to_string(method) + " " +
                   std::string(kRotationOrderCaptions[static_cast<std::size_t>(order)]));
      // Both directions need the same order: the bars hold Euler angles, and the same three angles
      // mean another rotation under another order.
      const TrackBarPositions bars = TrackBarPositionsForAxisAngle(sent.axis, sent.angle, order);
      AxisAngleTexts texts;
      EXPECT_TRUE(SynchronisationKeeps(method, bars.x, bars.y, bars.z, order, &texts))
          << texts.x << " " << texts.y << " " << texts.z << " " << texts.angle;
    }
  }
}

}  // namespace
}  // namespace vantexer::calc
