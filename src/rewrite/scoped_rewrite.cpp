/*
 * Reads the lines into a model, projects the scoped part and applies the edits planned from that
 * one projection, so text, summary and selection agree.
 */
#include "rewrite/scoped_rewrite.h"

#include <stdexcept>
#include <utility>

#include "model/model.h"
#include "model/model_projection.h"
#include "rewrite/model_rewrite.h"

namespace vantexer {

ScopedRewrite RewriteInScope(const LineList& lines, const MapParameters& params, LineEndRule rule,
                             const MapMessageSink& on_message) {
  // Checked before any reading, so a refused run sends no messages.
  if (!params.projection.LineForLine()) {
    throw std::invalid_argument("a whole-model projection is no line-for-line run");
  }
  ScopedRewrite rewrite;
  const Model model = ReadModel(lines);
  ModelProjection projection = ProjectModel(lines, model, params, on_message);
  RewriteCounts counts;
  const LineEdits edits = PlanLineRewrite(lines, projection, params, counts);

  MapSummary& summary = rewrite.summary;
  summary.unreadable_lines = projection.lines.unreadable_lines;
  summary.bounds = projection.lines.bounds;
  // A line with another mark, such as a copied one, adds to neither count.
  for (const std::uint8_t mark : projection.lines.marks) {
    if (mark == WorkedLines::kVertex) ++summary.vertex_lines;
    if (mark == WorkedLines::kPoint) ++summary.point_lines;
  }
  rewrite.output = edits.Apply(lines, rule);
  // Moved only once the edits are planned, since planning reads the projection.
  rewrite.selection = std::move(projection.selection);
  return rewrite;
}

}  // namespace vantexer
