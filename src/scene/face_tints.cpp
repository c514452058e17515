/*
 * Picks one tint per face, spreads the tints over mesh corners as floats and finds their colours
 * in the legend.
 */
#include "scene/face_tints.h"

namespace vantexer {

TintColor TintColorOf(FaceTint tint) {
  for (const TintLegendEntry& entry : kTintLegend) {
    if (entry.tint == tint) return entry.color;
  }
  return {};
}

FaceTint TintFor(bool zero_area, bool mirrored, bool stretched) {
  if (zero_area) return FaceTint::kZeroArea;
  if (mirrored) return FaceTint::kMirrored;
  if (stretched) return FaceTint::kStretched;
  return FaceTint::kNone;
}

// `out` must hold a float per corner; a stretched face's corners get 3, those of a face without an
// entry 0.
void FillCornerTints(const PreviewMesh& mesh, std::span<const FaceTint> face_tints,
                     std::span<float> out) {
  for (std::size_t i = 0; i < mesh.corner_face.size(); ++i) {
    const std::uint32_t face = mesh.corner_face[i];
    out[i] = face < face_tints.size() ? static_cast<float>(face_tints[face]) : 0.0f;
  }
}

}  // namespace vantexer
