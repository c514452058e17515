#include "scene/uv_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantexer {
namespace {

TEST(UvLayout, FacesWithEveryUvAndTheirTints) {
  Model model;
  model.vertices.resize(4);
  model.face_vertices = {0, 1, 2, 1, 2, 3};
  ModelFace a;
  a.count = 3;
  a.valid = true;
  ModelFace b = a;
  b.first = 3;
  model.faces = {a, b};
  VertexUv vertex_uv;
  vertex_uv.Resize(4);
  vertex_uv.Set(0, 0, 0);
  vertex_uv.Set(1, 2, 0);
  vertex_uv.Set(2, 0, -3);  // vertex 3 has none: face b is left out
  const CornerUv uv = CornerUvOf(model, vertex_uv);
  const std::vector<FaceTint> tints{FaceTint::kMirrored, FaceTint::kNone};
  const std::vector<std::uint32_t> faces{0, 1};
  const UvLayout layout = LayOutUv(model, uv, faces, tints);
  ASSERT_EQ(layout.FaceCount(), 1u);
  EXPECT_EQ(layout.starts, (std::vector<std::uint32_t>{0, 3}));
  EXPECT_EQ(layout.tints[0], FaceTint::kMirrored);
  EXPECT_EQ(layout.extent.min_u, 0);
  EXPECT_EQ(layout.extent.max_u, 2);
  EXPECT_EQ(layout.extent.min_v, -3);
  EXPECT_EQ(layout.extent.max_v, 0);
}

// Two triangles sharing the edge 1-2: no seam while both give it the same uv; when one face
// gives vertex 2 other uv (a split vertex line), the shared edge is a seam on both sides.
TEST(UvLayout, SeamsWhereFacesSharingAnEdgeDisagree) {
  Model model;
  model.vertices.resize(4);
  model.face_vertices = {0, 1, 2, 2, 1, 3};
  ModelFace a;
  a.count = 3;
  a.valid = true;
  ModelFace b = a;
  b.first = 3;
  model.faces = {a, b};
  CornerUv uv;
  uv.Resize(6);
  const float same[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
  for (std::size_t c = 0; c < 6; ++c) uv.Set(c, same[c][0], same[c][1]);
  const std::vector<std::uint32_t> faces{0, 1};
  EXPECT_TRUE(LayOutUv(model, uv, faces, {}).seams.empty());

  uv.Set(3, 5, 5);  // face b's corner at vertex 2
  std::vector<std::uint32_t> seams = LayOutUv(model, uv, faces, {}).seams;
  std::sort(seams.begin(), seams.end());
  // Face a's edge 1-2 (layout corners 1, 2) and face b's edge 2-1 (corners 3, 4).
  EXPECT_EQ(seams, (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

TEST(UvLayout, ViewShowsTheTileItsNeighboursAndWhatLiesBeyond) {
  UvLayout empty;
  const struct {
    const char* name;
    UvRect extent, range;
    double min_u, max_u;  // the view must reach at least this far
  } rows[] = {
      {"the tile and its neighbours", {0, 0, 1, 1}, {0, 0, 1, 1}, -1, 2},
      {"uv far out (u up to 12)", {0, 0, 12, 1}, {0, 0, 1, 1}, -1, 12},
      {"a reversed range", {0, 0, 1, 1}, {0, 0, -4, 1}, -4, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    UvLayout layout;
    layout.extent = row.extent;
    const UvRect view = UvViewRect(layout, row.range);
    EXPECT_LE(view.min_u, row.min_u);
    EXPECT_GE(view.max_u, row.max_u);
    EXPECT_NEAR(view.max_u - view.min_u, view.max_v - view.min_v, 1e-12);  // square
  }
  // Huge and not-a-number ranges do not swallow the view.
  const double inf = std::numeric_limits<double>::infinity();
  UvRect view = UvViewRect(empty, {0, 0, 1e300, 1});
  EXPECT_LE(view.max_u - view.min_u, kMaxUvTiles);
  view = UvViewRect(empty, {0, 0, inf, std::nan("")});
  EXPECT_EQ(view.min_u, -1);
  EXPECT_EQ(view.max_u, 2);
}

}  // namespace
}  // namespace vantexer
