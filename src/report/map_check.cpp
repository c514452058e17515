/*
 * Boils the projection report of a whole file down to a few figures, with a size test before
 * loading and a standard exception turned into an unchecked result.
 */
#include "report/map_check.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "mapping/model_file.h"
#include "model/model.h"

namespace vantexer {

MapCheck MapCheckOf(const ProjectionReport& report) {
  MapCheck check;
  check.checked = true;
  check.worked_faces = report.faces.size();
  check.zero_area = report.new_counts.zero_area;
  check.mirrored = report.new_counts.mirrored;
  check.flat_u = report.flat_u;
  check.flat_v = report.flat_v;
  check.turned_faces = report.turned_faces;
  return check;
}

MapCheck CheckLinesForMap(const LineList& lines, const MapParameters& params) {
  // The report is computed through a pointer to this model, so it must live until then; the result
  // holds plain figures and needs neither afterwards.
  const Model model = ReadModel(lines);
  return MapCheckOf(BuildProjectionReport(lines, model, params));
}

MapCheck CheckFileForMap(const std::string& path, const MapParameters& params,
                         std::uintmax_t size_limit) {
  MapCheck unchecked;
  unchecked.size_limit = size_limit;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // The error is tested first, since size means nothing after a failure; a file of exactly
  // size_limit bytes is still read.
  if (error || size > size_limit) return unchecked;
  try {
    MapCheck check = CheckLinesForMap(LoadLines(path), params);
    check.size_limit = size_limit;
    return check;
  } catch (const std::exception&) {
    // An unreadable file or a failed check: the rewrite tells its own error, or goes on unchecked.
    return unchecked;
  }
}

}  // namespace vantexer
