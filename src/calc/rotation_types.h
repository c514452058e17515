#ifndef VANTEXER_CALC_ROTATION_TYPES_H_
#define VANTEXER_CALC_ROTATION_TYPES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantexer::calc {

// The sequence in which pitch (about X), yaw (about Y) and roll (about Z) are
// composed; the value is the index of the rotation-order radio buttons. For
// the letters A, B, C of an order the orientation is R_A * R_B * R_C for
// column vectors.
enum RotationOrder : std::uint8_t {
  kOrderPYR = 0,
  kOrderPRY = 1,
  kOrderYPR = 2,
  kOrderYRP = 3,
  kOrderRPY = 4,
  kOrderRYP = 5,
};

inline constexpr int kRotationOrderCount = 6;

// Captions of the orders, indexed by RotationOrder: "PYR", "PRY", ...
inline constexpr std::array<std::string_view, kRotationOrderCount> kRotationOrderCaptions = {
    "PYR", "PRY", "YPR", "YRP", "RPY", "RYP"};

// The order whose caption is `caption` (exact, upper case), or nullopt.
inline std::optional<RotationOrder> RotationOrderFromCaption(std::string_view caption) {
  for (int i = 0; i < kRotationOrderCount; ++i) {
    if (kRotationOrderCaptions[static_cast<std::size_t>(i)] == caption) {
      return static_cast<RotationOrder>(i);
    }
  }
  return std::nullopt;
}

// A rotation quaternion: vector part x, y, z first, scalar part w last.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

// An axis and an angle in radians, as the calculator holds its orientation.
struct AxisAngle {
  float x = 0, y = 0, z = 0, angle = 0;
};

// A 4x4 matrix, row-major, M[row][column], for row vectors: v' = v * M, so
// rows 0..2 are the images of the unit axes X, Y and Z.
using Matrix4 = std::array<std::array<float, 4>, 4>;

inline constexpr Matrix4 kIdentityMatrix = {{
    {1, 0, 0, 0},
    {0, 1, 0, 0},
    {0, 0, 1, 0},
    {0, 0, 0, 1},
}};

}  // namespace vantexer::calc

#endif  // VANTEXER_CALC_ROTATION_TYPES_H_
