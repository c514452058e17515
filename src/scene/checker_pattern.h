// The model preview's stand-in texture as plain data: a checker of lettered and numbered cells,
// so that a mirrored or turned mapping shows at a glance. The desktop paints it (src/preview's
// checker_image) and the web page draws it from the same numbers and names.

#ifndef VANTEXER_SCENE_CHECKER_PATTERN_H_
#define VANTEXER_SCENE_CHECKER_PATTERN_H_

#include <cstdint>
#include <string>

namespace vantexer {

inline constexpr int kCheckerCells = 8;
inline constexpr int kCheckerCellPixels = 64;
inline constexpr int kCheckerPixels = kCheckerCells * kCheckerCellPixels;

struct CheckerColor {
  std::uint8_t r = 0, g = 0, b = 0;
};

// The two colours of the cells (each cell's caption is in the other one), and the colour of the
// top-left cell, which stands out so that where the tile starts shows even without reading.
inline constexpr CheckerColor kCheckerLight{236, 232, 220};
inline constexpr CheckerColor kCheckerDark{62, 84, 128};
inline constexpr CheckerColor kCheckerFirst{196, 72, 40};

// True for a cell in the dark colour (column and row from 0 at the left and the top).
constexpr bool CheckerCellDark(int column, int row) { return (row + column) % 2 == 1; }

// The caption of the cell in `column` and `row` (0 at the left and the top): a letter for the
// column and a number for the row, "A1" at the top left and "H8" at the bottom right.
inline std::string CheckerCellName(int column, int row) {
  return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
}

}  // namespace vantexer

#endif  // VANTEXER_SCENE_CHECKER_PATTERN_H_
