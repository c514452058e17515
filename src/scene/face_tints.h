// The colours that mark faces in the model preview and its uv layout: one per flag of the
// projection report, and one for the back of a single-sided face.

#ifndef VANTEXER_SCENE_FACE_TINTS_H_
#define VANTEXER_SCENE_FACE_TINTS_H_

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "scene/preview_mesh.h"

namespace vantexer {

// kNoUv: a face with a corner that has no uv in what is shown (delete mode, a file without uv).
enum class FaceTint : std::uint8_t {
  kNone = 0,
  kZeroArea = 1,
  kMirrored = 2,
  kStretched = 3,
  kNoUv = 4,
};
inline constexpr int kTintCount = 5;

struct TintColor {
  float r = 0, g = 0, b = 0;
};

struct TintLegendEntry {
  FaceTint tint;
  std::string_view label;
  TintColor color;
};

// In the order the legend shows them.
inline constexpr std::array<TintLegendEntry, 4> kTintLegend = {{
    {FaceTint::kZeroArea, "zero-area uv", {1.0f, 0.8f, 0.0f}},
    {FaceTint::kMirrored, "mirrored uv", {0.85f, 0.1f, 0.85f}},
    {FaceTint::kStretched, "stretched uv", {0.0f, 0.75f, 1.0f}},
    {FaceTint::kNoUv, "no uv", {0.55f, 0.55f, 0.6f}},
}};
inline constexpr std::string_view kBackFaceLabel = "back face";
inline constexpr TintColor kBackFaceColor{0.9f, 0.15f, 0.1f};

// The colour of `tint`; black for kNone.
TintColor TintColorOf(FaceTint tint);

// One tint per face from the report's flags: a zero-area face shows only that; a face both
// mirrored and stretched shows as mirrored, the fault a user sees first.
FaceTint TintFor(bool zero_area, bool mirrored, bool stretched);

// Writes the tint of each corner's face (`face_tints` has one entry per Model::faces entry)
// into `out`, one float per corner holding the FaceTint's value.
void FillCornerTints(const PreviewMesh& mesh, std::span<const FaceTint> face_tints,
                     std::span<float> out);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_FACE_TINTS_H_
