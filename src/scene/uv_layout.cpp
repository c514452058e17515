#include "scene/uv_layout.h"

#include <algorithm>
#include <cmath>

namespace vantexer {

UvLayout LayOutUv(const Model& model, const CornerUv& corner_uv,
                  std::span<const std::uint32_t> faces, std::span<const FaceTint> face_tints) {
  UvLayout layout;
  layout.starts.push_back(0);
  bool any = false;
  for (const std::uint32_t f : faces) {
    const ModelFace& face = model.faces[f];
    if (face.count == 0) continue;
    bool complete = true;
    for (std::uint32_t c = face.first; c < face.first + face.count; ++c) {
      complete = complete && corner_uv.present[c];
    }
    if (!complete) continue;
    for (std::uint32_t c = face.first; c < face.first + face.count; ++c) {
      const float u = corner_uv.uv[2 * c], w = corner_uv.uv[2 * c + 1];
      layout.uv.push_back(u);
      layout.uv.push_back(w);
      if (!any) {
        layout.extent = {static_cast<double>(u), static_cast<double>(w), static_cast<double>(u),
                         static_cast<double>(w)};
        any = true;
      }
      layout.extent.min_u = std::fmin(layout.extent.min_u, u);
      layout.extent.max_u = std::fmax(layout.extent.max_u, u);
      layout.extent.min_v = std::fmin(layout.extent.min_v, w);
      layout.extent.max_v = std::fmax(layout.extent.max_v, w);
    }
    layout.starts.push_back(static_cast<std::uint32_t>(layout.uv.size() / 2));
    layout.tints.push_back(f < face_tints.size() ? face_tints[f] : FaceTint::kNone);
  }
  return layout;
}

UvRect UvViewRect(const UvLayout& layout, const UvRect& range) {
  UvRect r{-1, -1, 2, 2};
  for (const UvRect& part : {layout.extent, range}) {
    // NaN or infinite ranges (a box holding "1e999") are left out rather than swallowing all.
    for (const double value : {part.min_u, part.max_u, part.min_v, part.max_v}) {
      if (!std::isfinite(value)) return r;
    }
  }
  for (const UvRect& part : {layout.extent, range}) {
    r.min_u = std::fmin(r.min_u, std::fmin(part.min_u, part.max_u));
    r.max_u = std::fmax(r.max_u, std::fmax(part.min_u, part.max_u));
    r.min_v = std::fmin(r.min_v, std::fmin(part.min_v, part.max_v));
    r.max_v = std::fmax(r.max_v, std::fmax(part.min_v, part.max_v));
  }
  const double size =
      std::fmin(std::fmax(r.max_u - r.min_u, r.max_v - r.min_v) * 1.05, kMaxUvTiles);
  const double cu = std::clamp((r.min_u + r.max_u) / 2, -kMaxUvTiles, kMaxUvTiles);
  const double cv = std::clamp((r.min_v + r.max_v) / 2, -kMaxUvTiles, kMaxUvTiles);
  return {cu - size / 2, cv - size / 2, cu + size / 2, cv + size / 2};
}

}  // namespace vantexer
