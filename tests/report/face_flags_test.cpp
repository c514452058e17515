/*
 * Checks the geometry measures behind face flags from the bottom up: area in space, the degenerate
 * test, signed uv area, stretch, and finally the classification that yields the flags. Each test
 * but the last is a table of named rows with answers worked out by hand, run through one loop. The
 * tables share a unit square and its Front uv, whose signed area is -1, so a negative uv area
 * means unmirrored throughout. A new row needs its expected value derived independently of the
 * functions under test.
 */
#include "report/face_flags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vantexer {
namespace {

// Turns a flag set into words so that a failed comparison reads as names instead of a number.
// Names are joined in the fixed order of the calls below, so kFaceMirrored | kFaceStretched gives
// "mirrored+stretched" whichever way the bits were combined.
std::string FlagText(FaceFlags flags) {
  // Zero needs its own word: a nonzero value with none of the five bits gives an empty text, which
  // then still differs from "fine".
  if (flags == 0) return "fine";
  std::string text;
  const auto add = [&](FaceFlags bit, const char* name) {
    if ((flags & bit) == 0) return;
    if (!text.empty()) text += '+';
    text += name;
  };
  add(kFaceDegenerate, "degenerate");
  add(kFaceNoUV, "no_uv");
  add(kFaceZeroArea, "zero_area");
  add(kFaceMirrored, "mirrored");
  add(kFaceStretched, "stretched");
  return text;
}

// The unit square in the plane z = 0, counter-clockwise seen from +z (a front face).
const std::vector<Vec3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// The square's uv as a Front projection gives it: u with x, v falling as y rises.
const std::vector<UV> kFrontUV = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

// The area in space is unsigned, so the clockwise square also expects 1. The tilted square has
// edges 2 and sqrt(1 + 1) = sqrt 2, giving 2 * sqrt 2. Fewer than three distinct points give 0.
TEST(NewellAreaTest, AreasWorkedByHand) {
  const double big = 1e6;
  struct Row {
    const char* name;
    std::vector<Vec3> polygon;
    double area;
  } rows[] = {
      {"unit square", kSquare, 1},
      {"clockwise square", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 1},
      {"right triangle 3 4 in the yz plane", {{0, 0, 0}, {0, 3, 0}, {0, 0, 4}}, 6},
      {"square tilted 45 degrees about x",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1}},
       2 * std::sqrt(2.0)},
      {"L-shaped hexagon (concave)",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
       3},
      {"square far from the origin",
       {{big, big, big}, {big + 1, big, big}, {big + 1, big + 1, big}, {big, big + 1, big}},
       1},
      {"line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 0},
      {"one point twice", {{5, 5, 5}, {5, 5, 5}}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The 1 added to the area keeps an absolute tolerance of 1e-9 for rows that expect 0.
    EXPECT_NEAR(NewellArea(row.polygon), row.area, 1e-9 * (1 + row.area));
  }
}

// A face is degenerate when its area is at most 1e-12 times its longest edge squared. The tiny
// triangle passes: its area is 5e-19, its longest edge squared 2e-18, so the limit is 2e-30.
// Coordinates that are not finite, or whose squares overflow a double, must count as degenerate
// too.
TEST(DegenerateTest, AreaAgainstLongestEdge) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    std::vector<Vec3> polygon;
    bool degenerate;
  } rows[] = {
      {"unit square", kSquare, false},
      {"sliver 1e-5 high on an edge of 1: area 5e-6 > 1e-12",
       {{0, 0, 0}, {1, 0, 0}, {0, 1e-5, 0}},
       false},
      {"sliver 1e-13 high: area 5e-14 <= 1e-12", {{0, 0, 0}, {1, 0, 0}, {0, 1e-13, 0}}, true},
      {"tiny but well shaped (the limit is relative)",
       {{0, 0, 0}, {1e-9, 0, 0}, {0, 1e-9, 0}},
       false},
      {"collinear quad", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true},
      {"all one point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, true},
      {"a NaN coordinate", {{0, 0, 0}, {1, 0, 0}, {0, nan, 0}}, true},
      {"an infinite coordinate", {{0, 0, 0}, {inf, 0, 0}, {0, 1, 0}}, true},
      {"overflowing size", {{-1e300, 0, 0}, {1e300, 0, 0}, {0, 1e300, 0}}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsDegenerateFace(row.polygon), row.degenerate);
  }
}

