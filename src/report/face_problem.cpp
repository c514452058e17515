/*
 * Gathers, for one worked face, the figures that explain its flags. DiagnoseFace copies the
 * run-wide figures from the report and derives the rest from the model and the parameters. The
 * face, report and model must belong together, since the face's index is looked up in the model
 * and leads on to the report's written uv.
 */
#include "report/face_problem.h"

#include <cstdint>
#include <vector>

#include "base/geometry.h"
#include "model/model_projection.h"

namespace vantexer {

namespace {

// The side of the box the face takes: the fixed method its normal faces most.
int BoxSideOf(const Model& model, const WorkedFace& worked) {
  std::vector<Vec3> scratch;
  const auto corners = FaceCorners(model, model.faces[worked.face], scratch);
  return BoxMethodOf(NewellNormal(corners));
}

// The face's stretch under the uv the run writes.
double StretchOf(const ProjectionReport& report, const Model& model, const WorkedFace& worked) {
  const ModelFace& face = model.faces[worked.face];
  std::vector<Vec3> positions;
  std::vector<UV> uvs;
  const auto corners = model.FaceVertices(face);
  for (std::uint32_t i = 0; i < face.count; ++i) {
    positions.push_back(model.vertices[corners[i]].local);
    // Corner uv goes by the face's place in the corner list, vertex uv by the vertex itself:
    // corner i reads corner_uv[face.first + i] or uv[corners[i]].
    uvs.push_back(report.written.corner_uv.empty() ? report.written.uv[corners[i]]
                                                   : report.written.corner_uv[face.first + i]);
  }
  return FaceStretch(positions, uvs);
}

}  // namespace

int FixedMethodOf(const MapParameters& params) {
  for (int m = 0; m < kFixedMethodCount; ++m) {
    const AxisAngleDeg& r = MethodRow(m).rotation;
    // The match is exact, so the same turn written with another axis or angle gives -1.
    if (r.AxisX == params.AxisX && r.AxisY == params.AxisY && r.AxisZ == params.AxisZ &&
        r.AngleDeg == params.AngleDeg) {
      return m;
    }
  }
  return -1;
}

bool SwitchesMirror(const MapParameters& params) {
  int turns = 0;
  turns += params.InvertU ? 1 : 0;
  turns += params.InvertV ? 1 : 0;
  turns += params.SwapUV ? 1 : 0;
  turns += params.MaxU < params.MinU ? 1 : 0;
  turns += params.MaxV < params.MinV ? 1 : 0;
  // Two mirrors cancel: InvertU with a reversed u range counts 2 and gives false; SwapUV on top
  // makes 3 and gives true.
  return turns % 2 == 1;
}

FaceProblem DiagnoseFace(const Model& model, const ProjectionReport& report, const WorkedFace& face,
                         const MapParameters& params) {
  FaceProblem problem;
  problem.flags = face.new_flags;
  problem.kind = params.projection.kind;
  switch (params.projection.kind) {
    case ProjectionKind::kPlanar:
      problem.seen_from = FixedMethodOf(params);
      break;
    case ProjectionKind::kBox:
      problem.seen_from = BoxSideOf(model, face);
      break;
    default:
      break;
  }
  problem.flat_u = report.flat_u;
  problem.flat_v = report.flat_v;
  problem.switches_mirror = SwitchesMirror(params);
  // Tested as a bit, because a stretched face may be mirrored as well.
  if (face.new_flags & kFaceStretched) problem.stretch = StretchOf(report, model, face);
  problem.range_squeeze = report.range_squeeze;
  return problem;
}

}  // namespace vantexer
