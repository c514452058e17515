#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "preview/cube_scene.h"

namespace vantexer {
namespace {

CubeVector Sub(CubeVector a, CubeVector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CubeVector Cross(CubeVector a, CubeVector b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

TEST(CubeGeometryTest, FacesPointOutwardWithPicturesTheRightWayRound) {
  // right and up: where the picture's right and upper edges point, seen from outside.
  const struct {
    CubeFace face;
    CubeVector normal, right, up;
  } kCases[] = {
      {CubeFace::kFront, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {CubeFace::kBack, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {CubeFace::kTop, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},     // upper edge toward the back
      {CubeFace::kBottom, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  // upper edge toward the front
      {CubeFace::kLeft, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {CubeFace::kRight, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
  };
  const CubeGeometry cube;
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.face));
    const FaceQuad& quad = cube.Face(c.face);
    EXPECT_EQ(quad.face, c.face);
    EXPECT_EQ(quad.normal, c.normal);
    for (const CubeVector& corner : quad.corners) {
      // Every corner is a corner of the unit cube, on the face's side.
      EXPECT_EQ(std::abs(corner.x), 0.5f);
      EXPECT_EQ(std::abs(corner.y), 0.5f);
      EXPECT_EQ(std::abs(corner.z), 0.5f);
      EXPECT_EQ(corner.x * c.normal.x + corner.y * c.normal.y + corner.z * c.normal.z, 0.5f);
    }
    // Corners run lower-left, lower-right, upper-right, upper-left of the picture.
    EXPECT_EQ(Sub(quad.corners[1], quad.corners[0]), c.right);
    EXPECT_EQ(Sub(quad.corners[2], quad.corners[1]), c.up);
    EXPECT_EQ(Sub(quad.corners[3], quad.corners[0]), c.up);
    // Counter-clockwise from outside, so culling the back faces keeps this one.
    EXPECT_EQ(Cross(Sub(quad.corners[1], quad.corners[0]), Sub(quad.corners[3], quad.corners[0])),
              c.normal);
    // The picture's top row (t = 0) lies along the upper edge, its left column (s = 0) along
    // the left edge.
    EXPECT_EQ(quad.tex[0], (std::array<float, 2>{0, 1}));
    EXPECT_EQ(quad.tex[1], (std::array<float, 2>{1, 1}));
    EXPECT_EQ(quad.tex[2], (std::array<float, 2>{1, 0}));
    EXPECT_EQ(quad.tex[3], (std::array<float, 2>{0, 0}));
  }
}

TEST(CubeGeometryTest, AxesReachAHundredWithDimmerNegativeHalves) {
  const CubeGeometry cube;
  const auto& axes = cube.AxisSegments();
  const CubeVector kEnds[] = {{100, 0, 0},  {-100, 0, 0}, {0, 100, 0},
                        {0, -100, 0}, {0, 0, 100},  {0, 0, -100}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(axes[i].to, kEnds[i]);
    const int axis = i / 2;  // X red, Y green, Z blue
    for (int channel = 0; channel < 3; ++channel) {
      const float expected = channel != axis ? 0.0f : (i % 2 == 0 ? 1.0f : 0.5f);
      EXPECT_EQ(axes[i].color[channel], expected);
    }
  }
  EXPECT_EQ(CubeGeometry::kAxisDashPattern, 0xCCCC);
}

TEST(PreviewViewVolumeTest, ShowsTheCubeAtAboutHalfTheWidthEitherWay) {
  // Extents seen at the cube's centre, 7 units from the camera.
  const struct {
    bool perspective;
    double half_width, half_height;
  } kCases[] = {
      {true, 1.01, 0.88},
      {false, 0.94, 0.83},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.perspective);
    const ViewVolume v = PreviewViewVolume(196, 172, c.perspective);
    EXPECT_EQ(v.perspective, c.perspective);
    // n = 50 * 2 * 96 / (25.4 * 196)
    EXPECT_NEAR(v.z_near, 1.92833, 1e-5);
    EXPECT_DOUBLE_EQ(v.z_far, v.z_near + 100);
    EXPECT_DOUBLE_EQ(v.left, -v.right);
    EXPECT_DOUBLE_EQ(v.bottom, -v.top);
    const double at_centre = c.perspective ? kCameraDistance / v.z_near : 1.0;
    EXPECT_NEAR(v.right * at_centre, c.half_width, 0.01);
    EXPECT_NEAR(v.top * at_centre, c.half_height, 0.01);
  }
  const ViewVolume perspective = PreviewViewVolume(196, 172, true);
  EXPECT_NEAR(2 * std::atan(perspective.right / perspective.z_near) * 180 / std::numbers::pi, 16.4,
              0.05);
}

TEST(PreviewViewVolumeTest, OddSizes) {
  const struct { int width, height; } kCases[] = {{172, 196}, {1, 1}, {0, 0}, {-5, 10}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    for (bool perspective : {true, false}) {
      const ViewVolume v = PreviewViewVolume(c.width, c.height, perspective);
      EXPECT_TRUE(std::isfinite(v.z_near) && v.z_near > 0);
      EXPECT_TRUE(std::isfinite(v.right) && v.right > 0);
      EXPECT_TRUE(std::isfinite(v.top) && v.top > 0);
    }
  }
  // The larger side decides the scale: a tall view spans what a wide one does, turned.
  const ViewVolume wide = PreviewViewVolume(196, 172, true);
  const ViewVolume tall = PreviewViewVolume(172, 196, true);
  EXPECT_DOUBLE_EQ(wide.right, tall.top);
  EXPECT_DOUBLE_EQ(wide.top, tall.right);
  EXPECT_DOUBLE_EQ(wide.z_near, tall.z_near);
}

}  // namespace
}  // namespace vantexer
