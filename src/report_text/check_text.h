// What `vantexer-cli check` prints for one model (the counts, the table of textures and the first
// flagged faces), and the flags `--fail-on` names.

#ifndef VANTEXER_REPORT_TEXT_CHECK_TEXT_H_
#define VANTEXER_REPORT_TEXT_CHECK_TEXT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "mapping/map_parameters.h"
#include "model/model.h"
#include "report/face_flags.h"
#include "report/projection_report.h"

namespace vantexer {

// How many flagged faces the check lists before it only counts the rest.
inline constexpr std::size_t kFlaggedFacesShown = 10;

// "0 degenerate, 4 zero-area, 1 mirrored, 0 stretched, 1 fine"; with `with_no_uv` the faces
// without uv come after the degenerate ones ("..., 6 without uv, ...").
std::string CountsText(const FlagCounts& counts, bool with_no_uv);

// The share as a whole percentage, rounded down so that a share below kCleanShareAdvice never
// shows as that share: "69 %" for 0.6999, "29 %" for 0.29.
std::string SharePercent(double share);

// The check of `file` (shown as given): a heading with the worked faces, the counts under the new
// and the current uv, a table of the texture groups with the new uv's counts, the best method and
// its clean share (and the advice below kCleanShareAdvice), the projection's notes, then the first
// `faces_shown` worked faces the new uv leave not fine, one per line as
// "FILE:LINE: quad 3 7 8 4: zero-area uv (edge-on to Top)", and how many more there are.
// `report` is the one made of `model` with `params`. Every line ends with '\n'.
std::string CheckText(std::string_view file, const Model& model, const ProjectionReport& report,
                      const MapParameters& params, std::size_t faces_shown = kFlaggedFacesShown);

// The flags a `--fail-on` list names: "zero-area", "mirrored" and "stretched", any subset, joined
// by commas, in any case and order (blanks around a name are ignored).
struct FailOnFlags {
  FaceFlags flags = 0;
  std::string error;  // why the list cannot be read; empty when it can (flags then not 0)
};
FailOnFlags ParseFailOn(std::string_view text);

// The flags as `--fail-on` names them, for messages: "zero-area uv", "zero-area or mirrored uv",
// "zero-area, mirrored or stretched uv".
std::string FailOnText(FaceFlags flags);

}  // namespace vantexer

#endif  // VANTEXER_REPORT_TEXT_CHECK_TEXT_H_
