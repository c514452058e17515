/*
 * Gathers the uv of chosen model faces into flat arrays, finds the seams between them, and works
 * out which square of uv space to show. LayOutUv copies the complete faces and remembers their
 * model indices; FindSeams then walks that same list, since its corner numbers must match the
 * order of copying. UvViewRect works later from the finished extent.
 */
#include "scene/uv_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vantexer {
namespace {

// Marks the edges of the laid-out faces (`laid_out`, in the layout's order) along which two
// faces share both vertex lines but not their uv.
void FindSeams(const Model& model, std::span<const std::uint32_t> laid_out,
               const CornerUv& corner_uv, UvLayout& layout) {
  // One face's use of an edge, with its corners numbered twice: the model's numbers find the uv to
  // compare, the layout's numbers go into the seams.
  struct Side {
    std::uint32_t from, to;          // vertices, in the face's order
    std::uint32_t corner_a, corner_b;  // into the face corners (Model::face_vertices)
    std::uint32_t laid_a, laid_b;      // into the layout's corners
  };
  std::unordered_map<std::uint64_t, std::vector<Side>> sides;
  // Running count of layout corners before the current face. It is right only while `laid_out`
  // lists exactly the faces appended to the layout, in the same order.
  std::size_t laid = 0;
  for (const std::uint32_t f : laid_out) {
    const ModelFace& face = model.faces[f];
    for (std::uint32_t k = 0; k < face.count; ++k) {
      const std::uint32_t next = k + 1 == face.count ? 0 : k + 1;
      const std::uint32_t a = model.face_vertices[face.first + k];
      const std::uint32_t b = model.face_vertices[face.first + next];
      if (a == b) continue;
      // The smaller vertex goes in the high half, so both directions share a key: 7 to 3 and 3 to
      // 7 both give 3 above 7.
      const std::uint64_t key = (std::uint64_t{std::min(a, b)} << 32) | std::max(a, b);
      sides[key].push_back({a, b, face.first + k, face.first + next,
                            static_cast<std::uint32_t>(laid + k),
                            static_cast<std::uint32_t>(laid + next)});
    }
    laid += face.count;
  }
  // Exact comparison without tolerance: any difference between the stored floats makes a seam.
  const auto same_uv = [&corner_uv](std::uint32_t c, std::uint32_t d) {
    return corner_uv.uv[2 * c] == corner_uv.uv[2 * d] &&
           corner_uv.uv[2 * c + 1] == corner_uv.uv[2 * d + 1];
  };
  for (const auto& [key, list] : sides) {
    if (list.size() < 2) continue;
    // Each side is tested against the others and added on its own, because the two sides of a seam
    // lie at different places in the layout and both need marking.
    for (std::size_t i = 0; i < list.size(); ++i) {
      bool seam = false;
      for (std::size_t j = 0; j < list.size() && !seam; ++j) {
        if (i == j) continue;
        // Neighbouring faces often run a shared edge in opposite directions, so ends are paired by
        // vertex. For s from 3 to 7 and t from 7 to 3, the start of s is compared with corner_b of
        // t.
        const Side& s = list[i];
        const Side& t = list[j];
        // The corner of t at the vertex of s's start and at its end.
        const std::uint32_t t_from = t.from == s.from ? t.corner_a : t.corner_b;
        const std::uint32_t t_to = t.from == s.from ? t.corner_b : t.corner_a;
        seam = !same_uv(s.corner_a, t_from) || !same_uv(s.corner_b, t_to);
      }
      if (seam) layout.seams.insert(layout.seams.end(), {list[i].laid_a, list[i].laid_b});
    }
  }
}

}  // namespace

UvLayout LayOutUv(const Model& model, const CornerUv& corner_uv,
                  std::span<const std::uint32_t> faces, std::span<const FaceTint> face_tints) {
  UvLayout layout;
  layout.starts.push_back(0);
  bool any = false;
  std::vector<std::uint32_t> laid_out;
  for (const std::uint32_t f : faces) {
    const ModelFace& face = model.faces[f];
    if (face.count == 0) continue;
    // Settled before the first corner is copied, so an incomplete face leaves no stray corners
    // behind.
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
    // An empty or short `face_tints` is allowed; faces beyond its end get no tint.
    layout.tints.push_back(f < face_tints.size() ? face_tints[f] : FaceTint::kNone);
    laid_out.push_back(f);
  }
  FindSeams(model, laid_out, corner_uv, layout);
  return layout;
}

UvRect UvViewRect(const UvLayout& layout, const UvRect& range) {
  UvRect r{-1, -1, 2, 2};
  for (const UvRect& part : {layout.extent, range}) {
    // NaN or infinite ranges (a box holding "1e999") are left out rather than swallowing all.
    for (const double value : {part.min_u, part.max_u, part.min_v, part.max_v}) {
      // Nothing has widened r yet, so a single non-finite value in either box gives the plain view
      // from -1 to 2.
      if (!std::isfinite(value)) return r;
    }
  }
  for (const UvRect& part : {layout.extent, range}) {
    // Taking the smaller of both ends accepts a range whose min and max are swapped.
    r.min_u = std::fmin(r.min_u, std::fmin(part.min_u, part.max_u));
    r.max_u = std::fmax(r.max_u, std::fmax(part.min_u, part.max_u));
    r.min_v = std::fmin(r.min_v, std::fmin(part.min_v, part.max_v));
    r.max_v = std::fmax(r.max_v, std::fmax(part.min_v, part.max_v));
  }
  // The longer side plus a 5% margin, capped. The starting 3 tiles give 3.15, so the plain view
  // ends up as -1.075 to 2.075.
  const double size =
      std::fmin(std::fmax(r.max_u - r.min_u, r.max_v - r.min_v) * 1.05, kMaxUvTiles);
  // The centre is limited as well: for u from -1 to 1000 it moves from 499.5 to 64, and with the
  // size capped at 64 the view covers 32 to 96.
  const double cu = std::clamp((r.min_u + r.max_u) / 2, -kMaxUvTiles, kMaxUvTiles);
  const double cv = std::clamp((r.min_v + r.max_v) / 2, -kMaxUvTiles, kMaxUvTiles);
  return {cu - size / 2, cv - size / 2, cu + size / 2, cv + size / 2};
}

}  // namespace vantexer
