#ifndef VANTEXER_BASE_MAPPING_METHOD_H_
#define VANTEXER_BASE_MAPPING_METHOD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantexer {

// A rotation axis (any length) and an angle in degrees, as MapUV takes them.
struct AxisAngleDeg {
  double AxisX = 0, AxisY = 1, AxisZ = 0, AngleDeg = 0;
};

// Mapping methods are the integers 0..6, the order of the method radio buttons.
inline constexpr int kMethodCount = 7;
// The first six are the fixed methods; the last is Axis & Angle.
inline constexpr int kFixedMethodCount = 6;
inline constexpr int kAxisAndAngleMethod = 6;
// What the caller passes with no method selected, and in delete mode: the same as "Front".
inline constexpr AxisAngleDeg kNoMethodAxisAngle{0, 1, 0, 0};

// The one table of the mapping methods: the window's radio buttons, the engine, the calculator's
// exchange, the command line and the report all read it.
struct MappingMethod {
  // The caption as written for a control ("Axis && Angle" shows one ampersand).
  std::string_view caption;
  // The caption as the user reads it ("Axis & Angle").
  std::string_view shown_caption;
  // The direction in the report's sentences ("edge-on to Back").
  std::string_view title;
  // The command line's name ("back", "axis").
  std::string_view name;
  // False for Axis & Angle, whose axis and angle the user types.
  bool fixed;
  // The rotation of a fixed method; kNoMethodAxisAngle for Axis & Angle.
  AxisAngleDeg rotation;
};

inline constexpr std::array<MappingMethod, kMethodCount> kMappingMethods = {{
    {"Front", "Front", "Front", "front", true, {0, 1, 0, 0}},
    {"bacK", "bacK", "Back", "back", true, {0, 1, 0, 180}},
    {"Top", "Top", "Top", "top", true, {1, 0, 0, 90}},
    {"Bottom", "Bottom", "Bottom", "bottom", true, {1, 0, 0, -90}},
    {"Left", "Left", "Left", "left", true, {0, 1, 0, 90}},
    {"Right", "Right", "Right", "right", true, {0, 1, 0, -90}},
    {"Axis && Angle", "Axis & Angle", "Axis & Angle", "axis", false, {0, 1, 0, 0}},
}};

// The table's row of method `method`, which must be 0..6.
constexpr const MappingMethod& MethodRow(int method) {
  return kMappingMethods[static_cast<std::size_t>(method)];
}

// The axis and angle that method `method` hands to MapUV: the table's for 0..5, `typed` (exactly
// as typed, a zero axis included) for Axis & Angle, and kNoMethodAxisAngle for any other value
// (-1: no method button checked).
constexpr AxisAngleDeg MethodAxisAngle(int method, const AxisAngleDeg& typed) {
  if (method == kAxisAndAngleMethod) return typed;
  if (method < 0 || method >= kMethodCount) return kNoMethodAxisAngle;
  return MethodRow(method).rotation;
}

// The projections that fit a whole model, beside the planar methods above: each face may get uv
// of its own, so a vertex line that faces share can be split into copies.
enum class ProjectionKind : std::uint8_t { kPlanar, kBox, kCylinder, kSphere, kFace };

struct ProjectionKindRow {
  ProjectionKind kind;
  std::string_view caption;  // as the preview shows it ("Per face")
  std::string_view name;     // the command line's method name ("face")
};

// The kinds other than kPlanar, in the order the command line and the preview list them.
inline constexpr std::array<ProjectionKindRow, 4> kProjectionKinds = {{
    {ProjectionKind::kBox, "Box", "box"},
    {ProjectionKind::kCylinder, "Cylinder", "cylinder"},
    {ProjectionKind::kSphere, "Sphere", "sphere"},
    {ProjectionKind::kFace, "Per face", "face"},
}};

// The row of a kind other than kPlanar.
constexpr const ProjectionKindRow& KindRow(ProjectionKind kind) {
  return kProjectionKinds[static_cast<std::size_t>(kind) - 1];
}

}  // namespace vantexer

#endif  // VANTEXER_BASE_MAPPING_METHOD_H_
