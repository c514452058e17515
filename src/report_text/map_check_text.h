// What `map` prints of its check of the faces it works: the warning after writing a file and the
// counts of a dry run.

#ifndef VANTEXER_REPORT_TEXT_MAP_CHECK_TEXT_H_
#define VANTEXER_REPORT_TEXT_MAP_CHECK_TEXT_H_

#include <string>
#include <string_view>

#include "report/map_check.h"

namespace vantexer {

// The one line `map` prints on standard error after writing `file` (no line end): when the new uv
// leave worked faces zero-area or mirrored, or the projection is flat, "house.rwx: 4 of 6 faces
// got zero-area uv and 1 mirrored uv; see `vantexer-cli check`"; for a file not checked,
// "big.rwx: faces not checked (a file over 3 MiB is not read whole to check them); see
// `vantexer-cli check`"; else empty.
std::string MapWarningLine(std::string_view file, const MapCheck& check);

// What `map --dry-run` adds to its report of a file: "; 6 worked faces: 4 zero-area uv, 1
// mirrored uv", with "; the projection is flat (...)" when it is, or "; faces not checked (a file
// over 3 MiB is not read whole to check them)".
std::string MapDryRunCounts(const MapCheck& check);

}  // namespace vantexer

#endif  // VANTEXER_REPORT_TEXT_MAP_CHECK_TEXT_H_
