#include "scene/triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vantexer {
namespace {

// A plus-shaped 12-gon in the plane y = 0: a unit square with a 0.1 square cut from each
// corner, so four of its corners are reflex. Area 1 - 4 * 0.01 = 0.96. A fan from any corner
// leaves the shape, which is how a street crossing's pavement once came out wrong.
std::vector<Vec3> PlusPolygon() {
  const double xz[12][2] = {{-.4, -.5}, {-.4, -.4}, {-.5, -.4}, {-.5, .4}, {-.4, .4}, {-.4, .5},
                            {.4, .5},   {.4, .4},   {.5, .4},   {.5, -.4}, {.4, -.4}, {.4, -.5}};
  std::vector<Vec3> corners;
  for (const auto& c : xz) corners.push_back({c[0], 0, c[1]});
  return corners;
}

// Projects onto the plane with normal `n` (one of the axes) as 2D points.
struct P2 {
  double x, y;
};

double Turn(P2 a, P2 b, P2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool InPolygon(P2 p, const std::vector<P2>& poly) {
  bool inside = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
      inside = !inside;
    }
  }
  return inside;
}

bool InTriangle(P2 p, P2 a, P2 b, P2 c) {
  const double s = Turn(a, b, c) > 0 ? 1 : -1;
  return s * Turn(a, b, p) > 0 && s * Turn(b, c, p) > 0 && s * Turn(c, a, p) > 0;
}

// Every point of a fine grid (offset so that no point falls on an edge) inside the polygon lies
// in exactly one triangle, and every point outside in none; the triangles turn the polygon's way
// and their areas add up to `area`.
void ExpectExactCover(const std::vector<Vec3>& corners, const std::vector<Triangle3>& triangles,
                      double area, P2 (*flatten)(const Vec3&)) {
  std::vector<P2> poly;
  for (const Vec3& c : corners) poly.push_back(flatten(c));
  double poly_turn = 0;
  for (std::size_t i = 1; i + 1 < poly.size(); ++i) poly_turn += Turn(poly[0], poly[i], poly[i + 1]);

  double sum = 0;
  for (const Triangle3& t : triangles) {
    const double turn = Turn(poly[t[0]], poly[t[1]], poly[t[2]]);
    EXPECT_GT(turn * poly_turn, 0) << "triangle " << t[0] << " " << t[1] << " " << t[2];
    sum += std::fabs(turn) / 2;
  }
  EXPECT_NEAR(sum, area, 1e-12);

  double min_x = poly[0].x, max_x = poly[0].x, min_y = poly[0].y, max_y = poly[0].y;
  for (const P2& p : poly) {
    min_x = std::fmin(min_x, p.x), max_x = std::fmax(max_x, p.x);
    min_y = std::fmin(min_y, p.y), max_y = std::fmax(max_y, p.y);
  }
  constexpr int kSteps = 97;
  for (int i = 0; i < kSteps; ++i) {
    for (int j = 0; j < kSteps; ++j) {
      const P2 p{min_x + (max_x - min_x) * (i + 0.5123) / kSteps,
                 min_y + (max_y - min_y) * (j + 0.4871) / kSteps};
      int covering = 0;
      for (const Triangle3& t : triangles) covering += InTriangle(p, poly[t[0]], poly[t[1]], poly[t[2]]);
      ASSERT_EQ(covering, InPolygon(p, poly) ? 1 : 0) << "at " << p.x << ", " << p.y;
    }
  }
}

P2 DropY(const Vec3& v) { return {v.x, v.z}; }
P2 DropZ(const Vec3& v) { return {v.x, v.y}; }

TEST(TriangulatePolygon, ConcavePlusCoveredExactlyFromEitherSide) {
  std::vector<Vec3> corners = PlusPolygon();
  for (int reversed = 0; reversed < 2; ++reversed) {
    SCOPED_TRACE(reversed ? "reversed" : "as written");
    const std::vector<Triangle3> triangles = TriangulatePolygon(corners);
    EXPECT_LE(triangles.size(), 10u);  // fewer when clipping leaves a straight corner
    ExpectExactCover(corners, triangles, 0.96, DropY);
    // The Newell normal is twice the area long and points to the side the corners circle.
    EXPECT_NEAR(std::fabs(NewellNormal(corners).y), 1.92, 1e-12);
    std::reverse(corners.begin(), corners.end());
  }
}

TEST(TriangulatePolygon, EveryStartingCornerGivesAnExactCover) {
  std::vector<Vec3> corners = PlusPolygon();
  for (std::size_t shift = 0; shift < corners.size(); ++shift) {
    SCOPED_TRACE("starting at corner " + std::to_string(shift));
    std::rotate(corners.begin(), corners.begin() + 1, corners.end());
    ExpectExactCover(corners, TriangulatePolygon(corners), 0.96, DropY);
  }
}

TEST(TriangulatePolygon, TiltedAndFarFromTheOriginStaysExact) {
  // An L-shaped hexagon in a tilted plane near (1000, 2000, 3000): only the plane of the Newell
  // normal shows its shape; dropping a coordinate would squeeze it.
  const double xy[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  std::vector<Vec3> tilted, flat;
  for (const auto& c : xy) {
    flat.push_back({c[0], c[1], 0});
    tilted.push_back({1000 + c[0], 2000 + c[1] * 0.6, 3000 + c[1] * 0.8});
  }
  const std::vector<Triangle3> triangles = TriangulatePolygon(tilted);
  ASSERT_LE(triangles.size(), 4u);
  // The same indices cover the flat original exactly.
  ExpectExactCover(flat, triangles, 3, DropZ);
}

TEST(TriangulatePolygon, StraightCornersAndDegenerateShapes) {
  // A square with a corner in the middle of one edge: two triangles, the straight corner dropped.
  const std::vector<Vec3> square{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  const std::vector<Triangle3> triangles = TriangulatePolygon(square);
  EXPECT_EQ(triangles.size(), 3u);
  ExpectExactCover(square, triangles, 4, DropZ);

  // Corners on one line: no area, a fan of the same count.
  const std::vector<Vec3> line{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  EXPECT_EQ(TriangulatePolygon(line).size(), 2u);
  EXPECT_TRUE(TriangulatePolygon(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}}).empty());
  EXPECT_EQ(TriangulatePolygon(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).size(), 1u);
}

TEST(TriangulatePolygon, SelfCrossingPolygonStillEnds) {
  // A bow tie: no inside, but the call gives triangles over its corners and returns.
  const std::vector<Vec3> bow{{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, {-1, 1, 0}};
  const std::vector<Triangle3> triangles = TriangulatePolygon(bow);
  EXPECT_LE(triangles.size(), 3u);
  for (const Triangle3& t : triangles) {
    for (std::uint32_t i : t) EXPECT_LT(i, bow.size());
  }
}

}  // namespace
}  // namespace vantexer
