// The projection of a run, computed once for the whole model: one uv pair per face corner. The
// rewrite, the report, `map`'s warning and the preview all read this one result, so what is shown
// is what is written.
#ifndef VANTEXER_MODEL_MODEL_PROJECTION_H_
#define VANTEXER_MODEL_MODEL_PROJECTION_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/geometry.h"
#include "base/mapping_method.h"
#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "mapping/projection.h"
#include "model/model.h"
#include "model/model_scope.h"

namespace vantexer {

// What a run does with one face line.
enum class FaceRole : std::uint8_t {
  kOutside,     // out of the scope or section, invalid, or a vertex line of it is not worked
  kWorked,      // gets the run's uv
  kDegenerate,  // in the run but without area: left as it is
};

struct ModelProjection {
  // The run's first pass over the lines: which lines it works (vertex and point lines in the
  // section and scope whose numbers read), and, for the planar kind, each worked line's (u, v)
  // in line order (in `uv`, as computed, not yet as written). Its bounds are the planar run's.
  WorkedLines lines;
  // What the run's scope selected (empty without a scope).
  ScopeSelection selection;
  // One per Model::faces entry.
  std::vector<FaceRole> roles;
  std::size_t worked_faces = 0;
  // One per Model::face_vertices entry: the corner's (u, v) as computed; meaningful for the
  // corners of worked faces only.
  std::vector<UV> corner_uv;
  // The bounds of the vertex lines the worked faces use, in raw coordinates.
  Box3 bounds;
  // Sphere corners at the centre (indices into Model::face_vertices), given (0.5, 0.5).
  std::vector<std::uint32_t> centre_corners;
  // The scales of a planar run, after the aspect and tile choices (the report's range squeeze).
  ProjectionScales scales;
  // Cylinder, sphere and per face: each worked corner's unit pair (û, v̂) before the ranges and
  // switches, kept with the choice it was computed for, so that projecting the same work again
  // with other ranges or switches only finishes the pairs (see ProjectWork).
  // Box keeps there each corner turned by its side's method, with each worked face's side (0..5,
  // per Model::faces entry) and the bounds of the used vertex lines under each method.
  std::vector<UV> corner_unit;
  std::optional<ProjectionChoice> unit_choice;
  std::vector<std::uint8_t> face_side;
  std::array<ProjectionBounds, kFixedMethodCount> side_bounds{};
};

// Projects the run `params` describes over `model`, read from `lines`. `on_message` hears of each
// worked line whose numbers cannot be read, as MapUV tells them. A delete-mode run computes no
// uv: its roles and lines are still filled.
ModelProjection ProjectModel(const LineList& lines, const Model& model, const MapParameters& params,
                             const MapMessageSink& on_message = {});

// ProjectModel in two steps, for a caller that projects the same work again and again (the
// preview): FindModelWork reads which lines and faces the run works (its section, scope and
// point rule; for the planar kind, also its rotation, which `lines.uv` holds turned), leaving
// `corner_uv` empty; ProjectWork then fills `corner_uv` and `scales` for `params`' projection and
// ranges. The planar kind projects `lines.uv` in place, so it takes a fresh copy of the work;
// the other kinds leave the work as found, and reuse its unit pairs when the choice is the same.
ModelProjection FindModelWork(const LineList& lines, const Model& model,
                              const MapParameters& params, const MapMessageSink& on_message = {});
void ProjectWork(const Model& model, const MapParameters& params, ModelProjection& work);

// The unit pair (û, v̂) of a kind's own formulas turned into the run's (u, v): the swap
// (û, v̂) -> (1 - v̂, 1 - û) first, then each inversion (û -> 1 - û), then the ranges.
UV FinishUnitPair(double u_hat, double v_hat, const ProjectionParameters& params);

// The fixed method (0..5) whose side a face with Newell normal `normal` faces most: the first of
// Y, Z, X whose component is within 1e-9 of the largest magnitude; +Y Top, -Y Bottom, +Z Front,
// -Z Back, +X Right, -X Left.
int BoxMethodOf(const Vec3& normal);

// The corners of one face, in its own order: their raw positions.
std::span<const Vec3> FaceCorners(const Model& model, const ModelFace& face,
                                  std::vector<Vec3>& scratch);

}  // namespace vantexer

#endif  // VANTEXER_MODEL_MODEL_PROJECTION_H_
