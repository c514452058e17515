/*
 * Checks the decomposition of a rotation matrix into pitch, yaw and roll in degrees, and the small
 * angle, modulo and clamp functions beside it. Matrices come from the oracle or from quaternions,
 * and each decomposition gives two solutions: x, y and z carry hints in and the preferred solution
 * out, while x2, y2 and z2 receive the other one. Away from a middle angle of 90 degrees the
 * angles themselves are compared, wrapped by full turns. At or near it the split is not unique, so
 * the found angles are composed again and the matrices are compared.
 */
#include "calc/untCalc1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calc/quaternion.h"
#include "rotation_oracle.h"

namespace vantexer::calc {
namespace {

using testing::ComposeRowMatrix;
using testing::WrappedDifference;

// Fields go by axis, not by place in the order: x is the pitch, y the yaw and z the roll,
// whichever is applied first.
struct Angles {
  double x, y, z;
};

void ExpectAnglesNear(const Angles& expected, float x, float y, float z, double tolerance) {
  // The wrapped difference is held against 0, so -180 and 180 count as the same angle.
  EXPECT_NEAR(WrappedDifference(x, expected.x), 0, tolerance) << "X = " << x;
  EXPECT_NEAR(WrappedDifference(y, expected.y), 0, tolerance) << "Y = " << y;
  EXPECT_NEAR(WrappedDifference(z, expected.z), 0, tolerance) << "Z = " << z;
}

TEST(EulerFromMatrixTest, DecomposesTheKnownOrientations) {
  // Squaring 0.70710677 and doubling falls 6e-8 short of 1. Near 90 degrees the sine is flat, so
  // this small loss is an angle of sqrt(2 * 6e-8) = 3.5e-4 radians, about 0.02 degrees.
  const Quaternion quarter_turn_about_y{0, 0.70710677f, 0, 0.70710677f};
  struct Row {
    std::string name;
    Matrix4 matrix;
    int order;
    Angles hint;
    Angles expected;
    Angles expected_other;
    double tolerance;
  };
  // The other solution turns both outer angles by 180 and takes 180 minus the middle one. Under
  // "PYR" the yaw is in the middle, so 20, 30, 40 becomes -160, 150, -140; under "YRP" the roll
  // is, which gives -160, -150, 140.
  const std::vector<Row> rows = {
      {"PYR 20 30 40",
       ComposeRowMatrix(20, 30, 40, kOrderPYR),
       kOrderPYR,
       {0, 0, 0},
       {20, 30, 40},
       {-160, 150, -140},
       1e-3},
      {"YRP 20 30 40",
       ComposeRowMatrix(20, 30, 40, kOrderYRP),
       kOrderYRP,
       {0, 0, 0},
       {20, 30, 40},
       {-160, -150, 140},
       1e-3},
      // A middle hint at the other solution's middle angle swaps the two.
      {"PYR hint 150",
       ComposeRowMatrix(20, 30, 40, kOrderPYR),
       kOrderPYR,
       {0, 150, 0},
       {-160, 150, -140},
       {20, 30, 40},
       1e-3},
      // Only the middle axis's hint counts.
      {"PYR outer hints",
       ComposeRowMatrix(20, 30, 40, kOrderPYR),
       kOrderPYR,
       {150, 0, 150},
       {20, 30, 40},
       {-160, 150, -140},
       1e-3},
      // M[2][0] of this turn is 0.99999994, not 1, so the yaw is 89.980.
      {"quarter turn about Y",
       QuaternionMatrix(quarter_turn_about_y),
       kOrderPYR,
       {0, 0, 0},
       {0, 89.980, 0},
       {180, 90.020, 180},
       5e-4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The call overwrites these variables with its result, so the hints are loaded afresh for each
    // row.
    float x = static_cast<float>(row.hint.x), y = static_cast<float>(row.hint.y);
    float z = static_cast<float>(row.hint.z);
    float x2 = 0, y2 = 0, z2 = 0;
    ASSERT_TRUE(
        EulerFromMatrix(row.matrix, x, y, z, x2, y2, z2, static_cast<std::uint8_t>(row.order)));
    ExpectAnglesNear(row.expected, x, y, z, row.tolerance);
    ExpectAnglesNear(row.expected_other, x2, y2, z2, row.tolerance);
  }
}

TEST(EulerFromMatrixTest, IdentityGivesZeroAndTheHalfTurnsForEveryOrder) {
  for (int order = 0; order < kRotationOrderCount; ++order) {
    SCOPED_TRACE(kRotationOrderCaptions[static_cast<std::size_t>(order)]);
    float x = 0, y = 0, z = 0, x2 = 0, y2 = 0, z2 = 0;
    ASSERT_TRUE(
        EulerFromMatrix(kIdentityMatrix, x, y, z, x2, y2, z2, static_cast<std::uint8_t>(order)));
    // The zeros may carry a sign.
    EXPECT_EQ(std::fabs(x), 0);
    EXPECT_EQ(std::fabs(y), 0);
    EXPECT_EQ(std::fabs(z), 0);
    // The other solution is a half turn in all three angles. Both 180 and -180 stand for it, so
    // only the size is checked.
    EXPECT_FLOAT_EQ(std::fabs(x2), 180);
    EXPECT_FLOAT_EQ(std::fabs(y2), 180);
    EXPECT_FLOAT_EQ(std::fabs(z2), 180);
  }
}

TEST(EulerFromMatrixTest, UnknownOrderWritesNothing) {
  const Matrix4 m = ComposeRowMatrix(20, 30, 40, kOrderPYR);
  // The order is passed as one unsigned byte, so a caller's -1 would arrive as 255.
  for (int order : {6, 7, 255}) {
    SCOPED_TRACE(order);
    // Six different values, so that a write to any of the outputs shows.
    float x = 1, y = 2, z = 3, x2 = 4, y2 = 5, z2 = 6;
    EXPECT_FALSE(EulerFromMatrix(m, x, y, z, x2, y2, z2, static_cast<std::uint8_t>(order)));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(x2, 4);
    EXPECT_EQ(y2, 5);
    EXPECT_EQ(z2, 6);
  }
}

TEST(EulerFromMatrixTest, NotANumberSineElementReadsAsMinusOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Matrix4 m = kIdentityMatrix;
  m[2][0] = nan;  // the sine element of "PYR"
  float x = 0, y = 0, z = 0, x2 = 0, y2 = 0, z2 = 0;
  ASSERT_TRUE(EulerFromMatrix(m, x, y, z, x2, y2, z2, kOrderPYR));
  // A sine of -1 means a middle angle of -90, and the other solution is 180 - (-90) = 270, left
  // unwrapped.
  EXPECT_FLOAT_EQ(y, -90);
  EXPECT_FLOAT_EQ(y2, 270);
  m = kIdentityMatrix;
  m[2][1] = nan;  // an element of the pitch only
  // The first call left its own results here, and they would act as hints for the next one.
  x = y = z = 0;
  ASSERT_TRUE(EulerFromMatrix(m, x, y, z, x2, y2, z2, kOrderPYR));
  // Under "PYR" the pitch comes from M[2][1] and M[2][2], the yaw from M[2][0] and the roll from
  // the first column's other elements, so the bad element reaches x alone.
  EXPECT_TRUE(std::isnan(x));
  EXPECT_EQ(std::fabs(y), 0);
  EXPECT_EQ(std::fabs(z), 0);
}

// Decomposing the composed rotation gives the angles back for every order,
// with the middle angle strictly inside (-90, 90); the outer angles come
// back wrapped into (-180, 180]. The composition is checked both ways: the
// plain matrix product and the calculator's own quaternions.
TEST(EulerFromMatrixTest, RoundTripForAllOrders) {
  // The middle angle stays short of 90 because there the outer angles stop being unique. With a
  // hint of 0 even 89 is preferred, as the other solution's middle angle is 91 degrees away from
  // 0.
  const std::vector<double> middles = {-89, -75, -60, -45, -30, -15, -0.1, 0,
                                       0.1, 15,  30,  45,  60,  75,  89};
  for (int order = 0; order < kRotationOrderCount; ++order) {
    const std::array<int, 3> axes = testing::OrderAxes(order);
    // The outer steps differ, 20 from -180 and 25 from -170, so the two angles meet in many
    // combinations and both reach 180. That makes 19 * 15 * 15 = 4275 cases for each order.
    for (double first = -180; first <= 180; first += 20) {
      for (double middle : middles) {
        for (double third = -170; third <= 180; third += 25) {
          std::array<double, 3> angles{};
          // The angles are placed by axis: under "YRP" the axes are 1, 2, 0, so first becomes the
          // yaw, middle the roll and third the pitch.
          angles[static_cast<std::size_t>(axes[0])] = first;
          angles[static_cast<std::size_t>(axes[1])] = middle;
          angles[static_cast<std::size_t>(axes[2])] = third;
          const Angles expected{angles[0], angles[1], angles[2]};
          SCOPED_TRACE(std::string(kRotationOrderCaptions[static_cast<std::size_t>(order)]) + " " +
                       std::to_string(expected.x) + " " + std::to_string(expected.y) + " " +
                       std::to_string(expected.z));

          float x = 0, y = 0, z = 0, x2 = 0, y2 = 0, z2 = 0;
          ASSERT_TRUE(EulerFromMatrix(ComposeRowMatrix(expected.x, expected.y, expected.z, order),
                                      x, y, z, x2, y2, z2, static_cast<std::uint8_t>(order)));
          ExpectAnglesNear(expected, x, y, z, 1e-3);

          const Quaternion q =
              EulerQuaternion(static_cast<float>(expected.x), static_cast<float>(expected.y),
                              static_cast<float>(expected.z), order);
          // The hints must go back to 0, or the angles just found would steer the second
          // decomposition. The other solution's variables carry no hint and need no reset.
          x = y = z = 0;
          ASSERT_TRUE(
              EulerFromQuaternion(q, x, y, z, x2, y2, z2, static_cast<std::uint8_t>(order)));
          ExpectAnglesNear(expected, x, y, z, 1e-3);
          // Stops at the first failing case, as a broken order would otherwise report thousands.
          // The leading :: is needed because inside this namespace plain testing names the
          // oracle's namespace, not GoogleTest's.
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// At and near a middle angle of +-90 the first and third angles share one
// turn; whatever split the decomposition picks, both solutions must show the
// composed orientation again. In the lock itself the third angle is 0.
TEST(EulerFromMatrixTest, GimbalLockKeepsTheOrientation) {
  const std::vector<double> middles = {90, -90, 89.99, -89.999, 89.95, -89.9};
  // In the lock only one combined turn of the outer angles is left. Under "PYR" with a yaw of 90,
  // pitch 30 and roll 55 are the same orientation as pitch 85 and roll 0.
  const std::vector<std::array<double, 2>> outers = {{0, 0}, {0, 55}, {30, 55}, {-120, 170}};
  for (int order = 0; order < kRotationOrderCount; ++order) {
    const std::array<int, 3> axes = testing::OrderAxes(order);
    for (double middle : middles) {
      for (const auto& outer : outers) {
        std::array<double, 3> angles{};
        angles[static_cast<std::size_t>(axes[0])] = outer[0];
        angles[static_cast<std::size_t>(axes[1])] = middle;
        angles[static_cast<std::size_t>(axes[2])] = outer[1];
        SCOPED_TRACE(std::string(kRotationOrderCaptions[static_cast<std::size_t>(order)]) + " " +
                     std::to_string(angles[0]) + " " + std::to_string(angles[1]) + " " +
                     std::to_string(angles[2]));
        const Quaternion q =
            EulerQuaternion(static_cast<float>(angles[0]), static_cast<float>(angles[1]),
                            static_cast<float>(angles[2]), order);
        // The expected matrix is composed from the original angles in double precision, so errors
        // of the quaternion path count against the result.
        const Matrix4 expected = ComposeRowMatrix(angles[0], angles[1], angles[2], order);
        float x = 0, y = 0, z = 0, x2 = 0, y2 = 0, z2 = 0;
        ASSERT_TRUE(EulerFromQuaternion(q, x, y, z, x2, y2, z2, static_cast<std::uint8_t>(order)));
        // Both solutions must describe the same orientation, so the second is held to the same
        // matrix as the first.
        for (const Angles& found : {Angles{x, y, z}, Angles{x2, y2, z2}}) {
          const Matrix4 again = ComposeRowMatrix(found.x, found.y, found.z, order);
          for (std::size_t i = 0; i < 3; ++i) {
            // The tolerance is on matrix elements here, not on degrees.
            for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(again[i][j], expected[i][j], 1e-3);
          }
        }
        // Comparing with exactly 90 is sound because the value comes straight from the list. At
        // 89.99 the third angle may take any share of the turn, so it is not checked there.
        if (std::fabs(middle) == 90) {
          const std::array<float, 3> found = {x, y, z};
          EXPECT_EQ(found[static_cast<std::size_t>(axes[2])], 0);
        }
      }
    }
  }
}

TEST(AngleDifferenceTest, SignedTurnWithinHalfATurn) {
  struct Row {
    float a, b, expected;
    bool exact;
  };
  // The result is b - a in radians, brought within half a turn by a full turn where needed: from 3
  // to -3 is -6 + 6.2831855 = 0.2831855. A half turn is therefore negative in both directions, and
  // swapping a and b does not always change the sign.
  const std::vector<Row> rows = {
      {0, 1, 1, true},
      {1, 0, -1, true},
      {3, -3, 0.2831855f, false},
      // 3.1415927 lies just above pi, so the turn goes the other way.
      {0, 3.1415927f, -3.1415927f, true},
      {3.1415927f, 0, -3.1415927f, true},
      {-1, 1, 2, false},
      {0, 7, 0.7168145f, false},
      {6, 0, 0.2831855f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.a) + " -> " + std::to_string(row.b));
    if (row.exact) {
      EXPECT_EQ(AngleDifference(row.a, row.b), row.expected);
    } else {
      EXPECT_NEAR(AngleDifference(row.a, row.b), row.expected, 1e-6);
    }
  }
}

TEST(FloatModuloTest, RemainderInZeroToM) {
  struct Row {
    float x, m, expected;
  };
  // Each expected value is the float nearest the exact remainder.
  const std::vector<Row> rows = {
      {-1, 6.283f, 5.283f},
      {7, 6.283f, 0.717f},
      {0, 6.283f, 0},
      {6.283f, 6.283f, 0},
      {-6.283f, 6.283f, 0},
      {12.5f, 6.283f, 12.5f - 6.283f},
      // So close below zero that adding M rounds to M itself.
      {-1e-10f, 6.283f, 6.283f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + " mod " + std::to_string(row.m));
    // The upper end is included: a tiny negative x gives M itself, so the result cannot be assumed
    // to be less than M. An x of exactly -M gives 0.
    EXPECT_FLOAT_EQ(FloatModulo(row.x, row.m), row.expected);
  }
}

TEST(FloatModuloTest, OutsideTheDomain) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A not-a-number x gives 0, while an infinite x or an M that is zero or negative gives
  // not-a-number, so the caller has to keep those out.
  EXPECT_EQ(FloatModulo(nan, 6.283f), 0);
  EXPECT_TRUE(std::isnan(FloatModulo(inf, 6.283f)));
  EXPECT_TRUE(std::isnan(FloatModulo(1, 0)));
  EXPECT_TRUE(std::isnan(FloatModulo(1, -2)));
  // Huge values still land inside [0, M] rather than looping.
  for (float x : {3e38f, -3e38f, 1.7e36f, -1e20f}) {
    SCOPED_TRACE(x);
    // Neighbouring floats of this size lie much further apart than M, so only the range of the
    // remainder is checked, not its value.
    const float r = FloatModulo(x, 6.2831855f);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 6.2831855f);
  }
}

TEST(IntClampTest, StoredSettingsClamp) {
  struct Row {
    int stored, upper, expected;
  };
  const std::vector<Row> rows = {
      {9, 5, 5}, {-2, 5, 0}, {3, 5, 3}, {7, 5, 5}, {9, 6, 6}, {-3, 6, 0}, {0, 6, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.stored) + " into 0.." + std::to_string(row.upper));
    // The upper limit is applied first and 0 second: 9 into 0..5 becomes min 5, then max 5, and -2
    // stays -2 until the max lifts it to 0.
    EXPECT_EQ(IntMax(0, IntMin(row.upper, row.stored)), row.expected);
  }
  // Either argument may be the smaller one, so both orders are tried.
  EXPECT_EQ(IntMin(5, 9), 5);
  EXPECT_EQ(IntMin(9, 5), 5);
  EXPECT_EQ(IntMax(5, 9), 9);
  EXPECT_EQ(IntMax(-1, -7), -1);
}

}  // namespace
}  // namespace vantexer::calc
