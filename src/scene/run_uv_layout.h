// The uv layout of a mapping run as `vantexer-cli uvlayout` draws it: the faces the run works,
// with the uv it writes or the uv the file holds now, tinted by the projection report's flags.

#ifndef VANTEXER_SCENE_RUN_UV_LAYOUT_H_
#define VANTEXER_SCENE_RUN_UV_LAYOUT_H_

#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "model/model.h"
#include "scene/uv_layout.h"

namespace vantexer {

enum class UvSource {
  kNew,      // the uv the run writes, as written (six decimals)
  kCurrent,  // the uv the file holds now
};

// The faces of `model` (read from `lines`) that the run `params` works (ProjectModel's worked
// faces, degenerate ones left out), in line order, each corner with the uv of `source`; a face
// with a corner without uv of its own is left out under kCurrent. Each face is tinted as the
// report flags it under that uv. Delete mode writes no uv: its layout under kNew is empty.
// Unreadable worked lines go to `on_message`, as MapUV tells them.
UvLayout RunUvLayout(const LineList& lines, const Model& model, const MapParameters& params,
                     UvSource source, const MapMessageSink& on_message = {});

}  // namespace vantexer

#endif  // VANTEXER_SCENE_RUN_UV_LAYOUT_H_
