#include "calc/calculator.h"

#include <cmath>
#include <cstdint>

#include "calc/float_steps.h"
#include "calc/method_exchange.h"
#include "calc/number_patterns.h"
#include "calc/quaternion.h"

namespace vantexer::calc {

using internal::Held;
using internal::Wide;

namespace {

float TrackBarDegrees(int position) { return Held(position / 10.0); }

// The bar position of an angle already brought to 0 or above.
int TrackBarPosition(float degrees) {
  const double tenths = std::nearbyint(Wide(degrees) * 10);
  // The decomposition keeps angles within (-180, 270], so this guard only
  // keeps a stray not-a-number off the integer conversion.
  if (!(tenths >= 0 && tenths <= 1e9)) return 0;
  return static_cast<int>(tenths) % kTrackBarMax;
}

}  // namespace

std::string TrackBarAngleText(int position) { return FormatShortestGeneral(position / 10.0); }

CalculatorView ComputeCalculatorView(float pitch, float yaw, float roll, int order) {
  if (order < 0 || order >= kRotationOrderCount) order = kOrderPYR;
  const Quaternion q = EulerQuaternion(pitch, yaw, roll, order);

  CalculatorView view;
  view.matrix = QuaternionMatrix(q);
  view.axis_angle = QuaternionToAxisAngle(q);
  AxisAngle& a = view.axis_angle;
  if (Wide(a.x) * Wide(a.x) + Wide(a.y) * Wide(a.y) + Wide(a.z) * Wide(a.z) < 1e-30) a.y = 1;

  const AxisAngleTexts texts = AxisAngleBoxTexts(a);
  view.label_x = "X = " + texts.x;
  view.label_y = "Y = " + texts.y;
  view.label_z = "Z = " + texts.z;
  view.label_a = "A = " + texts.angle;
  return view;
}

CalculatorView CalculatorViewFromTrackBars(int tb_x, int tb_y, int tb_z, int order) {
  return ComputeCalculatorView(TrackBarDegrees(tb_x), TrackBarDegrees(tb_y), TrackBarDegrees(tb_z),
                               order);
}

TrackBarPositions TrackBarPositionsForAxisAngle(const Vector3& axis, float angle, int order) {
  const Quaternion q = AxisAngleQuaternion(axis, angle);
  float x = 0, y = 0, z = 0, x2 = 0, y2 = 0, z2 = 0;
  // An order that is no order fails the decomposition and leaves the zero
  // hints in place.
  const bool valid_order = order >= 0 && order < kRotationOrderCount;
  EulerFromQuaternion(q, x, y, z, x2, y2, z2,
                      valid_order ? static_cast<std::uint8_t>(order) : std::uint8_t{255});
  for (float* degrees : {&x, &y, &z}) {
    while (*degrees < 0 && std::isfinite(*degrees)) *degrees = Held(Wide(*degrees) + 360);
  }
  return {TrackBarPosition(x), TrackBarPosition(y), TrackBarPosition(z)};
}

}  // namespace vantexer::calc
