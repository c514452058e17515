/*
 * Builds the uv layout of one mapping run. RunUvLayout projects the model, picks each worked
 * face's uv from the projection or from the model's own vertices, and appends it to the layout's
 * flat arrays. The report's flags are turned into tints beforehand, indexed by model face, so that
 * the copy loop can look them up.
 */
#include "scene/run_uv_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mapping/projection.h"
#include "model/model_projection.h"
#include "report/projection_report.h"
#include "scene/face_tints.h"

namespace vantexer {
namespace {

// The first corner replaces the default extent of [0, 1]. Without that, a layout lying wholly in
// 3..4 would report 0..4.
void Include(UvRect& extent, bool& any, double u, double v) {
  if (!any) {
    extent = {u, v, u, v};
    any = true;
  }
  extent.min_u = std::fmin(extent.min_u, u);
  extent.max_u = std::fmax(extent.max_u, u);
  extent.min_v = std::fmin(extent.min_v, v);
  extent.max_v = std::fmax(extent.max_v, v);
}

}  // namespace

UvLayout RunUvLayout(const LineList& lines, const Model& model, const MapParameters& params,
                     UvSource source, const MapMessageSink& on_message) {
  const bool current = source == UvSource::kCurrent;
  ModelProjection projection = ProjectModel(lines, model, params, on_message);
  UvLayout layout;
  layout.starts.push_back(0);
  // Returns only after ProjectModel has run, so its messages still reach the sink.
  if (!current && params.DeleteUV) return layout;
  // The uv as the lines will hold them, so that the picture is what a reader of the file sees.
  KeepAsWritten(projection.corner_uv);

  // The tints of the view: the report's flags under the same uv.
  std::vector<FaceTint> tints(model.faces.size(), FaceTint::kNone);
  if (!params.DeleteUV) {
    const ProjectionReport report = BuildProjectionReport(lines, model, params);
    for (const WorkedFace& face : report.faces) {
      const FaceFlags flags = current ? face.current_flags : face.new_flags;
      tints[face.face] =
          TintFor(flags & kFaceZeroArea, flags & kFaceMirrored, flags & kFaceStretched);
    }
  }

  bool any = false;
  for (std::size_t f = 0; f < model.faces.size(); ++f) {
    if (projection.roles[f] != FaceRole::kWorked) continue;
    const ModelFace& face = model.faces[f];
    const auto vertices = model.FaceVertices(face);
    // Tested before anything is appended, so a skipped face leaves uv, starts and tints in step.
    if (current && !std::all_of(vertices.begin(), vertices.end(),
                                [&](std::uint32_t v) { return model.vertices[v].has_uv; })) {
      continue;
    }
    for (std::uint32_t i = 0; i < face.count; ++i) {
      const double u =
          current ? model.vertices[vertices[i]].u : projection.corner_uv[face.first + i].u;
      const double v =
          current ? model.vertices[vertices[i]].v : projection.corner_uv[face.first + i].v;
      layout.uv.push_back(static_cast<float>(u));
      layout.uv.push_back(static_cast<float>(v));
      Include(layout.extent, any, u, v);
    }
    // Counts corners, not floats: a triangle and then a quad give starts of 0, 3, 7.
    layout.starts.push_back(static_cast<std::uint32_t>(layout.uv.size() / 2));
    layout.tints.push_back(tints[f]);
  }
  return layout;
}

}  // namespace vantexer
