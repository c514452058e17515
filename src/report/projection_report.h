// The projection report: for one model and one set of mapping parameters, what the mapping does to
// every face it works (with the uv it writes, and with the uv the file holds now), counted per
// texture, with the fixed method that would serve each texture best.

#ifndef VANTEXER_REPORT_PROJECTION_REPORT_H_
#define VANTEXER_REPORT_PROJECTION_REPORT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/mapping_method.h"
#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "mapping/projection.h"
#include "model/model.h"
#include "model/model_projection.h"
#include "report/face_flags.h"

namespace vantexer {

// A texture whose best method leaves less than this share of its area fine needs more than one
// projection.
inline constexpr double kCleanShareAdvice = 0.7;

// Spoiled areas within this relative difference count as equal when the best method is chosen.
inline constexpr double kSpoiledAreaTolerance = 1e-9;

struct FlagCounts {
  std::size_t degenerate = 0;
  std::size_t no_uv = 0;  // only ever counted for the current uv
  std::size_t zero_area = 0;
  std::size_t mirrored = 0;
  std::size_t stretched = 0;
  std::size_t fine = 0;

  // Counts each flag of `flags` (mirrored and stretched both, when both hold), or `fine`.
  void Add(FaceFlags flags);
  void Add(const FlagCounts& other);
  bool operator==(const FlagCounts&) const = default;
};

// One face the mapping works: a valid face in the scope all of whose vertex lines it rewrites.
struct WorkedFace {
  std::uint32_t face = 0;       // index into Model::faces
  FaceFlags new_flags = 0;      // under the uv `map` writes (as written, six decimals)
  FaceFlags current_flags = 0;  // under the uv the file holds now (kFaceNoUV when one is missing)
  double area = 0;              // A3: Newell's area from the vertex lines' own coordinates
};

// The worked faces drawn with one texture.
struct TextureGroup {
  std::optional<std::string> texture;  // lower-cased as written; nullopt: untextured
  std::size_t faces = 0;
  double area = 0;  // the sum of the faces' A3
  FlagCounts new_counts, current_counts;
  // The area left zero-area or mirrored by each fixed method when the texture is mapped alone
  // (scoped to it) with the same ranges, switches and section.
  std::array<double, kFixedMethodCount> spoiled_area{};
  // 0..5: the method that leaves the most area fine (not zero-area, mirrored or stretched);
  // among equals the least spoiled area, then the lower number.
  int best_method = 0;
  // The share of `area` that is fine under the best method; 0 when the texture has no area.
  double clean_share = 0;

