#include "calc/method_exchange.h"

#include <array>
#include <cstddef>

#include "calc/float_steps.h"
#include "calc/number_patterns.h"

namespace vantexer::calc {

using internal::Held;
using internal::Wide;

namespace {

constexpr float kRadiansToDegrees = 57.29578f;

struct Form {
  double x, y, z, angle;
};

// Per fixed method 1..5: the axis and angle it sends, and the two forms of
// its orientation that keep it selected (the second is the first with the
// axis negated and the angle taken from 360).
struct MethodRow {
  MethodRotation sent;
  std::array<Form, 2> forms;
};

constexpr std::array<MethodRow, 6> kMethods = {{
    {{{0, 1, 0}, 0}, {}},  // "Front": only its angle is compared
    {{{0, 1, 0}, 180}, {{{0, 1, 0, 180}, {0, -1, 0, 180}}}},
    {{{1, 0, 0}, 90}, {{{1, 0, 0, 90}, {-1, 0, 0, 270}}}},
    {{{1, 0, 0}, -90}, {{{1, 0, 0, 270}, {-1, 0, 0, 90}}}},
    {{{0, 1, 0}, 90}, {{{0, 1, 0, 90}, {0, -1, 0, 270}}}},
    {{{0, 1, 0}, -90}, {{{0, 1, 0, 270}, {0, -1, 0, 90}}}},
}};

}  // namespace

std::optional<MethodRotation> FixedMethodRotation(int method) {
  if (method < 0 || method >= static_cast<int>(kMethods.size())) return std::nullopt;
  return kMethods[static_cast<std::size_t>(method)].sent;
}

AxisAngleTexts AxisAngleBoxTexts(const AxisAngle& axis_angle) {
  const float degrees = Held(Wide(axis_angle.angle) * Wide(kRadiansToDegrees));
  return {FormatAxisComponent(Wide(axis_angle.x)), FormatAxisComponent(Wide(axis_angle.y)),
          FormatAxisComponent(Wide(axis_angle.z)), FormatAngleDegrees(Wide(degrees))};
}

bool BoxValuesShowMethod(int method, double x, double y, double z, double angle) {
  if (method == kMethodAxisAngle) return true;
  if (method == 0) return angle == 0;
  if (method < 0 || method >= static_cast<int>(kMethods.size())) return false;
  for (const Form& form : kMethods[static_cast<std::size_t>(method)].forms) {
    if (x == form.x && y == form.y && z == form.z && angle == form.angle) return true;
  }
  return false;
}

}  // namespace vantexer::calc
