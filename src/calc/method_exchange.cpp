#include "calc/method_exchange.h"

#include "calc/float_steps.h"
#include "calc/number_patterns.h"

namespace vantexer::calc {

using internal::Held;
using internal::kRadiansToDegrees;
using internal::Wide;

namespace {

// A fixed method's orientation as the boxes show it: the angle is taken into 0..360, so the
// turn has two forms, (axis, angle) and (-axis, 360 - angle); "bacK" (0, 1, 0, 180) is also
// (0, -1, 0, 180) and "Bottom" (1, 0, 0, -90) is (1, 0, 0, 270) or (-1, 0, 0, 90).
bool ShowsRotation(const AxisAngleDeg& rotation, double x, double y, double z, double angle) {
  const double turn = rotation.AngleDeg < 0 ? rotation.AngleDeg + 360 : rotation.AngleDeg;
  return (x == rotation.AxisX && y == rotation.AxisY && z == rotation.AxisZ && angle == turn) ||
         (x == -rotation.AxisX && y == -rotation.AxisY && z == -rotation.AxisZ &&
          angle == 360 - turn);
}

}  // namespace

std::optional<MethodRotation> FixedMethodRotation(int method) {
  if (method < 0 || method >= kFixedMethodCount) return std::nullopt;
  const AxisAngleDeg& r = MethodRow(method).rotation;
  return MethodRotation{{Held(r.AxisX), Held(r.AxisY), Held(r.AxisZ)}, Held(r.AngleDeg)};
}

AxisAngleTexts AxisAngleBoxTexts(const AxisAngle& axis_angle) {
  const float degrees = Held(Wide(axis_angle.angle) * Wide(kRadiansToDegrees));
  return {FormatAxisComponent(Wide(axis_angle.x)), FormatAxisComponent(Wide(axis_angle.y)),
          FormatAxisComponent(Wide(axis_angle.z)), FormatAngleDegrees(Wide(degrees))};
}

bool BoxValuesShowMethod(int method, double x, double y, double z, double angle) {
  if (method == kAxisAndAngleMethod) return true;
  if (method < 0 || method >= kFixedMethodCount) return false;
  const AxisAngleDeg& rotation = MethodRow(method).rotation;
  // No turn at all ("Front") is the same whatever the axis.
  if (rotation.AngleDeg == 0) return angle == 0;
  return ShowsRotation(rotation, x, y, z, angle);
}

}  // namespace vantexer::calc
