// Which faces of a projection report carry given flags: what `vantexer-cli check --fail-on`
// fails on.

#ifndef VANTEXER_REPORT_FLAGGED_FACES_H_
#define VANTEXER_REPORT_FLAGGED_FACES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "report/face_flags.h"
#include "report/projection_report.h"

namespace vantexer {

// The worked faces whose new uv carry any of `flags`.
std::size_t FacesWithNewFlags(const ProjectionReport& report, FaceFlags flags);

// The faces the run changes without working them (ProjectionReport::touched) that the mix of new
// and kept uv gives one of `flags` they do not have under the file's uv; Model::faces indices, in
// line order.
std::vector<std::uint32_t> TouchedFacesNewlyFlagged(const ProjectionReport& report,
                                                    FaceFlags flags);

}  // namespace vantexer

#endif  // VANTEXER_REPORT_FLAGGED_FACES_H_
