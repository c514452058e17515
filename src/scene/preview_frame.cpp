/*
 * Fills a frame from the session in a fixed order, asking `go_on` before each step so that the
 * caller can drop it midway. Projecting comes first because the later steps read the session's
 * projection.
 */
#include "scene/preview_frame.h"

#include <exception>
#include <utility>

namespace vantexer {

std::optional<PreviewFrame> BuildPreviewFrame(PreviewSession& session,
                                              const PreviewRequest& request,
                                              const std::function<bool(PreviewStep)>& go_on) {
  PreviewFrame frame;
  frame.request = request;
  const std::optional<MapParameters>& run = request.run;
  try {
    if (!go_on(PreviewStep::kProject)) return std::nullopt;
    // Without a run the session keeps its last projection, so its report can still be shown.
    if (run && !(session.Projected() && session.Parameters() == *run)) session.Project(*run);
    frame.projected = session.Projected();
    // The run is tested too: an older projection may still be held when the request has none, and
    // then the file's uv is shown.
    const bool show_new = session.Projected() && run && request.show_new;

    if (!go_on(PreviewStep::kCornerUv)) return std::nullopt;
    frame.corner_uv.resize(2 * session.Mesh().CornerCount());
    session.FillCornerUv(show_new, frame.corner_uv);

    // A planar projection looks along one direction, turned as the worked faces are drawn; the
    // other kinds look along many.
    if (!go_on(PreviewStep::kArrow)) return std::nullopt;
    if (run && !run->DeleteUV && run->projection.kind == ProjectionKind::kPlanar) {
      frame.arrow = session.Arrow();
    }

    if (!go_on(PreviewStep::kReport)) return std::nullopt;
    // Copied, because the pointer leads into the session, whose next projection resets the report.
    if (const ProjectionReport* report = session.Report()) frame.report = *report;
    frame.unreadable = session.UnreadableLines();

    if (!go_on(PreviewStep::kTints)) return std::nullopt;
    frame.corner_tints.resize(session.Mesh().CornerCount());
    session.FillCornerTints(show_new, frame.corner_tints);

    if (!go_on(PreviewStep::kLayout)) return std::nullopt;
    frame.layout = session.Layout(show_new);

    if (request.changes && run) {
      if (!go_on(PreviewStep::kChanges)) return std::nullopt;
      frame.changes = session.Changes(*run, request.keep_changes);
    }
  } catch (const std::exception& e) {
    // A fresh frame drops what the earlier steps had filled in.
    PreviewFrame failed;
    failed.request = request;
    failed.error = e.what();
    return failed;
  }
  if (!go_on(PreviewStep::kDone)) return std::nullopt;
  return frame;
}

}  // namespace vantexer
