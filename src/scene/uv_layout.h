// The faces of a model laid out in uv space, as the preview's uv layout draws them.

#ifndef VANTEXER_SCENE_UV_LAYOUT_H_
#define VANTEXER_SCENE_UV_LAYOUT_H_

#include <cstdint>
#include <span>
#include <vector>

#include "model/model.h"
#include "scene/face_tints.h"
#include "scene/preview_mesh.h"

namespace vantexer {

struct UvRect {
  double min_u = 0, min_v = 0, max_u = 1, max_v = 1;
};

struct UvLayout {
  std::vector<float> uv;               // u, v of each face corner, face after face
  std::vector<std::uint32_t> starts;   // face i: corners [starts[i], starts[i + 1])
  std::vector<FaceTint> tints;         // per face
  UvRect extent;                       // of the corners; [0, 1] x [0, 1] when there are none
  // The seams: face edges, as pairs of corner indices into `uv`, whose two vertex lines another
  // laid-out face shares with other uv at either of them (a projection that splits shared
  // vertex lines cuts the model open there).
  std::vector<std::uint32_t> seams;

  std::size_t FaceCount() const { return tints.size(); }
};

// The uv polygons of `faces` (indices into Model::faces, each taken once) from `corner_uv`, with
// the tint of each face from `face_tints` (one per Model::faces entry, or empty for none).
// Faces with a corner without uv are left out.
UvLayout LayOutUv(const Model& model, const CornerUv& corner_uv,
                  std::span<const std::uint32_t> faces, std::span<const FaceTint> face_tints);

// The part of uv space the layout shows: the tile [0, 1] x [0, 1] with its eight neighbours, made
// larger to hold the layout's extent and `range` (the settings' range box), but never more than
// kMaxUvTiles tiles across, and square.
inline constexpr double kMaxUvTiles = 64;
UvRect UvViewRect(const UvLayout& layout, const UvRect& range);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_UV_LAYOUT_H_
