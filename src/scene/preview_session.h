// Everything the model preview shows of one model script, computed from its lines, its structure
// and the mapping parameters by the same functions that write: the new uv comes from the
// rewrite's own first pass and projection step (or, for a projection that gives faces uv of their
// own, from the one model projection the rewrite layer writes), the flags from the projection
// report, the list of changed lines from MapUV or the rewrite layer itself.

#ifndef VANTEXER_SCENE_PREVIEW_SESSION_H_
#define VANTEXER_SCENE_PREVIEW_SESSION_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "model/model.h"
#include "model/model_projection.h"
#include "report/projection_report.h"
#include "scene/face_tints.h"
#include "scene/preview_mesh.h"
#include "scene/projection_arrow.h"
#include "scene/uv_layout.h"

namespace vantexer {

// One entry of the scope picker.
struct ScopeChoice {
  MapScope scope;
};

// The scopes the model offers, in the picker's order: each texture its faces are drawn with
// (untextured first, then by name without case, each once), each face tag, each clump tag (in
// rising order), each proto (in file order).
std::vector<ScopeChoice> ListScopeChoices(const Model& model);

// Two scopes select the same faces by the same rule (names compared without case).
bool SameScope(const MapScope& a, const MapScope& b);

struct LineChange {
  std::size_t line = 0;  // from 0: the line of the input; for an added line, the one it follows
  std::string old_text, new_text;
  bool added = false;  // a vertex line the run inserts (old_text empty)
};

struct ChangeList {
  std::vector<LineChange> first;  // in line order, at most the number asked for
  std::size_t total = 0;          // lines that change
  std::string error;              // the failure of the run (delete mode), when there is one
};

// The lines `after` differs from `before` in, as a run leaves them (the same number of lines).
ChangeList ListChanges(const LineList& before, const LineList& after, std::size_t keep);
// The same for a run that added lines: `new_line` gives where each line of `before` went in
// `after`; the lines of `after` no line went to are listed as added, after the line before them.
ChangeList ListChanges(const LineList& before, const LineList& after,
                       std::span<const std::uint32_t> new_line, std::size_t keep);

class PreviewSession {
 public:
  // Reads the structure of `lines` and builds the mesh.
  explicit PreviewSession(LineList lines);

  const LineList& Lines() const { return lines_; }
  const Model& GetModel() const { return model_; }
  const PreviewMesh& Mesh() const { return *mesh_; }
  std::shared_ptr<const PreviewMesh> MeshPointer() const { return mesh_; }
  const std::vector<ScopeChoice>& Choices() const { return choices_; }
  const VertexUv& CurrentUv() const { return current_uv_; }

  // The uv `map` would write with `params` (its scope, section and projection included):
  // computed at once for each face corner the run works; the others keep the file's. The lines
  // the run works are found again only when the section, the scope, the point rule or delete
  // mode change (and, for a planar run beyond the line-for-line one, its rotation); a new method,
  // kind or range only projects them again (see the benchmark).
  void Project(const MapParameters& params);
  bool Projected() const { return projected_; }
  // The parameters of the latest Project.
  const MapParameters& Parameters() const { return params_; }
  // The uv of each vertex line after a line-for-line run (MapUV's own); for a projection that
  // gives faces uv of their own, the file's uv, with the worked lines' first uv.
  const VertexUv& NewUv() const { return new_uv_; }
  // The uv each face corner shows after the latest Project (the file's before it).
  const CornerUv& NewCornerUv() const { return projected_ ? new_corner_uv_ : current_corner_uv_; }
  // The arrows of the latest Project's projection as the worked faces are drawn in the world
  // (WorldArrowSegments), and the turns found for them; none before the first Project.
  std::vector<Vec3> Arrow();
  const ArrowFrames& ArrowTurns();
  // The lines the latest run works whose numbers cannot be read ("proceed!" asks about each):
  // the line (from 0) and MapUV's message, in line order.
  struct LineProblem {
    std::size_t line = 0;
    std::string message;
  };
  const std::vector<LineProblem>& UnreadableLines() const { return unreadable_; }
  // Vertex lines (model vertices) the latest run works.
  std::size_t WorkedVertexLines() const { return worked_vertices_; }

  // The projection report for the latest Project's parameters: computed when first asked for
  // after each Project. Null before the first Project.
  const ProjectionReport* Report();

  // The uv of each mesh corner: the new uv (after Project) or the file's.
  void FillCornerUv(bool new_uv, std::span<float> out) const;
  // The tint of each mesh corner from the report's flags (new or current uv).
  void FillCornerTints(bool new_uv, std::span<float> out);
  // The worked faces in uv space (all faces drawn with uv before the first Project).
  UvLayout Layout(bool new_uv);

  // The lines "proceed!" would change with `params`: MapUV on the lines, or for a scope the
  // rewrite layer's scoped rewrite, compared line by line; or, for a projection MapUV cannot do
  // line for line, the rewrite layer's output, with its added lines. At most `keep` are listed.
  ChangeList Changes(const MapParameters& params, std::size_t keep) const;

 private:
  // What decides which lines a run works.
  struct WorkKey {
    std::string section;
    MapScope scope;
    bool accept_point = false;
    bool delete_uv = false;
  };
  static bool SameWork(const WorkKey& a, const WorkKey& b);
  MapMessageSink UnreadableSink();
  void FindWork(const MapParameters& params);
  void ProjectWhole(const MapParameters& params);
  std::vector<FaceTint> FaceTints(bool new_uv);
  std::optional<LineSelection> SelectionFor(const MapScope& scope) const;

  LineList lines_;
  Model model_;
  std::shared_ptr<const PreviewMesh> mesh_;
  std::vector<ScopeChoice> choices_;
  VertexUv current_uv_;

  bool projected_ = false;
  MapParameters params_;
  std::optional<WorkKey> work_key_;
  // The raw positions of the lines the run works, in line order, and the model vertex each is
  // (kNoIndex for a point line).
  std::vector<Point3> worked_positions_;
  std::vector<std::uint32_t> worked_vertex_;
  std::vector<UV> scratch_;
  std::size_t worked_vertices_ = 0;
  VertexUv new_uv_;
  CornerUv current_corner_uv_, new_corner_uv_;

  // A projection MapUV cannot do line for line: the work found for it (with the rotation it was
  // found under, which matters to a planar run, and its turned points), projected in place by
  // each Project; the report reads that latest projection.
  std::optional<WorkKey> whole_key_;
  AxisAngleDeg whole_rotation_{};
  std::optional<ModelProjection> whole_work_;
  std::vector<UV> whole_turned_;
  bool whole_ = false;  // the latest Project took this road
  std::vector<LineProblem> unreadable_;
  // The turns of the worked faces, found again when the work is.
  ArrowFrames arrow_frames_;
  bool arrow_frames_stale_ = true;
  // Per vertex, two slots: a corner pair rounded as written, and what it rounded to.
  std::vector<UV> memo_in_, memo_out_;
  std::vector<std::uint8_t> memo_set_;

  std::optional<ProjectionReport> report_;
};

}  // namespace vantexer

#endif  // VANTEXER_SCENE_PREVIEW_SESSION_H_
