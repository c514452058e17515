// What `map` checks of the faces it works: the few figures of the projection report it tells
// after writing a file, and whether the file was small enough to read whole for them. The words
// are report_text's (map_check_text.h).

#ifndef VANTEXER_REPORT_MAP_CHECK_H_
#define VANTEXER_REPORT_MAP_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "report/projection_report.h"

namespace vantexer {

// The largest file `map` reads whole to check its faces. `map` streams a file with about 14 MB
// whatever its size and must stay within 64 MB; the check reads the model whole, before the
// rewrite, and frees it before the rewrite starts. What the lines, the model and the report hold
// depends on what the lines are: about 4 times the file for boxes with uv, about 14 times for a
// file of nothing but "quad 1 2 3 4" lines, the worst found (61 MB at 4 MiB, with the program's
// own 6 MB). 3 MiB keeps even that under 50 MB. Bigger files are not checked.
inline constexpr std::uintmax_t kMapCheckLimit = std::uintmax_t{3} << 20;

struct MapCheck {
  bool checked = false;  // false: the file was not read (too big, or it could not be read)
  std::uintmax_t size_limit = kMapCheckLimit;  // the limit it was held to
  std::size_t worked_faces = 0, zero_area = 0, mirrored = 0;
  bool flat_u = false, flat_v = false;  // every u, or every v, written is the same
  std::size_t turned_faces = 0;         // worked faces a transform turns or scales
};

// The figures of `report`.
MapCheck MapCheckOf(const ProjectionReport& report);

// The check of the run `map` makes of `lines` with `params` (its unreadable lines are not told:
// the rewrite tells them).
MapCheck CheckLinesForMap(const LineList& lines, const MapParameters& params);

// CheckLinesForMap on the file at `path` when it holds at most `size_limit` bytes; not checked
// when it is bigger, or cannot be read or checked (the rewrite then tells its own error). Never
// throws.
MapCheck CheckFileForMap(const std::string& path, const MapParameters& params,
                         std::uintmax_t size_limit = kMapCheckLimit);

}  // namespace vantexer

#endif  // VANTEXER_REPORT_MAP_CHECK_H_
