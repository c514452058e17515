// The line-for-line rewrite of a run narrowed to a scope (a texture, a face tag, a clump, a
// proto), on the rewrite layer: the model is read, the one projection result found for the scope,
// and each line it works becomes the text MapUV would give it. Every other line stays byte for
// byte. The run without a scope keeps MapUV itself (the line list and the stream), which needs no
// model.
#ifndef VANTEXER_REWRITE_SCOPED_REWRITE_H_
#define VANTEXER_REWRITE_SCOPED_REWRITE_H_

#include "mapping/kvVantex.h"
#include "mapping/line_ends.h"
#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "model/model_scope.h"
#include "rewrite/line_edits.h"

namespace vantexer {

struct ScopedRewrite {
  LineEdits::Output output;
  // What MapUV's summary says of the same run.
  MapSummary summary;
  // What the scope selected (empty without a scope).
  ScopeSelection selection;
};

// The lines of `lines` under the line-for-line run `params` describes, its scope and section
// holding at once; the bounds come from the worked lines alone. The bytes equal MapUV's with the
// scope's selection. `on_message` hears of unreadable worked lines as MapUV tells them. Throws
// MapLineError in delete mode for a worked line whose numbers do not read, as MapUV does.
ScopedRewrite RewriteInScope(const LineList& lines, const MapParameters& params, LineEndRule rule,
                             const MapMessageSink& on_message = {});

}  // namespace vantexer

#endif  // VANTEXER_REWRITE_SCOPED_REWRITE_H_