  // True iff no single fixed projection leaves kCleanShareAdvice of the texture's area fine.
  bool NeedsSeveralProjections() const { return clean_share < kCleanShareAdvice; }
  // For a texture that needs more than one fixed projection (see SuggestProjections): the
  // whole-model projection that leaves most of its area fine, when one leaves more than the best
  // fixed method, and that share.
  std::optional<ProjectionChoice> suggestion;
  double suggestion_share = 0;
};

// The mapping's result for each vertex of the model: the uv written on the line, or nothing.
// A projection that gives faces uv of their own (box, cylinder, sphere, per face) also fills the
// per-corner fields, which then decide which faces are worked and what uv each shows.
struct WrittenUV {
  std::vector<UV> uv;                 // one per Model::vertices entry
  std::vector<std::uint8_t> written;  // 1 where the vertex line gets `uv`
  std::vector<UV> corner_uv;          // one per Model::face_vertices entry, or empty
  std::vector<FaceRole> roles;        // one per Model::faces entry with corner_uv, or empty
};

struct ProjectionReport {
  std::vector<WorkedFace> faces;  // in line order
  FlagCounts new_counts, current_counts;
  // Textures with worked faces, sorted by lower-cased name, untextured first (the order of
  // `vantexer-cli inspect`). A face drawn with two textures (ProtoInstanceGeometry) counts in both.
  std::vector<TextureGroup> groups;
  // Every u, or every v, that the mapping writes is the same.
  bool flat_u = false, flat_v = false;
  // How many times the ranges stretch u against v (>= 1): the ratio of the projection's two
  // scales, when neither is 0. Above kStretchLimit even a face seen square on is stretched.
  double range_squeeze = 1;
  // Worked faces that a transform turns or scales in the world (their own, their clump's, or an
  // instance's of their proto): what the projection sees is not what is drawn.
  std::size_t turned_faces = 0;
  // What the mapping writes on each vertex line (the uv the new flags were taken from).
  WrittenUV written;
  // Valid faces the run changes but does not work: some of their vertex lines are rewritten
  // (lines they share with faces in the scope, or the part of them inside the section), the
  // others keep their uv. `new_flags` are the flags under that mix (kFaceNoUV when a kept line
  // has no uv), `current_flags` those under the file's uv; `area` as for worked faces. In line
  // order.
  std::vector<WorkedFace> touched;
};

// Projects `positions` (the raw coordinates of the vertex lines a run rewrites, and only those)
// with fixed method `method` (0..5) and the report's other parameters, filling `out` with the uv
// as written.
using FixedMethodProjector =
    std::function<void(int method, std::span<const Point3> positions, std::span<UV> out)>;

// What the report is computed from.
struct ReportInputs {
  const Model* model = nullptr;
  // The main run: which vertex lines it rewrites and with what.
  WrittenUV written;
  // 1 for each Model::faces entry in the scope (every valid face without one).
  std::vector<std::uint8_t> in_scope;
  // Calls its argument with (face, material) for each material a valid face is drawn with.
  std::function<void(const std::function<void(std::uint32_t face, std::uint32_t material)>&)>
      for_each_face_material;
  FixedMethodProjector project;
  ProjectionScales scales;  // of the main run (for range_squeeze)
  // How many threads work on the report; 0: one below 50,000 faces, else one per processor.
  std::size_t threads = 0;
};

// The report of the run `map` would make of `lines` (the model script `model` was read from)
// with `params`: its scope and section, its unreadable lines (told to `on_message` as MapUV tells
// them) and the uv it writes, six decimals. Delete mode writes no uv: the report then has no
// worked faces and no texture groups.
ProjectionReport BuildProjectionReport(const LineList& lines, const Model& model,
                                       const MapParameters& params,
                                       const MapMessageSink& on_message = {});

// The inputs BuildProjectionReport computes its report from: the main run made on `lines`, the
// scope resolved on `model`. `lines` and `model` must outlive the inputs.
ReportInputs ReportInputsFor(const LineList& lines, const Model& model, const MapParameters& params,
                             const MapMessageSink& on_message = {});
// The same from the run's projection, computed already (ProjectModel of the same arguments).
ReportInputs ReportInputsFor(const Model& model, const MapParameters& params,
                             ModelProjection projection);

// Fills the suggestion of each group of `report` (made by BuildProjectionReport from the same
// arguments) that needs more than one fixed projection: each whole-model kind (box, cylinder,
// sphere, per face, each with and without the aspect kept, with the run's tile and caps) is
// tried on the texture alone, and the one that leaves the largest share of its area fine (not
// zero-area, mirrored or stretched) is kept when it beats the best fixed method.
void SuggestProjections(ProjectionReport& report, const LineList& lines, const Model& model,
                        const MapParameters& params);

// Projects with fixed method `method` and the rest of `params` (ranges, switches), as a run of
// `map` with that method over exactly `positions` would write.
void ProjectWithFixedMethod(const MapParameters& params, int method,
                            std::span<const Point3> positions, std::span<UV> out);

// The report from its inputs: the piece under BuildProjectionReport, open to hand-made models.
// A model of many faces is worked on several threads: `project` and `for_each_face_material`
// must then be safe to call from any thread (`project` from several at once).
// Moves `inputs.written` into the report.
ProjectionReport ComputeProjectionReport(ReportInputs inputs);

}  // namespace vantexer

#endif  // VANTEXER_REPORT_PROJECTION_REPORT_H_
