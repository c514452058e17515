/*
 * Checks quaternions from building to reading back: they are made from an axis with degrees or
 * from three Euler angles, multiplied and normalised, then turned into a matrix, an axis with
 * radians, or Euler angles in degrees. One table holds the quaternion of the same three angles for
 * each order and serves both the building and the reading tests. Matrices are compared with the
 * oracle's plain double-precision products, which share no quaternion code. Quaternions without a
 * usable length have their own tests, where the rule is to end at the identity.
 */
#include "calc/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "rotation_oracle.h"

namespace vantexer::calc {
namespace {

// Compares component by component, so q and -q count as different although they are the same
// rotation; the expected sign is part of the check. A tolerance of 0 asks for equality, and a
// not-a-number component fails.
void ExpectQuaternionNear(const Quaternion& expected, const Quaternion& actual, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// The six-decimal quaternions of pitch 20, yaw 30, roll 40 in each order.
const std::vector<Quaternion> kEuler203040 = {
    {0.244792f, 0.182148f, 0.367580f, 0.878512f}, {0.070439f, 0.182148f, 0.367580f, 0.909255f},
    {0.244792f, 0.182148f, 0.283114f, 0.909255f}, {0.244792f, 0.296883f, 0.283114f, 0.878512f},
    {0.070439f, 0.296883f, 0.367580f, 0.878512f}, {0.070439f, 0.296883f, 0.283114f, 0.909255f},
};

TEST(AxisAngleQuaternionTest, KnownValues) {
  struct Row {
    Vector3 axis;
    float angle;
    Quaternion expected;
    double tolerance;
  };
  // The vector part is the unit axis times the sine of half the angle, and w is the cosine. For
  // (1, 2, 3) and 50 degrees, x = sin 25 / sqrt(14) = 0.422618 / 3.741657 = 0.112949. The axis (0,
  // 2, 0) gives the same result as (0, 1, 0), so its length does not matter. At -180 the cosine of
  // -90 degrees need not come out as exactly 0, hence the tolerance.
  const std::vector<Row> rows = {
      {{0, 1, 0}, 90, {0, 0.70710677f, 0, 0.70710677f}, 0},
      {{1, 2, 3}, 50, {0.112949f, 0.225899f, 0.338848f, 0.906308f}, 5e-7},
      {{0, 2, 0}, 90, {0, 0.70710677f, 0, 0.70710677f}, 0},
      {{0, 0, 1}, 0, {0, 0, 0, 1}, 0},
      {{1, 0, 0}, -180, {-1, 0, 0, 0}, 1e-7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.axis.x) + " " + std::to_string(row.axis.y) + " " +
                 std::to_string(row.axis.z) + " " + std::to_string(row.angle));
    ExpectQuaternionNear(row.expected, AxisAngleQuaternion(row.axis, row.angle), row.tolerance);
  }
}

TEST(AxisAngleQuaternionTest, ZeroAxisHasNoDirection) {
  // Scaling a zero axis to unit length divides 0 by 0, so x, y and z are not-a-number.
  // NormalizedQuaternion turns that into the identity, which drops the 30 degrees too.
  const Quaternion q = AxisAngleQuaternion({0, 0, 0}, 30);
  EXPECT_TRUE(std::isnan(q.x));
  EXPECT_TRUE(std::isnan(q.y));
  EXPECT_TRUE(std::isnan(q.z));
  const Quaternion n = NormalizedQuaternion(q);
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(n.y, 0);
  EXPECT_EQ(n.z, 0);
  EXPECT_EQ(n.w, 1);
}

TEST(EulerQuaternionTest, TwentyThirtyFortyInEachOrder) {
  for (int order = 0; order < kRotationOrderCount; ++order) {
    SCOPED_TRACE(kRotationOrderCaptions[static_cast<std::size_t>(order)]);
    // The order only decides the sign between two products in a component: x is 0.1576 plus or
    // minus 0.0872, giving 0.2448 or 0.0704. The tolerance allows for the table's six decimals.
    ExpectQuaternionNear(kEuler203040[static_cast<std::size_t>(order)],
                         EulerQuaternion(20, 30, 40, order), 1e-6);
  }
}

TEST(EulerQuaternionTest, UnknownOrderCountsAsPitchYawRoll) {
  // Building falls back to order 0 for a number outside the range, whereas EulerFromQuaternion
  // refuses order 6 and returns false.
  ExpectQuaternionNear(kEuler203040[0], EulerQuaternion(20, 30, 40, -1), 1e-6);
  ExpectQuaternionNear(kEuler203040[0], EulerQuaternion(20, 30, 40, 6), 1e-6);
}

// The quaternion product, its order and the matrix convention against the
// plain product of single-axis matrices, over angles past the track bars'
// range too.
TEST(EulerQuaternionTest, MatrixMatchesComposedRotations) {
  const std::vector<std::array<double, 3>> angles = {
      {20, 30, 40}, {90, 90, 0}, {0, 90, 90}, {-45, 120, 300}, {359.9, 0.1, 180}, {10, -80, 725},
  };
  for (int order = 0; order < kRotationOrderCount; ++order) {
    for (const auto& a : angles) {
      SCOPED_TRACE(std::string(kRotationOrderCaptions[static_cast<std::size_t>(order)]) + " " +
                   std::to_string(a[0]) + " " + std::to_string(a[1]) + " " + std::to_string(a[2]));
      const Matrix4 expected = testing::ComposeRowMatrix(a[0], a[1], a[2], order);
      // Comparing matrices leaves the quaternion's sign out of the check, because q and -q give
      // the same matrix. That matters for 359.9 degrees, whose half angle has a negative cosine.
      const Matrix4 actual = QuaternionMatrix(EulerQuaternion(
          static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]), order));
      for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(actual[i][j], expected[i][j], 1e-6);
      }
    }
  }
}

