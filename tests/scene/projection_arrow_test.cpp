#include "scene/projection_arrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/mapping_method.h"
#include "mapping/line_list.h"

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
  const double reach = 1.3 * Length(box.max - box.min) / 2;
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

// A model 0.4 units high (the nutcracker's size): the arrow is sized from it, so it stays within
// a few model sizes of the model and its head is a visible part of it.
TEST(ProjectionArrow, SmallModelGetsASmallArrowWithAVisibleHead) {
  Box3 box;
  box.Include({-0.05, 0, -0.05});
  box.Include({0.05, 0.4, 0.05});
  const std::vector<Vec3> segments = ArrowSegments({0, 0, -1}, box);
  ASSERT_EQ(segments.size(), 10u);
  const double size = Length(box.max - box.min);
  for (const Vec3& p : segments) EXPECT_LE(Length(p - box.Centre()), size);
  EXPECT_GE(Length(segments[3] - segments[2]), 0.15 * size);
}

// The faces under "Rotate 1 0 0 -90" are drawn turned: the arrow of Front, which maps them square
// on, points along their normal as drawn, not along the raw +Z. Faces under two turns get two
// arrows.
TEST(ProjectionArrow, TurnedAsTheWorkedFacesAreDrawn) {
  const Model model = ReadModel(LineList::FromBytes(
      "modelbegin\nclumpbegin\nrotate 1 0 0 -90\n"
      "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nquad 1 2 3 4\n"
      "clumpbegin\nrotate 0 1 0 90\n"
      "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nquad 1 2 3 4\nclumpend\n"
      "clumpend\nmodelend\n"));
  ASSERT_EQ(model.faces.size(), 2u);
  const ArrowFrames first = WorkedFaceFrames(model, [](std::uint32_t f) { return f == 0; });
  ASSERT_EQ(first.turns.size(), 1u);
  const std::vector<Vec3> arrow = WorldArrowSegments({0, 0, -1}, first);
  ASSERT_EQ(arrow.size(), 10u);
  const Vec3 along = Normalized(arrow[1] - arrow[0]);
  // The quad as drawn: its world normal.
  std::vector<Vec3> corners;
  for (const std::uint32_t v : model.FaceVertices(model.faces[0])) {
    corners.push_back(model.World(model.vertices[v]));
  }
  const Vec3 normal = Normalized(NewellNormal(corners));
  EXPECT_NEAR(std::fabs(Dot(along, normal)), 1, 1e-9);
  EXPECT_NEAR(along.z, 0, 1e-9);

  const ArrowFrames both = WorkedFaceFrames(model, [](std::uint32_t) { return true; });
  EXPECT_EQ(both.distinct, 2u);
  EXPECT_EQ(WorldArrowSegments({0, 0, -1}, both).size(), 20u);
}

}  // namespace
}  // namespace vantexer
