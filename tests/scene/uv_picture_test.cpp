#include "scene/uv_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/mapping_method.h"
#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "model/model.h"
#include "scene/preview_mesh.h"
#include "scene/run_uv_layout.h"

namespace vantexer {
namespace {

// A layout from faces given as their corners' (u, v), one tint each.
UvLayout Layout(const std::vector<std::vector<float>>& faces, std::vector<FaceTint> tints) {
  UvLayout layout;
  layout.starts.push_back(0);
  for (const auto& face : faces) {
    layout.uv.insert(layout.uv.end(), face.begin(), face.end());
    layout.starts.push_back(static_cast<std::uint32_t>(layout.uv.size() / 2));
  }
  layout.tints = std::move(tints);
  return layout;
}

// The square [a, b] x [a, b] in uv, moved by (du, dv).
std::vector<float> Square(float a, float b, float du = 0, float dv = 0) {
  return {a + du, a + dv, b + du, a + dv, b + du, b + dv, a + du, b + dv};
}

constexpr Rgba kClear{};

TEST(UvPicture, FillsOutlinesAndWrapsIntoTheTile) {
  const Rgba mirrored = UvTintFill(FaceTint::kMirrored);
  ASSERT_EQ(mirrored.a, 115);  // 0.45 of 255
  const struct {
    const char* name;
    UvLayout layout;
    bool tints;
    int x, y;  // on a 16-pixel picture: a uv unit is 16 pixels
    Rgba expected;
  } rows[] = {
      {"inside a tinted face", Layout({Square(0.25f, 0.5f)}, {FaceTint::kMirrored}), true, 6, 6,
       mirrored},
      {"its outline, in its tint", Layout({Square(0.25f, 0.5f)}, {FaceTint::kMirrored}), true, 4, 6,
       UvTintOutline(FaceTint::kMirrored)},
      {"its outline with tints off", Layout({Square(0.25f, 0.5f)}, {FaceTint::kMirrored}), false, 4,
       6, kUvOutlineColor},
      {"a zero-area face shows as a line in its tint",
       Layout({{0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f}}, {FaceTint::kZeroArea}), true, 6, 6,
       UvTintOutline(FaceTint::kZeroArea)},
      {"outside it", Layout({Square(0.25f, 0.5f)}, {FaceTint::kMirrored}), true, 12, 12, kClear},
      {"tints off", Layout({Square(0.25f, 0.5f)}, {FaceTint::kMirrored}), false, 6, 6, kClear},
      {"an untinted face is not filled", Layout({Square(0.25f, 0.5f)}, {FaceTint::kNone}), true, 6,
       6, kClear},
      {"v grows downward", Layout({{0, 0, 0.5f, 0, 0, 0.25f}}, {FaceTint::kNone}), true, 0, 3,
       kUvOutlineColor},
      {"wrapped from the tile at (1, -1)",
       Layout({Square(0.25f, 0.5f, 1, -1)}, {FaceTint::kMirrored}), true, 6, 6, mirrored},
      {"a face over a tile's edge shows on both sides (left part)",
       Layout({Square(0.75f, 1.25f)}, {FaceTint::kMirrored}), true, 14, 14, mirrored},
      {"a face over a tile's edge shows on both sides (right part)",
       Layout({Square(0.75f, 1.25f)}, {FaceTint::kMirrored}), true, 1, 1, mirrored},
      {"the tile's far edge lands on the last pixel", Layout({Square(0, 1)}, {FaceTint::kNone}),
       true, 15, 8, kUvOutlineColor},
      {"a face with a corner not finite is left out",
       Layout({{0.25f, 0.25f, NAN, 0.5f, 0.5f, 0.5f, 0.25f, 0.5f}}, {FaceTint::kMirrored}), true, 4,
       6, kClear},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const UvPicture picture = DrawUvPicture(row.layout, 16, row.tints);
    ASSERT_EQ(picture.rgba.size(), 16u * 16u * 4u);
    EXPECT_EQ(picture.At(row.x, row.y), row.expected);
  }
}

TEST(UvPicture, OverlapsShowDarkerAndFarFacesStayCheap) {
  const UvLayout two = Layout({Square(0.25f, 0.75f), Square(0.5f, 0.9f)},
                              {FaceTint::kZeroArea, FaceTint::kZeroArea});
  const UvPicture picture = DrawUvPicture(two, 32);
  EXPECT_EQ(picture.At(10, 10).a, 115);
  EXPECT_GT(picture.At(20, 20).a, 115);  // both faces
  // A band over a billion tiles (crossing each row some 6e10 pixels out): drawn in a bounded
  // number of copies, and still drawn.
  const UvLayout wide =
      Layout({{0, 0.25f, 1e9f, 0.25f, 1e9f, 0.75f, 0, 0.75f}}, {FaceTint::kStretched});
  const Rgba band = DrawUvPicture(wide, 64).At(32, 32);
  const Rgba stretched = UvTintFill(FaceTint::kStretched);
  EXPECT_EQ((Rgba{band.r, band.g, band.b, 0}), (Rgba{stretched.r, stretched.g, stretched.b, 0}));
  EXPECT_GT(band.a, 115);  // its copies overlap
  // A sliver whose rows both start and end billions of pixels out: nothing of it near the tile.
  const UvLayout sliver = Layout({{0, 0, 1e9f, 0, 1e9f, 1}}, {FaceTint::kStretched});
  EXPECT_EQ(DrawUvPicture(sliver, 64).At(32, 32), kClear);
}

TEST(UvPicture, SvgHoldsTheSamePolygons) {
  const UvLayout layout =
      Layout({Square(0.25f, 0.5f), Square(0.75f, 1.25f)}, {FaceTint::kMirrored, FaceTint::kNone});
  const std::string svg = UvPictureSvg(layout, 16);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("width=\"16\" height=\"16\" viewBox=\"0 0 16 16\""), std::string::npos);
  // The tinted fill, the plain outlines (the second face in its four copies), the tinted ones.
  EXPECT_NE(svg.find("<g stroke=\"none\" fill-opacity=\"0.45\">\n"
                     "<polygon points=\"4,4 8,4 8,8 4,8\" fill=\"#d91ad9\"/>\n</g>\n"
                     "<g fill=\"none\" stroke=\"#14143c\" stroke-width=\"1\">\n"
                     "<polygon points=\"12,12 20,12 20,20 12,20\"/>\n"
                     "<polygon points=\"12,-4 20,-4 20,4 12,4\"/>\n"
                     "<polygon points=\"-4,12 4,12 4,20 -4,20\"/>\n"
                     "<polygon points=\"-4,-4 4,-4 4,4 -4,4\"/>\n</g>\n"
                     "<g fill=\"none\" stroke-width=\"1\">\n"
                     "<polygon points=\"4,4 8,4 8,8 4,8\" stroke=\"#911191\"/>\n</g>\n</svg>\n"),
            std::string::npos)
      << svg;
  const std::string plain = UvPictureSvg(layout, 16, false);
  EXPECT_EQ(plain.find("fill-opacity"), std::string::npos);
  EXPECT_NE(plain.find("stroke-width=\"1\">\n<polygon points=\"4,4 8,4 8,8 4,8\"/>"),
            std::string::npos);
}

// Two quads: one facing up (+y), one facing front (+z); the second has no uv of its own.
constexpr const char* kTwoQuads =
    "modelbegin\nclumpbegin\n"
    "vertex 0 0 0 uv 0.1 0.2\nvertex 2 0 0 uv 0.3 0.2\nvertex 2 0 -1 uv 0.3 0.4\n"
    "vertex 0 0 -1 uv 0.1 0.4\n"
    "vertex 0 0 0\nvertex 2 0 0\nvertex 2 1 0\nvertex 0 1 0\n"
    "quad 1 2 3 4\nquad 5 6 7 8\nclumpend\nmodelend\n";

MapParameters Top() {
  MapParameters p;
  const AxisAngleDeg r = MethodRow(2).rotation;
  p.AxisX = r.AxisX;
  p.AxisY = r.AxisY;
  p.AxisZ = r.AxisZ;
  p.AngleDeg = r.AngleDeg;
  return p;
}

TEST(RunUvLayout, TheUvTheRunWritesOrTheFileHolds) {
  const LineList lines = LineList::FromBytes(kTwoQuads);
  const Model model = ReadModel(lines);
  const MapParameters top = Top();

  // The oracle: what MapUV writes, read back.
  TkvVantexer mapper;
  LineList out;
  mapper.MapUV(lines, out, top, {});
  const VertexUv written = CurrentUv(ReadModel(out));
  const UvLayout fresh = RunUvLayout(lines, model, top, UvSource::kNew);
  ASSERT_EQ(fresh.FaceCount(), 2u);
  for (std::uint32_t c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    const std::uint32_t vertex = model.face_vertices[c];
    EXPECT_EQ(fresh.uv[2 * c], written.uv[2 * vertex]);
    EXPECT_EQ(fresh.uv[2 * c + 1], written.uv[2 * vertex + 1]);
  }
  // Seen from the top, the front quad is edge-on.
  EXPECT_EQ(fresh.tints[0], FaceTint::kNone);
  EXPECT_EQ(fresh.tints[1], FaceTint::kZeroArea);

  const UvLayout current = RunUvLayout(lines, model, top, UvSource::kCurrent);
  ASSERT_EQ(current.FaceCount(), 1u);  // the front quad has no uv
  EXPECT_EQ(current.uv, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.2f, 0.3f, 0.4f, 0.1f, 0.4f}));
  EXPECT_FLOAT_EQ(static_cast<float>(current.extent.max_v), 0.4f);

  MapParameters erase = top;
  erase.DeleteUV = true;
  EXPECT_EQ(RunUvLayout(lines, model, erase, UvSource::kNew).FaceCount(), 0u);
}

}  // namespace
}  // namespace vantexer
