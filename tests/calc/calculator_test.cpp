#include "calc/calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/method_exchange.h"
#include "rotation_oracle.h"

namespace vantexer::calc {
namespace {

// The face of the preview cube that looks at the viewer (the camera is on
// +Z): the one whose outward normal the rotation turns to +Z.
std::string FaceTowardViewer(const Matrix4& m) {
  struct Face {
    const char* name;
    std::size_t axis;
    float sign;
  };
  static constexpr Face kFaces[] = {{"Front", 2, 1},   {"Back", 2, -1}, {"Top", 1, 1},
                                    {"Bottom", 1, -1}, {"Left", 0, -1}, {"Right", 0, 1}};
  for (const Face& face : kFaces) {
    // The normal is a unit axis times the sign; a row vector turns into
    // normal * M, whose z is row `axis`, column 2.
    if (face.sign * m[face.axis][2] > 0.999f) return face.name;
  }
  return "none";
}

TEST(CalculatorTest, TrackBarAngleText) {
  struct Row {
    int position;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {0, "0"},        {1, "0.1"},      {125, "12.5"}, {900, "90"},
      {1234, "123.4"}, {3599, "359.9"}, {3600, "360"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.position);
    EXPECT_EQ(TrackBarAngleText(row.position), row.expected);
  }
}

TEST(CalculatorTest, LabelsAndCubeForTrackBars) {
  struct Row {
    std::string name;
    int tb_x, tb_y, tb_z, order;
    std::string x, y, z, a;
    std::string face;
  };
  const std::vector<Row> rows = {
      // The identity's zero axis is shown as (0, 1, 0).
      {"all at 0", 0, 0, 0, kOrderPYR, "X = 0.0", "Y = 1.0", "Z = 0.0", "A = 0.0", "Front"},
      {"yaw 90", 0, 900, 0, kOrderPYR, "X = 0.0", "Y = 1.0", "Z = 0.0", "A = 90.0", "Left"},
      {"pitch 90", 900, 0, 0, kOrderPYR, "X = 1.0", "Y = 0.0", "Z = 0.0", "A = 90.0", "Top"},
      {"roll 90", 0, 0, 900, kOrderRYP, "X = 0.0", "Y = 0.0", "Z = 1.0", "A = 90.0", "Front"},
      {"yaw 270", 0, 2700, 0, kOrderPYR, "X = 0.0", "Y = 1.0", "Z = 0.0", "A = 270.0", "Right"},
      {"pitch and yaw, PYR", 900, 900, 0, kOrderPYR, "X = 0.57735", "Y = 0.57735", "Z = 0.57735",
       "A = 120.0", "Top"},
      {"pitch and yaw, YPR", 900, 900, 0, kOrderYPR, "X = 0.57735", "Y = 0.57735", "Z = -0.57735",
       "A = 120.0", "Left"},
      {"unknown order", 900, 900, 0, -1, "X = 0.57735", "Y = 0.57735", "Z = 0.57735", "A = 120.0",
       "Top"},
      {"order 6", 900, 900, 0, 6, "X = 0.57735", "Y = 0.57735", "Z = 0.57735", "A = 120.0", "Top"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CalculatorView view =
        CalculatorViewFromTrackBars(row.tb_x, row.tb_y, row.tb_z, row.order);
    EXPECT_EQ(view.label_x, row.x);
    EXPECT_EQ(view.label_y, row.y);
    EXPECT_EQ(view.label_z, row.z);
    EXPECT_EQ(view.label_a, row.a);
    EXPECT_EQ(FaceTowardViewer(view.matrix), row.face);
  }
}

TEST(CalculatorTest, AxisAngleOfTheView) {
  const CalculatorView identity = CalculatorViewFromTrackBars(0, 0, 0, kOrderPYR);
  EXPECT_EQ(identity.axis_angle.x, 0);
  EXPECT_EQ(identity.axis_angle.y, 1);
  EXPECT_EQ(identity.axis_angle.z, 0);
  EXPECT_EQ(identity.axis_angle.angle, 0);

  const CalculatorView yaw = CalculatorViewFromTrackBars(0, 900, 0, kOrderPYR);
  EXPECT_NEAR(yaw.axis_angle.y, 1, 1e-7);
  EXPECT_NEAR(yaw.axis_angle.angle, std::acos(-1.0) / 2, 1e-6);
  EXPECT_NEAR(yaw.matrix[0][2], -1, 1e-7);  // X turns to -Z

  // Three full turns are the identity, but the quaternion is its negative:
  // the angle shows as 360 about the unit axis that the rounding residue
  // points along.
  const CalculatorView full = CalculatorViewFromTrackBars(3600, 3600, 3600, kOrderPYR);
  EXPECT_EQ(full.label_a, "A = 360.0");
  EXPECT_NEAR(std::hypot(full.axis_angle.x, full.axis_angle.y, full.axis_angle.z), 1, 1e-6);
  EXPECT_EQ(FaceTowardViewer(full.matrix), "Front");

  // Angles in degrees reach the same view as their track-bar positions.
  const CalculatorView direct = ComputeCalculatorView(12.3f, 45.6f, 78.9f, kOrderRPY);
  const CalculatorView bars = CalculatorViewFromTrackBars(123, 456, 789, kOrderRPY);
  EXPECT_EQ(direct.label_x, bars.label_x);
  EXPECT_EQ(direct.label_a, bars.label_a);
  EXPECT_EQ(direct.matrix, bars.matrix);
}

TEST(CalculatorTest, TrackBarPositionsForAxisAngle) {
  struct Row {
    std::string name;
    Vector3 axis;
    float angle;
    int order;
    TrackBarPositions expected;
  };
  const std::vector<Row> rows = {
      // The decomposition gives 89.98, which rounds to 900.
      {"yaw 90", {0, 1, 0}, 90, kOrderPYR, {0, 900, 0}},
      {"yaw -90", {0, 1, 0}, -90, kOrderPYR, {0, 2700, 0}},
      {"axis length", {0, 2, 0}, 90, kOrderPYR, {0, 900, 0}},
      {"zero axis", {0, 0, 0}, 45, kOrderPYR, {0, 0, 0}},
      {"pitch 90", {1, 0, 0}, 90, kOrderPYR, {900, 0, 0}},
      {"pitch -90", {1, 0, 0}, -90, kOrderPYR, {2700, 0, 0}},
      {"half turn", {0, 1, 0}, 180, kOrderPYR, {1800, 0, 1800}},
      {"roll 12.34", {0, 0, 1}, 12.34f, kOrderYRP, {0, 0, 123}},
      // 359.999 degrees round to 3600, which is 0 on the bar.
      {"just below a full turn", {1, 0, 0}, -0.001f, kOrderPYR, {0, 0, 0}},
      {"no order", {0, 1, 0}, 90, -1, {0, 0, 0}},
      {"order 256", {0, 1, 0}, 90, 256, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TrackBarPositions p = TrackBarPositionsForAxisAngle(row.axis, row.angle, row.order);
    EXPECT_EQ(p.x, row.expected.x);
    EXPECT_EQ(p.y, row.expected.y);
    EXPECT_EQ(p.z, row.expected.z);
  }
}

// Choosing a fixed method turns the calculator so that the cube shows the
// face of the same name, whatever the rotation order.
TEST(CalculatorTest, FixedMethodsTurnTheirFaceToTheViewer) {
  const char* const kFaces[] = {"Front", "Back", "Top", "Bottom", "Left", "Right"};
  for (int method = 0; method < 6; ++method) {
    const MethodRotation sent = *FixedMethodRotation(method);
    for (int order = 0; order < kRotationOrderCount; ++order) {
      SCOPED_TRACE(std::string(kFaces[method]) + " " +
                   std::string(kRotationOrderCaptions[static_cast<std::size_t>(order)]));
      const TrackBarPositions p = TrackBarPositionsForAxisAngle(sent.axis, sent.angle, order);
      for (int position : {p.x, p.y, p.z}) {
        EXPECT_GE(position, 0);
        EXPECT_LT(position, kTrackBarMax);
      }
      const CalculatorView view = CalculatorViewFromTrackBars(p.x, p.y, p.z, order);
      EXPECT_EQ(FaceTowardViewer(view.matrix), kFaces[method]);
    }
  }
}

// ">" after "<": the positions found for the calculator's own axis and angle
// show the same orientation again (up to the bars' tenth of a degree).
TEST(CalculatorTest, AxisAngleBackToTrackBarsKeepsTheOrientation) {
  for (int order = 0; order < kRotationOrderCount; ++order) {
    for (int tb_x = 0; tb_x < kTrackBarMax; tb_x += 450) {
      for (int tb_y = 0; tb_y < kTrackBarMax; tb_y += 450) {
        for (int tb_z = 0; tb_z < kTrackBarMax; tb_z += 550) {
          SCOPED_TRACE(std::string(kRotationOrderCaptions[static_cast<std::size_t>(order)]) + " " +
                       std::to_string(tb_x) + " " + std::to_string(tb_y) + " " +
                       std::to_string(tb_z));
          const CalculatorView view = CalculatorViewFromTrackBars(tb_x, tb_y, tb_z, order);
          const AxisAngle& a = view.axis_angle;
          const TrackBarPositions p =
              TrackBarPositionsForAxisAngle({a.x, a.y, a.z}, a.angle * 57.29578f, order);
          const CalculatorView again = CalculatorViewFromTrackBars(p.x, p.y, p.z, order);
          for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) {
              EXPECT_NEAR(again.matrix[i][j], view.matrix[i][j], 3e-3);
            }
          }
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vantexer::calc
