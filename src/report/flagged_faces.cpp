/*
 * Picks faces out of a finished report by testing their flag bits against a mask.
 */
#include "report/flagged_faces.h"

#include <algorithm>

namespace vantexer {

std::size_t FacesWithNewFlags(const ProjectionReport& report, FaceFlags flags) {
  return static_cast<std::size_t>(
      std::count_if(report.faces.begin(), report.faces.end(),
                    [flags](const WorkedFace& face) { return (face.new_flags & flags) != 0; }));
}

std::vector<std::uint32_t> TouchedFacesNewlyFlagged(const ProjectionReport& report,
                                                    FaceFlags flags) {
  std::vector<std::uint32_t> faces;
  for (const WorkedFace& face : report.touched) {
    // New flags 24 (mirrored, stretched) over current flags 8 (mirrored) leave 16, so only a mask
    // with stretched takes the face.
    if ((face.new_flags & ~face.current_flags & flags) != 0) faces.push_back(face.face);
  }
  return faces;
}

}  // namespace vantexer
