// What a set of uv pairs does to one face: the areas, the stretch and the flags of the projection
// report. Plain geometry on the face's vertices in the order of its face line.

#ifndef VANTEXER_REPORT_FACE_FLAGS_H_
#define VANTEXER_REPORT_FACE_FLAGS_H_

#include <cstdint>
#include <span>

#include "base/geometry.h"
#include "mapping/projection.h"
#include "model/model.h"

namespace vantexer {

// One bit per flag; a face with none of them is `fine`. A degenerate face, a face without uv and
// a zero-area face carry that flag alone; mirrored and stretched may come together.
enum FaceFlag : std::uint8_t {
  kFaceDegenerate = 1 << 0,
  kFaceNoUV = 1 << 1,
  kFaceZeroArea = 1 << 2,
  kFaceMirrored = 1 << 3,
  kFaceStretched = 1 << 4,
};
using FaceFlags = std::uint8_t;

// A uv polygon whose |signed area| is at most this times its longest uv edge squared is zero-area.
inline constexpr double kZeroUVAreaFactor = 1e-6;
// A face whose stretch (larger over smaller singular value) exceeds this is stretched: 2, with
// room for the rounding of a map that is exactly 2 to 1.
inline constexpr double kStretchLimit = 2 * (1 + 1e-9);


// The longest edge, the closing edge included, squared.
double LongestEdgeSquared(std::span<const UV> polygon);


// The signed area of the uv polygon by the shoelace formula, u the first coordinate and v the
// second: negative for a texture that reads the right way round on a front face (v grows down).
double ShoelaceArea(std::span<const UV> polygon);

// True iff |area| <= kZeroUVAreaFactor * longest_edge_squared (a single point included), or the
// area is not a number.
bool IsZeroUVArea(double signed_area, double longest_edge_squared);

// The largest stretch over the triangles (0, i, i + 1) of the fan from the first vertex that are
// not degenerate in space: the larger singular value of the linear map from the triangle's own
// plane to uv over the smaller one. Infinite when such a triangle collapses in uv; 0 when every
// triangle is degenerate. `uvs` has one pair per position.
double FaceStretch(std::span<const Vec3> positions, std::span<const UV> uvs);

// The flags of a face that is not degenerate, under `uvs` (one pair per position).
FaceFlags UVFlags(std::span<const Vec3> positions, std::span<const UV> uvs);

// The flags of a face: degenerate first, then no uv (`uvs` empty), then UVFlags.
FaceFlags ClassifyFace(std::span<const Vec3> positions, std::span<const UV> uvs);


}  // namespace vantexer

#endif  // VANTEXER_REPORT_FACE_FLAGS_H_