TEST(ShoelaceAreaTest, SignFollowsTheWinding) {
  struct Row {
    const char* name;
    std::vector<UV> polygon;
    // Signed: positive for counter-clockwise in (u, v). For the triangle the only nonzero cross
    // term is 0 * 0 - 3 * 2 = -6, and half of it is -3.
    double area;
  } rows[] = {
      {"counter-clockwise in (u, v)", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"the Front projection of a front face", kFrontUV, -1},
      {"triangle", {{0, 0}, {0, 2}, {3, 0}}, -3},
      {"far from 0 (u up to 12)", {{12, 12}, {12.5, 12}, {12.5, 12.5}}, 0.125},
      {"a line", {{0, 0}, {1, 1}, {2, 2}}, 0},
      {"empty", {}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_DOUBLE_EQ(ShoelaceArea(row.polygon), row.area);
  }
}

TEST(FaceStretchTest, RatioOfTheSingularValues) {
  // Scales the Front uv about the uv origin. A negative factor mirrors the face, which must leave
  // the stretch unchanged because singular values carry no sign.
  const auto scaled = [](double su, double sv) {
    std::vector<UV> uv;
    for (const auto& t : kFrontUV) uv.push_back({t.u * su, t.v * sv});
    return uv;
  };
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    std::vector<Vec3> positions;
    std::vector<UV> uvs;
    double stretch;
  } rows[] = {
      {"same shape", kSquare, kFrontUV, 1},
      {"uniformly scaled", kSquare, scaled(7, 7), 1},
      {"u twice v", kSquare, scaled(2, 1), 2},
      {"v three times u", kSquare, scaled(1, 3), 3},
      {"mirrored only", kSquare, scaled(-1, 1), 1},
      // Shear (u += v): J = [1 1; 0 1], singular values (sqrt 5 +- 1) / 2, ratio (3 + sqrt 5) / 2.
      {"sheared", kSquare, {{1, 1}, {2, 1}, {1, 0}, {0, 0}}, (3 + std::sqrt(5.0)) / 2},
      // The second fan triangle (0, 2, 3) keeps its shape; the first is sheared as above.
      {"worst triangle counts",
       kSquare,
       {{0, 1}, {0.5, 1}, {1, 0}, {0, 0}},
       (3 + std::sqrt(5.0)) / 2},
      {"a triangle collapsed in uv", kSquare, {{0, 1}, {1, 1}, {2, 1}, {0, 0}}, inf},
      // The fan's first triangle is a sliver in space and left out; the second is the square's
      // half and keeps its shape.
      {"degenerate fan triangle skipped",
       {{0, 0, 0}, {1, 0, 0}, {1, 1e-14, 0}, {0, 1, 0}},
       {{0, 1}, {5, 3}, {1, 1}, {0, 0}},
       1},
      {"every triangle degenerate", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 0}, {1, 0}, {0, 1}}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const double stretch = FaceStretch(row.positions, row.uvs);
    // The difference of two infinities is NaN, which no tolerance can bound, so infinite rows are
    // checked by kind.
    if (std::isinf(row.stretch)) {
      EXPECT_TRUE(std::isinf(stretch)) << stretch;
    } else {
      // The tolerance is relative, so the row expecting 0 has a tolerance of 0 and must match
      // exactly.
      EXPECT_NEAR(stretch, row.stretch, 1e-12 * row.stretch);
    }
  }
}

// Degenerate, no uv and zero area are tried in that order and each stands alone; only mirrored and
// stretched can combine. The nearly edge-on row shows this: its uv area is positive, which would
// otherwise mean mirrored as well.
TEST(ClassifyFaceTest, FlagsAndTheirOrder) {
  const std::vector<Vec3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const std::vector<Vec3> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Row {
    const char* name;
    std::vector<Vec3> positions;
    std::vector<UV> uvs;
    FaceFlags flags;
  } rows[] = {
      {"front projection of a front face", kSquare, kFrontUV, 0},
      {"uv wound the other way", kSquare, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, kFaceMirrored},
      {"exactly 2 to 1 is still fine", kSquare, {{0, 2}, {1, 2}, {1, 0}, {0, 0}}, 0},
      {"just over 2 to 1", kSquare, {{0, 2.000001}, {1, 2.000001}, {1, 0}, {0, 0}}, kFaceStretched},
      {"mirrored and stretched together",
       kSquare,
       {{0, 0}, {3, 0}, {3, 1}, {0, 1}},
       kFaceMirrored | kFaceStretched},
      {"edge-on: every uv on one line", kSquare, {{0, 0}, {1, 0}, {1, 0}, {0, 0}}, kFaceZeroArea},
      {"all uv one point",
       kSquare,
       {{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}},
       kFaceZeroArea},
      // |A_uv| = 5e-7 against 1e-6 * L^2 = 1e-6: zero-area, and nothing else although the map
      // squeezes it a million times.
      {"nearly edge-on", triangle, {{0, 0}, {1, 0}, {0, 1e-6}}, kFaceZeroArea},
      {"thin but above the limit", triangle, {{0, 0}, {1, 0}, {0, -1e-5}}, kFaceStretched},
      {"degenerate comes before no uv", line, {}, kFaceDegenerate},
      {"degenerate comes before zero area", line, {{0, 0}, {0, 0}, {0, 0}}, kFaceDegenerate},
      {"no uv", kSquare, {}, kFaceNoUV},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FlagText(ClassifyFace(row.positions, row.uvs)), FlagText(row.flags));
  }
}

// Comparisons with NaN are false, so an area check written as "at most the limit" would let such a
// face through as fine. One bad u among four good corners is enough to expect zero area, and no
// other flag with it.
TEST(ClassifyFaceTest, UnreadableUVIsNeverFine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double bad : {nan, inf, -inf}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ClassifyFace(kSquare, std::vector<UV>{{0, 1}, {1, 1}, {bad, 0}, {0, 0}}),
              kFaceZeroArea);
  }
}

}  // namespace
}  // namespace vantexer
