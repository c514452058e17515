#include "scene/projection_arrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/mapping_method.h"

namespace vantexer {
namespace {

TEST(ProjectionArrow, EachFixedMethodLooksAtItsFace) {
  // From the side the method's face looks to, into the model: Left from -X, Right from +X.
  const Vec3 expected[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
  for (int m = 0; m < 6; ++m) {
    SCOPED_TRACE(std::string(MethodRow(m).shown_caption));
    const AxisAngleDeg r = MethodRow(m).rotation;
    const Vec3 d = ProjectionDirection(r.AxisX, r.AxisY, r.AxisZ, r.AngleDeg);
    EXPECT_NEAR(d.x, expected[m].x, 1e-12);
    EXPECT_NEAR(d.y, expected[m].y, 1e-12);
    EXPECT_NEAR(d.z, expected[m].z, 1e-12);
  }
}

TEST(ProjectionArrow, ShaftThroughTheMiddleWithAHeadAtTheFarEnd) {
  Box3 box;
  box.Include({-1, 0, -1});
  box.Include({3, 2, 1});
  const std::vector<Vec3> segments = ArrowSegments({0, 0, -2}, box);
  ASSERT_EQ(segments.size(), 10u);
  const double reach = 1.6 * Length(box.max - box.min) / 2;
  EXPECT_NEAR(segments[0].z, reach, 1e-12);   // the tail in front
  EXPECT_NEAR(segments[1].z, -reach, 1e-12);  // the tip behind
  EXPECT_EQ(segments[0].x, 1);
  EXPECT_EQ(segments[0].y, 1);
  for (std::size_t i = 2; i < segments.size(); i += 2) {
    EXPECT_EQ(segments[i], segments[1]);
    EXPECT_GT(segments[i + 1].z, segments[1].z);  // the head's lines point back
  }
  EXPECT_TRUE(ArrowSegments({0, 0, 1}, Box3{}).empty());
  EXPECT_TRUE(ArrowSegments({0, 0, 0}, box).empty());
}

}  // namespace
}  // namespace vantexer
