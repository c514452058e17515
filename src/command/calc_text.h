// What the calculator's exchange prints (`vantexer-cli calc`, the web page's calculator): the
// rotation order by its caption, the axis and angle in full precision, the track-bar positions.

#ifndef VANTEXER_COMMAND_CALC_TEXT_H_
#define VANTEXER_COMMAND_CALC_TEXT_H_

#include <string>
#include <string_view>

#include "calc/calculator.h"

namespace vantexer {

// The rotation order index of a caption ("PYR" .. "RYP") in any case; -1 for an unknown one.
int RotationOrderIndex(std::string_view caption);

// "X,Y,Z ANGLE": the calculator's axis and its angle in degrees, each the shortest text that reads
// back as the float the calculator holds, ready for map's --axis and --angle.
std::string RawAxisAngleText(const calc::CalculatorView& view);

// "tbX tbY tbZ" (tenths of a degree), or with `degrees` the same in degrees in full precision
// ("0 270 0").
std::string TrackBarText(const calc::TrackBarPositions& positions, bool degrees);

}  // namespace vantexer

#endif  // VANTEXER_COMMAND_CALC_TEXT_H_
