#ifndef VANTEXER_MAPPING_MAPPING_METHOD_H_
#define VANTEXER_MAPPING_MAPPING_METHOD_H_

#include <array>
#include <string_view>

namespace vantexer {

// A rotation axis (any length) and an angle in degrees, as MapUV takes them.
struct AxisAngleDeg {
  double AxisX = 0, AxisY = 1, AxisZ = 0, AngleDeg = 0;
};

// Mapping methods are the integers 0..6, the order of the method radio buttons.
inline constexpr int kMethodCount = 7;
inline constexpr int kAxisAndAngleMethod = 6;
// What the caller passes with no method selected, and in delete mode: the same as "Front".
inline constexpr AxisAngleDeg kNoMethodAxisAngle{0, 1, 0, 0};

struct MappingMethod {
  // The caption as written for a control ("Axis && Angle" shows one ampersand).
  std::string_view caption;
  // The caption as the user reads it ("Axis & Angle").
  std::string_view shown_caption;
  // False for Axis & Angle, whose axis and angle the user types.
  bool fixed;
  // The rotation of a fixed method; kNoMethodAxisAngle for Axis & Angle.
  AxisAngleDeg rotation;
};

inline constexpr std::array<MappingMethod, kMethodCount> kMappingMethods = {{
    {"Front", "Front", true, {0, 1, 0, 0}},
    {"bacK", "bacK", true, {0, 1, 0, 180}},
    {"Top", "Top", true, {1, 0, 0, 90}},
    {"Bottom", "Bottom", true, {1, 0, 0, -90}},
    {"Left", "Left", true, {0, 1, 0, 90}},
    {"Right", "Right", true, {0, 1, 0, -90}},
    {"Axis && Angle", "Axis & Angle", false, {0, 1, 0, 0}},
}};

// The axis and angle that method `method` hands to MapUV: the table's for 0..5, `typed` (exactly
// as typed, a zero axis included) for Axis & Angle, and kNoMethodAxisAngle for any other value
// (-1: no method button checked).
constexpr AxisAngleDeg MethodAxisAngle(int method, const AxisAngleDeg& typed) {
  if (method == kAxisAndAngleMethod) return typed;
  if (method < 0 || method >= kMethodCount) return kNoMethodAxisAngle;
  return kMappingMethods[static_cast<std::size_t>(method)].rotation;
}

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_MAPPING_METHOD_H_
