#ifndef VANTEXER_CALC_CALCULATOR_H_
#define VANTEXER_CALC_CALCULATOR_H_

#include <string>

#include "calc/rotation_types.h"

namespace vantexer::calc {

// The calculator panel as plain functions: the window keeps the track bars,
// the order buttons and FAxisAngle, and only calls these.

// Track bars run from 0 to 3600; a position p stands for p / 10 degrees.
inline constexpr int kTrackBarMax = 3600;

// The text beside a track bar: position / 10 in the shortest general form,
// e.g. 0 -> "0", 125 -> "12.5", 900 -> "90", 3599 -> "359.9".
std::string TrackBarAngleText(int position);

// What one recomputation of the calculator shows.
struct CalculatorView {
  // The cube's transform, row-vector convention.
  Matrix4 matrix = kIdentityMatrix;
  // The new FAxisAngle: unit axis and angle in radians, [0, 2pi]. The
  // identity's zero axis is shown as (0, 1, 0).
  AxisAngle axis_angle;
  // "X = 0.0", "Y = 1.0", "Z = 0.0", "A = 90.0": the axis with the pattern
  // "0.0#####", the angle in degrees with "0.0".
  std::string label_x, label_y, label_z, label_a;
};

// The calculator for pitch, yaw and roll in degrees (any value, not wrapped)
// composed in `order`; an order outside 0..5 counts as 0 ("PYR").
CalculatorView ComputeCalculatorView(float pitch, float yaw, float roll, int order);

// The same for three track-bar positions: each angle is position / 10 as a
// float.
CalculatorView CalculatorViewFromTrackBars(int tb_x, int tb_y, int tb_z, int order);

struct TrackBarPositions {
  int x = 0, y = 0, z = 0;

  friend bool operator==(const TrackBarPositions&, const TrackBarPositions&) = default;
};

// The positions (0..3599) that show the rotation by `angle` degrees about
// `axis` (any length) under `order`: the decomposition with zero hints, each
// angle brought to 0 or above by adding 360, times 10, rounded half to even,
// modulo 3600. A zero axis gives (0, 0, 0). So does an order outside 0..5
// (e.g. -1 when no order button is checked): the decomposition then fails
// and the zero hints stand.
TrackBarPositions TrackBarPositionsForAxisAngle(const Vector3& axis, float angle, int order);

}  // namespace vantexer::calc

#endif  // VANTEXER_CALC_CALCULATOR_H_
