// Why a worked face carries the flags its new uv give it: what it is seen against, and the
// figures behind each flag. The words for it are report_text's (FaceProblemText).

#ifndef VANTEXER_REPORT_FACE_PROBLEM_H_
#define VANTEXER_REPORT_FACE_PROBLEM_H_

#include "base/mapping_method.h"
#include "mapping/map_parameters.h"
#include "model/model.h"
#include "report/face_flags.h"
#include "report/projection_report.h"

namespace vantexer {

// The fixed method (0..5) whose rotation `params` holds, or -1 when they turn the model
// otherwise.
int FixedMethodOf(const MapParameters& params);

// True iff the ranges and switches turn the uv over: each of invert U, invert V, swap UV and a
// reversed range mirrors the whole texture once.
bool SwitchesMirror(const MapParameters& params);

struct FaceProblem {
  FaceFlags flags = 0;  // the worked face's new flags
  // What the face is seen against: the run's projection kind, and for a planar run the fixed
  // method whose rotation the run has (-1: another rotation), for box the side the face takes
  // (its fixed method); -1 for the other kinds.
  ProjectionKind kind = ProjectionKind::kPlanar;
  int seen_from = -1;
  // Zero-area: the projection is flat in u, or in v (the report's).
  bool flat_u = false, flat_v = false;
  // Mirrored: the switches and ranges turn the whole texture over.
  bool switches_mirror = false;
  // Stretched: the face's stretch under the uv written (0 when not stretched), and the report's
  // range squeeze.
  double stretch = 0;
  double range_squeeze = 1;
};

// The problem of `face`, a worked face of `report` made of `model` with `params`.
FaceProblem DiagnoseFace(const Model& model, const ProjectionReport& report, const WorkedFace& face,
                         const MapParameters& params);

}  // namespace vantexer

#endif  // VANTEXER_REPORT_FACE_PROBLEM_H_
