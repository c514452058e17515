/*
 * Checks that the numbers a projection computes and the numbers the rewritten text holds are the
 * same to the last bit. Generated positions are printed as vertex lines and run through MapUV,
 * while the same positions go directly to ProjectPositions; the two results are compared as text
 * and as parsed numbers. Shorter tests take empty and single-point input, the rounding of
 * UVAsWritten, and when a scope counts as empty.
 */
#include "mapping/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "mapping/kvVantex.h"
#include "base/mapping_method.h"
#include "mapping/number_text.h"

namespace vantexer {
namespace {

// Positions with ugly decimals, so that rounding to six decimals matters.
std::vector<Point3> Positions(std::size_t count) {
  std::uint64_t seed = 99;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The shift leaves 24 bits, at most 16777215, so the coordinates run from -3000 to about
    // 10589.5. The fixed seed repeats the same points in each run.
    return static_cast<double>(seed >> 40) / 1234.5678 - 3000.0;
  };
  std::vector<Point3> points(count);
  for (auto& p : points) p = {next(), next(), next()};
  return points;
}

std::string VertexLine(const Point3& p) {
  char buffer[128];
  // Seventeen significant digits bring a double back unchanged when parsed, so MapUV starts from
  // the same positions as the direct call. The longest such number takes 24 characters, which
  // makes a line of at most 82 bytes with its end mark.
  std::snprintf(buffer, sizeof buffer, "vertex %.17g %.17g %.17g", p.x, p.y, p.z);
  return buffer;
}

// The two numbers after " uv " in a rewritten line.
UV WrittenUV(std::string_view line) {
  // Adding 4 steps over the word and its blanks. The second number runs to the end of the line, so
  // this works only on lines that end with the pair.
  const std::size_t at = line.find(" uv ");
  const std::string_view rest = line.substr(at + 4);
  const std::size_t space = rest.find(' ');
  return {ParseNumber(rest.substr(0, space)), ParseNumber(rest.substr(space + 1))};
}

MapParameters Case(int method, double min_u, double max_u, double min_v, double max_v,
                   bool invert_u, bool invert_v, bool swap_uv) {
  MapParameters p;
  const AxisAngleDeg r = MethodAxisAngle(method, {0.3, -2, 0.7, 33.3});
  p.AxisX = r.AxisX;
  p.AxisY = r.AxisY;
  p.AxisZ = r.AxisZ;
  p.AngleDeg = r.AngleDeg;
  p.MinU = min_u;
  p.MaxU = max_u;
  p.MinV = min_v;
  p.MaxV = max_v;
  p.InvertU = invert_u;
  p.InvertV = invert_v;
  p.SwapUV = swap_uv;
  return p;
}

// What is shown is what is written: the pure step gives, number for number, what MapUV writes.
TEST(ProjectPositions, GivesTheNumbersMapUVWrites) {
  const MapParameters kCases[] = {
      Case(0, 0, 1, 0, 1, false, false, false),
      Case(1, 0, 1, 0, 1, true, false, false),
      Case(2, -2.5, 7.125, 0.1, 0.3, false, true, false),
      Case(3, 0, 1, 0, 1, true, true, true),
      Case(4, 1, 0, 1, 0, false, false, true),
      Case(5, 0, 3, 0, 3, true, false, true),
      Case(kAxisAndAngleMethod, 0.001, 0.999, -4, 4, false, true, false),
      Case(kAxisAndAngleMethod, 5, 5, 0, 1, false, false, true),  // a single value for u
  };
  const std::vector<Point3> points = Positions(500);
  LineList in;
  for (const auto& p : points) in.Add(VertexLine(p));

  for (const MapParameters& params : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "axis " << params.AxisX << " " << params.AxisY << " " << params.AxisZ
                 << " angle " << params.AngleDeg << " swap " << params.SwapUV << " invert "
                 << params.InvertU << params.InvertV);
    TkvVantexer mapper;
    LineList out;
    mapper.MapUV(in, out, params);

    std::vector<UV> uv(points.size());
    const ProjectionBounds bounds = ProjectPositions(params, points, uv);
    EXPECT_EQ(bounds.MinX, mapper.Summary().bounds.MinX);
    EXPECT_EQ(bounds.MaxY, mapper.Summary().bounds.MaxY);
    // The loop needs both forms: uv keeps the full values for FormatUV, and the copy is rounded in
    // place to compare with what is parsed back.
    std::vector<UV> written = uv;
    KeepAsWritten(written);
    for (std::size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(out[i]);
      const std::string_view line = out[i];
      // The comparison runs to the end of the line, so it also shows that nothing follows the
      // pair.
      EXPECT_EQ(line.substr(line.find(" uv ")),
                " uv " + FormatUV(uv[i].u) + " " + FormatUV(uv[i].v));
      const UV read_back = WrittenUV(line);
      EXPECT_EQ(written[i].u, read_back.u);
      EXPECT_EQ(written[i].v, read_back.v);
    }
  }
}

TEST(ProjectPositions, NoPositionsNoBounds) {
  std::vector<UV> uv;
  EXPECT_FALSE(ProjectPositions(MapParameters{}, {}, uv).Valid);
  // One position: both extents are zero, so u and v start at their minimum.
  const Point3 one[] = {{4, 5, 6}};
  UV out[1];
  MapParameters p;
  p.MinU = 0.25;
  p.MinV = 0.5;
  EXPECT_TRUE(ProjectPositions(p, one, out).Valid);
  EXPECT_EQ(out[0].u, 0.25);
  EXPECT_EQ(out[0].v, 0.5);
}

TEST(UVAsWritten, ReadsBackTheSixDecimalText) {
  const struct {
    double value;
    double written;
  } kCases[] = {
      {0.0, 0.0},
      {-0.0000004, 0.0},  // never "-0.000000"
      {0.1234567, 0.123457},
      {-0.1234567, -0.123457},
      {2.0000004, 2.0},
      {1e15 + 0.3, 1e15 + 0.3},  // 1e15 + 0.25 as a double: six decimals hold it exactly
      {0.9999996, 1.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(UVAsWritten(c.value), c.written);
    // Ties the rounding to the text itself: a change in FormatUV that UVAsWritten does not follow
    // fails here.
    EXPECT_EQ(UVAsWritten(c.value), ParseNumber(FormatUV(c.value)));
  }
  // What no model script can hold is written as the nearest it can.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(UVAsWritten(-inf), -std::numeric_limits<double>::max());
  EXPECT_EQ(UVAsWritten(std::nan("")), 0.0);
}

TEST(MapScope, EmptyAndTheUntexturedName) {
  MapScope scope;
  EXPECT_TRUE(scope.empty());
  // A tag of 0 counts as set, so emptiness depends on the presence of a tag and not on its value.
  scope.clump_tag = 0;
  EXPECT_FALSE(scope.empty());
  EXPECT_EQ(ScopeTextureName("NULL"), "");
  EXPECT_EQ(ScopeTextureName("null"), "");
  EXPECT_EQ(ScopeTextureName("Bark"), "Bark");
  EXPECT_EQ(ScopeTextureName("nullx"), "nullx");
}

}  // namespace
}  // namespace vantexer
