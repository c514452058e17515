// Model scripts the report's tests share: the fixed methods as parameters, a script read and
// reported in one step, a box and a two-sided panel whose answers are worked out by hand, and the
// area a report spoils.

#ifndef VANTEXER_TESTS_REPORT_REPORT_SCRIPTS_H_
#define VANTEXER_TESTS_REPORT_REPORT_SCRIPTS_H_

#include <string>

#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "base/mapping_method.h"
#include "model/model.h"
#include "report/projection_report.h"

namespace vantexer {

inline MapParameters Method(int method) {
  MapParameters params;
  const AxisAngleDeg& r = MethodRow(method).rotation;
  params.AxisX = r.AxisX;
  params.AxisY = r.AxisY;
  params.AxisZ = r.AxisZ;
  params.AngleDeg = r.AngleDeg;
  return params;
}

inline constexpr int kFront = 0, kBack = 1, kTop = 2, kBottom = 3, kLeft = 4, kRight = 5;

struct Checked {
  LineList lines;
  Model model;
  ProjectionReport report;
};

inline Checked Check(const std::string& script, const MapParameters& params) {
  Checked c;
  c.lines = LineList::FromBytes(script);
  c.model = ReadModel(c.lines);
  c.report = BuildProjectionReport(c.lines, c.model, params);
  return c;
}

// A box from -1 to 1 on each axis: eight shared vertex lines and six outward quads, each with a
// texture named after the side it faces. Lines 11 to 28 hold the faces, the quad on line 3k + 13
// for side k of kSides.
inline constexpr const char* kSides[] = {"front", "back", "top", "bottom", "left", "right"};
inline std::string Box() {
  return "modelbegin\n"
         "clumpbegin\n"
         "vertex -1 -1 1\n"   // 1
         "vertex 1 -1 1\n"    // 2
         "vertex 1 1 1\n"     // 3
         "vertex -1 1 1\n"    // 4
         "vertex -1 -1 -1\n"  // 5
         "vertex 1 -1 -1\n"   // 6
         "vertex 1 1 -1\n"    // 7
         "vertex -1 1 -1\n"   // 8
         "\n"
         "texture front\n"
         "quad 1 2 3 4\n"  // +z, line 13
         "\n"
         "texture back\n"
         "quad 6 5 8 7\n"  // -z, line 16
         "\n"
         "texture top\n"
         "quad 4 3 7 8\n"  // +y, line 19
         "\n"
         "texture bottom\n"
         "quad 5 6 2 1\n"  // -y, line 22
         "\n"
         "texture left\n"
         "quad 5 1 4 8\n"  // -x, line 25
         "\n"
         "texture right\n"
         "quad 2 6 7 3\n"  // +x, line 28
         "clumpend\n"
         "modelend\n";
}

// Two faces over the same four vertex lines in opposite order (a sign seen from both sides); the
// file's uv are the ones Front writes, so the first face reads the right way round and the second
// is mirrored.
inline constexpr const char* kPanel =
    "clumpbegin\n"
    "texture sign\n"
    "vertex 0 0 0 uv 0 1\n"
    "vertex 1 0 0 uv 1 1\n"
    "vertex 1 1 0 uv 1 0\n"
    "vertex 0 1 0 uv 0 0\n"
    "quad 1 2 3 4\n"  // line 7
    "quad 4 3 2 1\n"  // line 8
    "clumpend\n";

// The area the new uv leave zero-area or mirrored among the worked faces of a report.
inline double SpoiledArea(const ProjectionReport& report) {
  double area = 0;
  for (const WorkedFace& face : report.faces) {
    if (face.new_flags & (kFaceZeroArea | kFaceMirrored)) area += face.area;
  }
  return area;
}

// The area of the worked faces the new uv leave fine: not zero-area, mirrored or stretched.
inline double FineArea(const ProjectionReport& report) {
  double area = 0;
  for (const WorkedFace& face : report.faces) {
    if (face.new_flags == 0) area += face.area;
  }
  return area;
}

}  // namespace vantexer

#endif  // VANTEXER_TESTS_REPORT_REPORT_SCRIPTS_H_
