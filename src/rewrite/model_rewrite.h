// The rewrite of a whole model under one projection result: vertex lines get their new uv, a
// vertex line whose faces need different uv is split into copies, and face lines are renumbered
// to use them. Every other byte stays as it is.
#ifndef VANTEXER_REWRITE_MODEL_REWRITE_H_
#define VANTEXER_REWRITE_MODEL_REWRITE_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "mapping/kvVantex.h"
#include "mapping/line_ends.h"
#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "model/model.h"
#include "model/model_projection.h"
#include "rewrite/line_edits.h"

namespace vantexer {

// A face line that must change but whose vertex numbers cannot be found word by word.
class RewriteError : public std::runtime_error {
 public:
  RewriteError(const std::string& what, std::size_t line_index)
      : std::runtime_error(what), line_index_(line_index) {}
  std::size_t line_index() const { return line_index_; }

 private:
  std::size_t line_index_;
};

struct RewriteCounts {
  std::size_t vertex_lines = 0;        // existing vertex (and point) lines given a new uv
  std::size_t vertex_lines_added = 0;  // copies inserted
  std::size_t face_lines = 0;          // face lines whose numbers changed
  std::size_t worked_faces = 0;
  std::size_t degenerate_faces = 0;  // in the run but left as they are
  std::size_t unreadable_lines = 0;
};

// The line edits that give the worked faces of `projection` their uv, by these rules:
// - two uv pairs are the same when they are written the same (six decimals);
// - a vertex line that a face outside the run uses keeps its line and uv, and the worked faces
//   that need another uv get copies; any other line takes the uv of the first worked face that
//   uses it, and each further distinct uv gets one copy;
// - each clump or proto gets one block of copies, right after the last of its vertex lines
//   before its first face line, in order of first use; later vertex lines of that scope are
//   numbered on after the block, and face numbers and "#n" id comments follow;
// - a line whose new uv is written as its current uv stays byte for byte (not for a planar run,
//   which rewrites every worked line as MapUV does, the lines no face uses included).
// Throws RewriteError when a face line that must change cannot be read word by word.
LineEdits PlanModelRewrite(const LineList& lines, const Model& model,
                           const ModelProjection& projection, const MapParameters& params,
                           RewriteCounts& counts);

// A planar run with the aspect or tile choice and no split: every worked line gets its uv.
LineEdits PlanLineRewrite(const LineList& lines, const ModelProjection& projection,
                          const MapParameters& params, RewriteCounts& counts);

struct ModelRewrite {
  LineEdits::Output output;
  RewriteCounts counts;
};

// The whole step for a run that MapUV cannot do line for line (see
// ProjectionChoice::LineForLine): reads the model, projects it once and applies the edits.
// `on_message` hears of unreadable worked lines as MapUV tells them. Throws RewriteError.
ModelRewrite RewriteModelLines(const LineList& lines, const MapParameters& params,
                               LineEndRule rule, const MapMessageSink& on_message = {});

}  // namespace vantexer

#endif  // VANTEXER_REWRITE_MODEL_REWRITE_H_
