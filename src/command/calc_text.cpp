/*
 * Formats calculator values as text and looks up a rotation order by its caption, without keeping
 * any state.
 */
#include "command/calc_text.h"

#include <charconv>
#include <cstddef>
#include <numbers>

#include "base/float_chars.h"
#include "calc/rotation_types.h"
#include "mapping/line_text.h"

namespace vantexer {

namespace {

// The shortest text that reads back as `value`; a float is as precise as the calculator.
template <typename Number>
std::string FullPrecision(Number value) {
  char buffer[64];
  return std::string(buffer, ToChars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace

int RotationOrderIndex(std::string_view caption) {
  for (std::size_t i = 0; i < calc::kRotationOrderCaptions.size(); ++i) {
    // The position in the caption table is the result, so the order of that table is part of what
    // callers rely on.
    if (EqualsIgnoreCase(calc::kRotationOrderCaptions[i], caption)) return static_cast<int>(i);
  }
  return -1;
}

std::string RawAxisAngleText(const calc::CalculatorView& view) {
  const calc::AxisAngle& a = view.axis_angle;
  // The angle is widened to double for the conversion and rounded to float once at the end: a
  // stored 1.5707964 comes to about 90.0000025 and prints as 90.
  return FullPrecision(a.x) + "," + FullPrecision(a.y) + "," + FullPrecision(a.z) + " " +
         FullPrecision(static_cast<float>(static_cast<double>(a.angle) * 180.0 / std::numbers::pi));
}

std::string TrackBarText(const calc::TrackBarPositions& positions, bool degrees) {
  if (degrees) {
    // Dividing by 10.0 makes a double, so the tenth is kept: 2705 prints as 270.5.
    return FullPrecision(positions.x / 10.0) + " " + FullPrecision(positions.y / 10.0) + " " +
           FullPrecision(positions.z / 10.0);
  }
  return std::to_string(positions.x) + " " + std::to_string(positions.y) + " " +
         std::to_string(positions.z);
}

}  // namespace vantexer