TEST(QuaternionProductTest, HamiltonProduct) {
  // i * j = k, j * i = -k, and a product with the identity changes nothing.
  const Quaternion i{1, 0, 0, 0}, j{0, 1, 0, 0};
  ExpectQuaternionNear({0, 0, 1, 0}, QuaternionProduct(i, j), 0);
  ExpectQuaternionNear({0, 0, -1, 0}, QuaternionProduct(j, i), 0);
  const Quaternion q{0.1f, 0.2f, 0.3f, 0.9f};
  ExpectQuaternionNear(q, QuaternionProduct(q, {0, 0, 0, 1}), 0);
  ExpectQuaternionNear(q, QuaternionProduct({0, 0, 0, 1}, q), 0);
  // The inputs are not unit quaternions and are multiplied as they stand: (k + 1)(i + 2j + 0.5)
  // has x = 1 - 2 = -1, y = 2 + 1 = 3, and z = w = 0.5.
  ExpectQuaternionNear({-1, 3, 0.5f, 0.5f}, QuaternionProduct({0, 0, 1, 1}, {1, 2, 0, 0.5f}), 0);
}

TEST(NormalizedQuaternionTest, UnitLengthOrIdentity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    std::string name;
    Quaternion q;
    Quaternion expected;
  };
  // Dividing by the length keeps the sign, so (0, 3, 0, -4) with length 5 becomes (0, 0.6, 0,
  // -0.8). Below 1e-30 the result is the identity with w = +1, even for a negative w. The squares
  // of the huge row, such as 9e60, overflow a float, so the length cannot be summed in float from
  // plain squares.
  const std::vector<Row> rows = {
      {"already unit", {0, 0, 0, 1}, {0, 0, 0, 1}},
      {"scaled", {0, 0, 0, 2}, {0, 0, 0, 1}},
      {"3-4", {0, 3, 0, -4}, {0, 0.6f, 0, -0.8f}},
      {"zero", {0, 0, 0, 0}, {0, 0, 0, 1}},
      {"length below 1e-30", {0, 0, 0, -1e-31f}, {0, 0, 0, 1}},
      {"length above 1e-30", {0, 0, 0, -1e-29f}, {0, 0, 0, -1}},
      {"not a number", {nan, 0, 0, 1}, {0, 0, 0, 1}},
      // Finite but with squares past the float range.
      {"huge", {0, 3e30f, 0, 4e30f}, {0, 0.6f, 0, 0.8f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectQuaternionNear(row.expected, NormalizedQuaternion(row.q), 1e-7);
  }
  // An infinite component gives not-a-number, and a second normalisation the
  // identity.
  const Quaternion once = NormalizedQuaternion({inf, 0, 0, 1});
  // Infinity divided by an infinite length is not-a-number, so one pass can still return a value
  // that is not finite.
  EXPECT_TRUE(std::isnan(once.x));
  ExpectQuaternionNear({0, 0, 0, 1}, NormalizedQuaternion(once), 0);
}

TEST(QuaternionMatrixTest, KnownMatrices) {
  // A quaternion of length 2 must not scale the matrix.
  const Matrix4 identity = QuaternionMatrix({0, 0, 0, 2});
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(identity[i][j], kIdentityMatrix[i][j]);
  }
  // A quarter turn about Y from float components: not quite 1 and 0.
  const Matrix4 m = QuaternionMatrix({0, 0.70710677f, 0, 0.70710677f});
  // This is the sine element: the layout for row vectors has it at [2][0], where a column-vector
  // matrix has it at [0][2]. It comes from 2 * 0.70710677 * 0.70710677, and the diagonal below
  // keeps the missing 6e-8.
  EXPECT_EQ(m[2][0], 0.99999994f);
  EXPECT_NEAR(m[2][2], 0.0000000596, 1e-10);
  EXPECT_EQ(m[0][3], 0);
  EXPECT_EQ(m[3][3], 1);
}

