// One frame of the model preview: everything the window shows of the mapping (the uv and tints of
// each mesh corner, the arrow, the uv layout, the report, the unreadable lines and the changed
// lines) computed from one set of settings, as plain values the window applies in one go.

#ifndef VANTEXER_SCENE_PREVIEW_FRAME_H_
#define VANTEXER_SCENE_PREVIEW_FRAME_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "mapping/map_parameters.h"
#include "report/projection_report.h"
#include "scene/preview_session.h"
#include "scene/uv_layout.h"

namespace vantexer {

// The settings a frame is computed from.
struct PreviewRequest {
  // What "proceed!" would run; none while the controls hold no mapping (the file's uv is shown,
  // with the report of the last mapping there was).
  std::optional<MapParameters> run;
  bool show_new = true;  // "New UV" (else the file's uv)
  bool changes = false;  // list the lines "proceed!" would change (the Changes tab is shown)
  std::size_t keep_changes = 1000;
};

struct PreviewFrame {
  std::uint64_t generation = 0;  // of the request it answers (PreviewWorker::Request)
  PreviewRequest request;
  bool projected = false;           // a mapping was projected (the report is there)
  std::vector<float> corner_uv;     // u, v of each mesh corner
  std::vector<float> corner_tints;  // one per mesh corner
  std::vector<Vec3> arrow;          // segments; none but for a planar projection
  UvLayout layout;
  std::optional<ProjectionReport> report;
  std::vector<PreviewSession::LineProblem> unreadable;
  std::optional<ChangeList> changes;  // when asked for and there is a mapping
  std::string error;                  // a step failed: nothing else is filled
};

// The steps of a frame, in the order they run.
enum class PreviewStep { kProject, kCornerUv, kArrow, kReport, kTints, kLayout, kChanges, kDone };

// Computes the frame of `request` step by step on `session`. Before each step (and once more
// before returning, with kDone) `go_on` is asked whether to go on; when it says no, the frame is
// given up (nullopt). The session is projected again only when the run differs from the one it
// holds, so a frame that asks for the changes of the settings shown reuses the report.
std::optional<PreviewFrame> BuildPreviewFrame(PreviewSession& session,
                                              const PreviewRequest& request,
                                              const std::function<bool(PreviewStep)>& go_on);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_PREVIEW_FRAME_H_