TEST(QuaternionToAxisAngleTest, KnownAxesAndAngles) {
  const float pi = std::numbers::pi_v<float>;
  struct Row {
    std::string name;
    Quaternion q;
    AxisAngle expected;
    double tolerance;
  };
  // The identity has no axis, so the zero vector comes back in place of a unit one. With w = -1
  // the angle is a full turn of 2 pi, so angles run past pi and are not shortened to the smaller
  // turn.
  const std::vector<Row> rows = {
      {"(1, 2, 3) 50",
       AxisAngleQuaternion({1, 2, 3}, 50),
       {0.26726f, 0.53452f, 0.80178f, 0.87266f},
       1e-5},
      // A negative turn comes back about the opposite axis.
      {"(1, 0, 0) -90", AxisAngleQuaternion({1, 0, 0}, -90), {-1, 0, 0, pi / 2}, 1e-6},
      {"(0, 1, 0) 180", AxisAngleQuaternion({0, 1, 0}, 180), {0, 1, 0, pi}, 1e-6},
      {"identity", {0, 0, 0, 1}, {0, 0, 0, 0}, 0},
      {"negated identity", {0, 0, 0, -1}, {0, 0, 0, 2 * pi}, 1e-6},
      {"not normalised", {0, 0, 3, 3}, {0, 0, 1, pi / 2}, 1e-6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const AxisAngle a = QuaternionToAxisAngle(row.q);
    EXPECT_NEAR(a.x, row.expected.x, row.tolerance);
    EXPECT_NEAR(a.y, row.expected.y, row.tolerance);
    EXPECT_NEAR(a.z, row.expected.z, row.tolerance);
    EXPECT_NEAR(a.angle, row.expected.angle, row.tolerance);
  }
  const AxisAngle fifty = QuaternionToAxisAngle(AxisAngleQuaternion({1, 2, 3}, 50));
  EXPECT_NEAR(fifty.angle * 57.29578f, 50, 1e-4);
}

TEST(EulerFromQuaternionTest, TableQuaternionsGiveTheirAngles) {
  for (int order = 0; order < kRotationOrderCount; ++order) {
    SCOPED_TRACE(kRotationOrderCaptions[static_cast<std::size_t>(order)]);
    float x = 0, y = 0, z = 0, x2 = 0, y2 = 0, z2 = 0;
    ASSERT_TRUE(EulerFromQuaternion(kEuler203040[static_cast<std::size_t>(order)], x, y, z, x2, y2,
                                    z2, static_cast<std::uint8_t>(order)));
    // A rounding of 5e-7 in a component shifts an angle by an amount of the order of 1e-4 degrees,
    // which 1e-3 covers.
    EXPECT_NEAR(x, 20, 1e-3);
    EXPECT_NEAR(y, 30, 1e-3);
    EXPECT_NEAR(z, 40, 1e-3);
  }
}

TEST(EulerFromQuaternionTest, DegenerateQuaternionsAreTheIdentity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    std::string name;
    Quaternion q;
  };
  // The zero axis arrives with not-a-number components, and the infinite row is the kind of input
  // that a single normalisation turns into not-a-number; both must still end at zero angles.
  const std::vector<Row> rows = {
      {"zero", {0, 0, 0, 0}},
      {"not a number", {nan, nan, nan, nan}},
      {"zero axis", AxisAngleQuaternion({0, 0, 0}, 30)},
      {"infinite", {inf, 0, -inf, 1}},
  };
  for (const Row& row : rows) {
    for (int order = 0; order < kRotationOrderCount; ++order) {
      SCOPED_TRACE(row.name + " " +
                   std::string(kRotationOrderCaptions[static_cast<std::size_t>(order)]));
      // The 7s differ from the expected zeros, so the checks fail if x or z is left unwritten.
      float x = 7, y = 0, z = 7, x2 = 0, y2 = 0, z2 = 0;
      ASSERT_TRUE(
          EulerFromQuaternion(row.q, x, y, z, x2, y2, z2, static_cast<std::uint8_t>(order)));
      EXPECT_EQ(std::fabs(x), 0);
      EXPECT_EQ(std::fabs(y), 0);
      EXPECT_EQ(std::fabs(z), 0);
    }
  }
  // Distinct starting values show that a refused order leaves both solutions as they were.
  float x = 1, y = 2, z = 3, x2 = 4, y2 = 5, z2 = 6;
  EXPECT_FALSE(EulerFromQuaternion({0, 0, 0, 1}, x, y, z, x2, y2, z2, 6));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(x2, 4);
}

}  // namespace
}  // namespace vantexer::calc
