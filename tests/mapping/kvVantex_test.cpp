/*
 * Exercises the mapper from its matrix up to whole scripts. The first tests call Reset,
 * SetRotation and TransformPoint directly; the later ones feed lines to MapUV and compare the
 * written lines, the reported messages and the summary. Most script tests go through Map, which
 * takes a new mapper for each run, so no run depends on an earlier one. A mapping run first needs
 * the bounds of all the lines it works on, so one line's expected u and v depend on the other
 * lines of its script.
 */
#include "mapping/kvVantex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/mapping_method.h"
#include "mapping/model_file.h"

namespace vantexer {
namespace {

using Lines = std::vector<std::string>;

// What one run leaves behind. Each message is paired with the index of its line, counted from 0.
struct MapRun {
  Lines out;
  std::vector<std::pair<std::string, std::size_t>> messages;
  MapSummary summary;
};

// Adds the lines one by one instead of parsing joined text, so a line may hold CR, LF or NUL bytes
// and still be one line.
LineList ToList(const Lines& lines) {
  LineList list;
  for (const auto& line : lines) list.Add(line);
  return list;
}

// Runs MapUV in its form with separate arguments, which the tests of the parameter form are
// compared with. The handler only collects, so a run with unreadable lines goes on to its end.
MapRun Map(const Lines& in, const MapParameters& p) {
  TkvVantexer mapper;
  // Starts with a line in it on purpose: a MapUV that appended instead of starting afresh would
  // give one line too many in every comparison.
  LineList out{"left over from an earlier run"};
  MapRun run;
  mapper.MapUV(ToList(in), out, p.MinU, p.MaxU, p.MinV, p.MaxV, p.AxisX, p.AxisY, p.AxisZ,
               p.AngleDeg, p.InvertU, p.InvertV, p.SwapUV, p.DeleteUV, p.AcceptPoint, p.SectionName,
               [&](const std::string& message, std::size_t line) {
                 run.messages.emplace_back(message, line);
               });
  run.out = out.ToVector();
  run.summary = mapper.Summary();
  return run;
}

// Default parameters turned to one of the fixed methods, 0 to 5. Those ignore the typed axis and
// angle, which is why an empty value is enough here; method 6 would hand the empty value back.
MapParameters WithMethod(int method) {
  MapParameters p;
  const AxisAngleDeg r = MethodAxisAngle(method, {});
  p.AxisX = r.AxisX;
  p.AxisY = r.AxisY;
  p.AxisZ = r.AxisZ;
  p.AngleDeg = r.AngleDeg;
  return p;
}

// The u and v written into a rewritten line.
std::pair<double, double> UVOf(const std::string& line) {
  // The search includes the blanks on both sides, so u starts 4 characters on. In "vertex 7 8 9 uv
  // 0.250000 0.750000" the match is at 12, u starts at 16, the blank after it is at 24 and v
  // starts at 25.
  const std::size_t at = line.find(" uv ");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no uv in " << line;
    // The failure is already recorded. NaN is near no number, so the caller's comparisons fail too
    // instead of passing by chance.
    return {NAN, NAN};
  }
  const std::size_t space = line.find(' ', at + 4);
  // Is npos when v closes the line, and the rest of the line is then taken. Otherwise a prelight
  // part or comment follows and must be cut off.
  const std::size_t end = line.find(' ', space + 1);
  return {ParseNumber(line.substr(at + 4, space - at - 4)),
          ParseNumber(line.substr(space + 1, end == std::string::npos ? end : end - space - 1))};
}

// Expects every input line to be a usable vertex line, since each one must carry a uv pair, and
// needs one entry in u and in v for each line.
void ExpectUV(const Lines& in, const MapParameters& p, const std::vector<double>& u,
              const std::vector<double>& v) {
  const MapRun run = Map(in, p);
  // Must stop the function on a mismatch, because the loop indexes run.out by the positions of the
  // input.
  ASSERT_EQ(run.out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    SCOPED_TRACE(in[i]);
    const auto [got_u, got_v] = UVOf(run.out[i]);
    // The pair is written with six decimals, so rounding alone may move a value by up to
    // 0.0000005; the tolerance lies just above that.
    EXPECT_NEAR(got_u, u[i], 1e-6);
    EXPECT_NEAR(got_v, v[i], 1e-6);
  }
}

// Compares with a small tolerance because the sine and cosine of angles such as 90 degrees are not
// exact in double arithmetic.
void ExpectPoint(const Point3& got, const Point3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
  EXPECT_NEAR(got.z, want.z, 1e-12);
}

TEST(TkvVantexer, ResetGivesTheIdentity) {
  TkvVantexer mapper;
  // Moves the matrix, axis and angle away from their reset values first, so that a Reset that left
  // one of them alone would show.
  mapper.SetRotation(1, 2, 3, 40);
  mapper.Reset();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(mapper.Matrix[r][c], r == c ? 1.0 : 0.0);
  }
  EXPECT_EQ(mapper.Axis[0], 1);
  EXPECT_EQ(mapper.Axis[1], 0);
  EXPECT_EQ(mapper.Axis[2], 0);
  EXPECT_EQ(mapper.Angle, 0);
}

TEST(TkvVantexer, SetRotationKeepsTheAxisAndNegatesTheAngle) {
  TkvVantexer mapper;
  mapper.SetRotation(0, 0, 2, 90);
  EXPECT_EQ(mapper.Axis[2], 2);  // not normalised
  // The stored angle is in radians with its sign turned: 90 degrees become -pi/2. The sign belongs
  // to the way the matrix is built; the turn a point sees is still right-handed, as the next test
  // checks.
  EXPECT_DOUBLE_EQ(mapper.Angle, -M_PI / 2);
  // A rotation leaves the fourth row and column as in the identity, so it adds no shift to a
  // point.
  EXPECT_EQ(mapper.Matrix[3][3], 1);
  EXPECT_EQ(mapper.Matrix[0][3], 0);
  EXPECT_EQ(mapper.Matrix[3][0], 0);
}

// The cases with x, y and z changing places would catch a transposed matrix, which turns the other
// way. The axis (1,1,1) and the axis of length 2 show that the length is taken out when the matrix
// is built, although Axis keeps the values as given. Lengths up to and including 1e-10 count as no
// axis, and x is used.
TEST(TkvVantexer, TurnsRightHandedAboutTheAxis) {
  const struct {
    const char* name;
    double ax, ay, az, deg;
    Point3 in, out;
  } kCases[] = {
      {"90 about z takes x to y", 0, 0, 1, 90, {1, 0, 0}, {0, 1, 0}},
      {"90 about z takes y to -x", 0, 0, 1, 90, {0, 1, 0}, {-1, 0, 0}},
      {"axis length does not matter", 0, 0, 2, 90, {1, 0, 0}, {0, 1, 0}},
      {"120 about (1,1,1) takes x to y", 1, 1, 1, 120, {1, 0, 0}, {0, 1, 0}},
      {"120 about (1,1,1) takes y to z", 1, 1, 1, 120, {0, 1, 0}, {0, 0, 1}},
      {"120 about (1,1,1) takes z to x", 1, 1, 1, 120, {0, 0, 1}, {1, 0, 0}},
      {"zero axis stands for x", 0, 0, 0, 90, {0, 1, 0}, {0, 0, 1}},
      {"axis at the threshold stands for x", 0, 1e-10, 0, 90, {0, 1, 0}, {0, 0, 1}},
      {"tiny axis stands for x", 0, 0, 1e-11, 90, {0, 1, 0}, {0, 0, 1}},
      {"360 is a full turn", 0.3, -0.5, 0.8, 360, {1, 2, 3}, {1, 2, 3}},
      {"0 leaves the point", 0, 1, 0, 0, {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TkvVantexer mapper;
    mapper.Reset();
    mapper.SetRotation(c.ax, c.ay, c.az, c.deg);
    ExpectPoint(mapper.TransformPoint(c.in), c.out);
  }
}

TEST(MappingMethods, TableGivesTheRotatedPlane) {
  // (1, 2, 3) seen by each fixed method: the rotated x' and y' of the table.
  const struct {
    // The three coordinates differ in size, so each expected value names one source axis and its
    // sign. For Top, x' = 1 is x and y' = -3 is -z.
    int method;
    const char* caption;
    double x, y;
  } kCases[] = {
      {0, "Front", 1, 2},  {1, "bacK", -1, 2}, {2, "Top", 1, -3},
      {3, "Bottom", 1, 3}, {4, "Left", 3, 2},  {5, "Right", -3, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    const MappingMethod& method = MethodRow(c.method);
    EXPECT_EQ(method.caption, c.caption);
    EXPECT_TRUE(method.fixed);
    TkvVantexer mapper;
    mapper.Reset();
    // The nines stand for an axis and angle typed by the user; a fixed method must return its own
    // row and ignore them.
    const AxisAngleDeg r = MethodAxisAngle(c.method, {9, 9, 9, 9});
    mapper.SetRotation(r.AxisX, r.AxisY, r.AxisZ, r.AngleDeg);
    const Point3 p = mapper.TransformPoint({1, 2, 3});
    EXPECT_NEAR(p.x, c.x, 1e-12);
    EXPECT_NEAR(p.y, c.y, 1e-12);
  }
  EXPECT_EQ(kMappingMethods[6].caption, "Axis && Angle");
  EXPECT_EQ(kMappingMethods[6].shown_caption, "Axis & Angle");
  EXPECT_FALSE(kMappingMethods[6].fixed);
  // A zero axis is passed on unchanged here. Only SetRotation replaces it by x, so the two steps
  // must not both be relied on to correct it.
  const AxisAngleDeg typed{0, 0, 0, 33};
  EXPECT_EQ(MethodAxisAngle(6, typed).AngleDeg, 33);  // as typed, zero axis included
  EXPECT_EQ(MethodAxisAngle(6, typed).AxisY, 0);
  // Numbers just outside the table on either side give axis y and angle 0, which is no rotation,
  // and the typed 33 degrees are not used.
  for (const int none : {-1, 7}) {
    const AxisAngleDeg r = MethodAxisAngle(none, typed);
    EXPECT_EQ(r.AxisY, 1);
    EXPECT_EQ(r.AngleDeg, 0);
  }
}

// Across the four corners x runs 0 2 2 0, y runs 0 0 4 4 and z runs 0 1 0 1. The three patterns
// differ, so a projection along the wrong axis cannot give the expected values.
const Lines kSquareCorners = {"vertex 0 0 0", "vertex 2 0 1", "vertex 2 4 0", "vertex 0 4 1"};

// Each case is worked from the bounds of the rotated points: u rises with x' from MinU to MaxU,
// while v falls with y' from MaxV to MinV. With the ranges -2..6 and 10..12, the corner (2, 4) has
// the largest x' and y' and gets u = 6 and v = 10.
TEST(Projection, FillsTheRanges) {
  struct Case {
    const char* name;
    Lines in;
    MapParameters p;
    std::vector<double> u, v;
  };
  MapParameters inverted;
  inverted.InvertU = inverted.InvertV = true;
  MapParameters reversed;
  // A minimum above the maximum is allowed and is not sorted: u then runs down from 1 to 0 as x
  // grows.
  reversed.MinU = 1;
  reversed.MaxU = 0;
  MapParameters ranges;
  ranges.MinU = -2;
  ranges.MaxU = 6;
  ranges.MinV = 10;
  ranges.MaxV = 12;
  MapParameters swapped;
  swapped.SwapUV = true;
  // Swapping exchanges the coordinates, not the ranges. u still fills 5..7 but follows y, and v
  // still fills -1..0 but follows x: the corner (2, 4) gets u = 7 and v = -1.
  MapParameters swapped_ranges = swapped;
  swapped_ranges.MinU = 5;
  swapped_ranges.MaxU = 7;
  swapped_ranges.MinV = -1;
  swapped_ranges.MaxV = 0;
  MapParameters swapped_inverted = swapped;
  swapped_inverted.InvertU = swapped_inverted.InvertV = true;
  MapParameters turned;  // Axis & Angle: x' = -y, y' = x
  // The corner (2, 4, 0) turns to x' = -4 and y' = 2. That is the smallest x' and the largest y',
  // so both u and v are 0.
  turned.AxisX = 0;
  turned.AxisY = 0;
  turned.AxisZ = 1;
  turned.AngleDeg = 90;
  MapParameters full_turn = WithMethod(0);
  full_turn.AngleDeg = 360;
  // One vertex has no extent in x' or y', so there is nothing to divide by, and both values fall
  // to the minimum of their range. Different minimums for u and v show that neither takes the
  // other's.
  MapParameters single_range;
  single_range.MinU = 0.25;
  single_range.MinV = 0.75;
  const Case kCases[] = {
      {"front", kSquareCorners, WithMethod(0), {0, 1, 1, 0}, {1, 1, 0, 0}},
      {"front inverted", kSquareCorners, inverted, {1, 0, 0, 1}, {0, 0, 1, 1}},
      {"back: u grows as x falls", kSquareCorners, WithMethod(1), {1, 0, 0, 1}, {1, 1, 0, 0}},
      {"top: v grows with z", {"vertex 0 5 0", "vertex 1 5 2"}, WithMethod(2), {0, 1}, {0, 1}},
      {"bottom: v falls with z", {"vertex 0 5 0", "vertex 1 5 2"}, WithMethod(3), {0, 1}, {1, 0}},
      {"left: u grows with z", kSquareCorners, WithMethod(4), {0, 1, 0, 1}, {1, 1, 0, 0}},
      {"right: u falls with z", kSquareCorners, WithMethod(5), {1, 0, 1, 0}, {1, 1, 0, 0}},
      {"reversed u range", kSquareCorners, reversed, {1, 0, 0, 1}, {1, 1, 0, 0}},
      {"other ranges", kSquareCorners, ranges, {-2, 6, 6, -2}, {12, 12, 10, 10}},
      {"swap: u from y, v falls with x", kSquareCorners, swapped, {0, 0, 1, 1}, {1, 0, 0, 1}},
      {"swap keeps each range", kSquareCorners, swapped_ranges, {5, 5, 7, 7}, {0, -1, -1, 0}},
      {"swap inverted", kSquareCorners, swapped_inverted, {1, 1, 0, 0}, {0, 1, 1, 0}},
      {"axis and angle", kSquareCorners, turned, {1, 1, 0, 0}, {1, 0, 0, 1}},
      {"360 degrees as 0", kSquareCorners, full_turn, {0, 1, 1, 0}, {1, 1, 0, 0}},
      {"a single vertex", {"vertex 7 8 9"}, single_range, {0.25}, {0.75}},
      {"one shared x: u = MinU even inverted",
       {"vertex 3 0 0", "vertex 3 1 0", "vertex 3 2 5"},
       inverted,
       {0, 0, 0},
       {0, 0.5, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectUV(c.in, c.p, c.u, c.v);
  }
}

// The square of the rewrite rules: indentation, case, old uv pairs, prelight, comments,
// stray tokens and a bad number.
const Lines kSquare = {
    "begin",
    "# a small square",
    "  vertex 0 0 0",
    "  Vertex  2.0  0.0 1.0 UV 0.3 0.3 Prelight 1 0.5 0.5 # corner",
    "\tVERTEX 2 4 0\tuv 1 1",
    "  vertex 0 4 1 extra # top",
    "  #point 1 2 3 uv 0 0 # pivot",
    "  vertex 1 two 3",
    "  face 1 2 3 4",
};

// The four readable vertices span x 0..2 and y 0..4, which gives each corner a 0 or a 1. The line
// with "two" is reported, copied unchanged and kept out of the bounds and of the vertex count.
TEST(MapUV, RewritesTheSquare) {
  const MapRun run = Map(kSquare, WithMethod(0));
  const Lines want = {
      "begin",
      "# a small square",
      "  vertex 0 0 0 uv 0.000000 1.000000",
      "  Vertex  2.0  0.0 1.0 uv 1.000000 1.000000 Prelight 1 0.5 0.5 # corner",
      // The tab after the third number goes with the old uv pair.
      "\tVERTEX 2 4 0 uv 1.000000 0.000000",
      "  vertex 0 4 1 uv 0.000000 0.000000 extra # top",
      "  #point 1 2 3 uv 0 0 # pivot",
      "  vertex 1 two 3",
      "  face 1 2 3 4",
  };
  EXPECT_EQ(run.out, want);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].first, "'two' is not a valid floating point value");
  EXPECT_EQ(run.messages[0].second, 7u);
  EXPECT_EQ(run.summary.vertex_lines, 4u);
  EXPECT_EQ(run.summary.point_lines, 0u);
  EXPECT_EQ(run.summary.unreadable_lines, 1u);
  EXPECT_EQ(run.summary.bounds.MinX, 0);
  EXPECT_EQ(run.summary.bounds.MaxX, 2);
  EXPECT_EQ(run.summary.bounds.MaxY, 4);
}

TEST(MapUV, AcceptedPointCountsForTheBounds) {
  MapParameters p;
  p.AcceptPoint = true;
  const MapRun run = Map(kSquare, p);
  // Within x 0..2 and y 0..4, the point (1, 2) gets u = 1/2 and v = 1 - 2/4.
  EXPECT_EQ(run.out[6], "  #point 1 2 3 uv 0.500000 0.500000 # pivot");
  EXPECT_EQ(run.summary.point_lines, 1u);
}

TEST(MapUV, DeleteModeDropsTheUV) {
  MapParameters p = WithMethod(0);
  p.DeleteUV = true;
  p.AcceptPoint = true;
  Lines in = kSquare;
  // Relies on the order of kSquare: the line with "two" has to stay at index 7.
  in.erase(in.begin() + 7);  // the bad number would end the run
  const MapRun run = Map(in, p);
  const Lines want = {
      "begin",
      "# a small square",
      "  vertex 0 0 0",
      "  Vertex  2.0  0.0 1.0 Prelight 1 0.5 0.5 # corner",
      "\tVERTEX 2 4 0",
      "  vertex 0 4 1 extra # top",
      "  #point 1 2 3 # pivot",
      "  face 1 2 3 4",
  };
  EXPECT_EQ(run.out, want);
  EXPECT_TRUE(run.messages.empty());
  // Deleting needs no projection, so the bounds stay unset even though the vertex lines are
  // counted.
  EXPECT_FALSE(run.summary.bounds.Valid);
  EXPECT_EQ(run.summary.vertex_lines, 4u);
}

// An unreadable number is handled differently here than in mapping, where the line is reported and
// the run goes on: in delete mode it throws and ends the run.
TEST(MapUV, DeleteModeRaisesTheConversionError) {
  MapParameters p;
  p.DeleteUV = true;
  TkvVantexer mapper;
  LineList out;
  try {
    // The zeros for the ranges have no effect, as delete mode writes no u or v.
    mapper.MapUV(LineList{"vertex 1 2 3", "face 1", "vertex 1 two 3", "vertex 4 5 6"}, out, 0, 0, 0,
                 0, 0, 1, 0, 0, false, false, false, true, false, "");
    FAIL() << "no error";
  } catch (const MapLineError& e) {
    EXPECT_STREQ(e.what(), "'two' is not a valid floating point value");
    EXPECT_EQ(e.line_index(), 2u);
  }
  // The output is incomplete after the exception, so a caller must not save it.
  EXPECT_LT(out.size(), 4u);  // partly written
}

// A script of one line has no extent, so each line that is mapped gets the pair 0 0, and the cases
// differ in their text alone. They show two ways of writing: a point line is put together anew
// from its cleaned fields, while a vertex line keeps more of its raw text, such as its comment
// bytes and the blanks closing its prelight part.
TEST(MapUV, SingleLines) {
  MapParameters points;
  points.AcceptPoint = true;
  const struct {
    const char* name;
    std::string in;
    MapParameters p;
    std::string out;
    std::string message;  // empty: none
  } kCases[] = {
      {"point line: single spaces, prelight dropped, lone # gives no comment",
       "#point\t1  2   3 prelight 1 1 1 #", points, "#point 1 2 3 uv 0.000000 0.000000", ""},
      {"point line keeps its case and cleans its comment", "  #POINT 1 2 3 #a\tb\x01", points,
       "  #POINT 1 2 3 uv 0.000000 0.000000 #a b", ""},
      // The fields are read from the text trimmed at both ends, so blanks closing the line never
      // reach the comment, and a "#" followed only by blanks gives none.
      {"point comment without its closing blanks", "#point 1 2 3 # pivot \t", points,
       "#point 1 2 3 uv 0.000000 0.000000 # pivot", ""},
      {"point line with a # and blanks only", "#point 1 2 3 #  ", points,
       "#point 1 2 3 uv 0.000000 0.000000", ""},
      {"an old pair after the prelight goes",
       "vertex 1 2 3 prelight 1 1 1 uv 0 0",
       {},
       "vertex 1 2 3 uv 0.000000 0.000000 prelight 1 1 1",
       ""},
      {"only two numbers",
       "vertex 1 2",
       {},
       "vertex 1 2",
       "'' is not a valid floating point value"},
      {"a # glued to the third number",
       "vertex 1 2 3#7",
       {},
       "vertex 1 2 3#7",
       "'3#7' is not a valid floating point value"},
      {"a lone #", "vertex 1 2 3 #", {}, "vertex 1 2 3 uv 0.000000 0.000000", ""},
      {"the vertex comment stays raw",
       "vertex 1 2 3 #\x01\ttag\x7f",
       {},
       "vertex 1 2 3 uv 0.000000 0.000000 #\x01\ttag\x7f",
       ""},
      {"dropped bytes between the numbers",
       "vertex 1\x02 2\x03\t3\x04 uv",
       {},
       "vertex 1 2 3 uv 0.000000 0.000000",
       ""},
      {"a dropped byte after the keyword goes with the cleaned coordinates",
       "vertex\x01 1 2 3",
       {},
       "vertex 1 2 3 uv 0.000000 0.000000",
       ""},
      {"trailing blanks of the prelight part stay",
       "vertex 1 2 3 Prelight 1 1 1 \t ",
       {},
       "vertex 1 2 3 uv 0.000000 0.000000 Prelight 1 1 1   ",
       ""},
      {"bytes above 127 stay",
       "vertex 1 2 3 \xe9t\xe9 # \xff",
       {},
       "vertex 1 2 3 uv 0.000000 0.000000 \xe9t\xe9 # \xff",
       ""},
      {"value beyond the double range",
       "vertex 1e999 0 0",
       {},
       "vertex 1e999 0 0",
       "'1e999' is not a valid floating point value"},
      {"inf is no number",
       "vertex inf 0 0",
       {},
       "vertex inf 0 0",
       "'inf' is not a valid floating point value"},
      {"a byte above 127 glued to a number",
       "vertex 1 2 3\xe9 uv 0 0",
       {},
       "vertex 1 2 3\xe9 uv 0 0",
       "'3\xe9' is not a valid floating point value"},
      {"more digits than 64 bits hold",
       "vertex 0.12345678901234567890123 2 3",
       {},
       "vertex 0.12345678901234567890123 2 3 uv 0.000000 0.000000",
       ""},
      {"vertex1 is no keyword", "vertex1 1 2 3", {}, "vertex1 1 2 3", ""},
      {"v is no keyword", "v 1 2 3", {}, "v 1 2 3", ""},
      {"a point line without AcceptPoint", "#point 1 2 3", {}, "#point 1 2 3", ""},
      {"a keyword alone", "vertex", {}, "vertex", "'' is not a valid floating point value"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const MapRun run = Map({c.in}, c.p);
    ASSERT_EQ(run.out.size(), 1u);
    EXPECT_EQ(run.out[0], c.out);
    if (c.message.empty()) {
      EXPECT_TRUE(run.messages.empty());
    } else {
      // Checked with ASSERT so that a missing message ends the test instead of reading past the
      // end of the vector.
      ASSERT_EQ(run.messages.size(), 1u);
      EXPECT_EQ(run.messages[0].first, c.message);
    }
  }
}

// The odd forms are read by their usable part: "." is 0, "2e" is 2 and "5." is 5. The bounds prove
// the values for x and y; for the third column, the absence of messages shows that the numbers
// were accepted.
TEST(MapUV, ReadsEveryNumberForm) {
  // ".", "2e", "1E0", "+0", "5.", "-.5", "1e-400": the grammar's corners, all usable.
  const MapRun run = Map({"vertex . -.5 1e-400", "vertex 2e 1E0 +0", "vertex 5. .5 -0"}, {});
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(run.summary.bounds.MinX, 0);
  EXPECT_EQ(run.summary.bounds.MaxX, 5);
  EXPECT_EQ(run.summary.bounds.MinY, -0.5);
  EXPECT_EQ(run.summary.bounds.MaxY, 1);
  // x = 2 within 0..5 gives 0.4, and y = 1 is the largest, so v is 0.
  EXPECT_EQ(run.out[1], "vertex 2e 1E0 +0 uv 0.400000 0.000000");
}

// A keyword with a byte inside that cleaning drops reads as a keyword, but the rewrite works on
// the raw line and would take part of the keyword as the first number: such a line is
// reported and copied, and never ends the run, in delete mode neither.
TEST(MapUV, KeywordWithDroppedByteInsideIsUnreadable) {
  for (const bool delete_uv : {false, true}) {
    SCOPED_TRACE(delete_uv ? "delete mode" : "mapping");
    MapParameters p;
    // Without it the "#point" line would be copied without being read, and only one message would
    // come.
    p.AcceptPoint = true;
    p.DeleteUV = delete_uv;
    const Lines in = {"vertex 0 0 0", "ver\x01tex 100 100 0", "  #\x01point 50 50 0",
                      "vertex 1 1 0"};
    const MapRun run = Map(in, p);
    EXPECT_EQ(run.out[1], in[1]);
    EXPECT_EQ(run.out[2], in[2]);
    // The letters in the messages come from skipping six raw bytes, the length of either keyword.
    // In "ver\x01tex" these end after "te" and leave "x"; in "#\x01point" they end after "poin"
    // and leave "t".
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_EQ(
        run.messages[0],
        std::make_pair(std::string("'x' is not a valid floating point value"), std::size_t{1}));
    EXPECT_EQ(
        run.messages[1],
        std::make_pair(std::string("'t' is not a valid floating point value"), std::size_t{2}));
    EXPECT_EQ(run.summary.unreadable_lines, 2u);
    if (delete_uv) {
      EXPECT_EQ(run.out[3], "vertex 1 1 0");
    } else {
      // Left out of the bounds: the last vertex still gets u = 1.
      EXPECT_EQ(run.out[3], "vertex 1 1 0 uv 1.000000 0.000000");
    }
  }
}

// The section name is compared without its outer blanks, without regard to case, and with only the
// first word after "#texbegin". A section may be opened more than once, and all its parts share
// one set of bounds.
TEST(MapUV, WorksOnlyInsideTheNamedSection) {
  MapParameters p;
  p.SectionName = "  door ";
  const Lines in = {
      "vertex 0 0 0",   "vertex 10 10 0",
      "#texbegin Door", "vertex 0 0 0 uv 5 5",
      "vertex 4 2 0",   "#texbegin other",
      "vertex 2 1 0",   "#texend other",
      "vertex 9 9 9",   "#TEXBEGIN door extra words",
      "vertex 8 2 0",   "#texend",
  };
  const Lines want = {
      "vertex 0 0 0",
      "vertex 10 10 0",
      "#texbegin Door",
      "vertex 0 0 0 uv 0.000000 1.000000",
      "vertex 4 2 0 uv 0.500000 0.000000",
      "#texbegin other",  // no nesting
      "vertex 2 1 0 uv 0.250000 0.500000",
      "#texend other",  // ends the section whatever its name
      "vertex 9 9 9",
      "#TEXBEGIN door extra words",
      "vertex 8 2 0 uv 1.000000 0.000000",
      "#texend",
  };
  const MapRun run = Map(in, p);
  EXPECT_EQ(run.out, want);
  // Comes from (0, 0), (4, 2), (2, 1) and (8, 2), in both parts of the section. The vertices (10,
  // 10) and (9, 9) lie outside it and would have widened the bounds.
  EXPECT_EQ(run.summary.bounds.MaxX, 8);
  EXPECT_EQ(run.summary.bounds.MaxY, 2);
}

// With nothing to measure there are no bounds, and the lines are copied as they are. A section
// name of two words can match no marker, since a marker gives only its first word; a marker has no
// effect on the lines before it.
TEST(MapUV, LeavesTheScriptAsItIsWithoutUsableVertices) {
  const struct {
    const char* name;
    Lines in;
    std::string section;
  } kCases[] = {
      {"no vertex lines", {"modelbegin", "quad 1 2 3 4"}, ""},
      {"all unreadable", {"vertex a b c", "vertex 1 2"}, ""},
      {"no section of that name", {"#texbegin bark", "vertex 1 2 3", "#texend"}, "leaf"},
      {"a name with a space inside", {"#texbegin bark leaf", "vertex 1 2 3"}, "bark leaf"},
      {"a section never opened before the vertices", {"vertex 1 2 3", "#texbegin bark"}, "bark"},
      {"an empty script", {}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MapParameters p;
    p.SectionName = c.section;
    const MapRun run = Map(c.in, p);
    EXPECT_EQ(run.out, c.in);
    EXPECT_EQ(run.summary.vertex_lines, 0u);
  }
}

// The end of the script closes an open section. Without a section name the markers are not looked
// at, so a "#texend" at the top does not shut out the vertices after it.
TEST(MapUV, SectionRunsToTheEndWhenNeverClosedAndMarkersAreOrdinaryWithoutAName) {
  MapParameters p;
  p.SectionName = "bark";
  const MapRun in_section = Map({"#texbegin BARK", "vertex 0 0 0", "vertex 1 1 1"}, p);
  EXPECT_EQ(in_section.summary.vertex_lines, 2u);
  const MapRun whole = Map({"#texend", "vertex 0 0 0", "#texbegin bark", "vertex 1 1 1"}, {});
  EXPECT_EQ(whole.summary.vertex_lines, 2u);
  EXPECT_EQ(whole.out[0], "#texend");
}

TEST(MapUV, PassesEveryOtherLineByteForByte) {
  Lines in;
  std::string all_bytes;
  // Covers NUL, CR and LF too, so a line with breaks inside it must come out as one line with the
  // same bytes.
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  in.push_back(all_bytes);
  // The length is given because the literal starts with a NUL byte, at which a string made from
  // the bare pointer would end. The 7 counts the NUL and the six letters.
  in.push_back(std::string("\0vertex", 7) + "\x80 1 2 3");  // keyword "vertex\x80": other
  in.push_back("vertex 1 2 3");
  in.push_back(
      "\xef\xbb\xbf"
      "vertex 1 2 3");  // a byte order mark hides the keyword
  in.push_back("  Color .3 .3 .3 # street  ");
  const MapRun run = Map(in, {});
  EXPECT_EQ(run.out[0], in[0]);
  EXPECT_EQ(run.out[1], in[1]);
  EXPECT_EQ(run.out[3], in[3]);
  EXPECT_EQ(run.out[4], in[4]);
  // Only the plain line at index 2 counts, the one whose output is not compared here because it
  // gains a pair.
  EXPECT_EQ(run.summary.vertex_lines, 1u);
}

// The selection of a scoped run: only selected vertex lines are worked and make the bounds.
TEST(MapUV, SelectionWorksOnlyItsVertexLines) {
  const Lines in = {
      "vertex 0 0 0",       // 0: not selected, would widen the bounds
      "vertex 2 1 0",       // 1
      "#point 9 9 9",       // 2: a point line is never worked with a selection
      "vertex 4 3 0 #tip",  // 3
      "vertex one 1 1",     // 4: not selected, so not reported
      "#texbegin roof",     // 5
      "vertex 3 2 0",       // 6: selected, but outside the named section below
      "#texend",            // 7
      "vertex 6 5 0",       // 8: beyond the selection's end
  };
  // One entry for each line, by index. It is one shorter than the script, and a line past its end
  // counts as not selected. Entries 5 and 7 select marker lines, which has no effect on them.
  const LineSelection selection = {0, 1, 1, 1, 0, 1, 1, 1};
  MapParameters p;
  p.AcceptPoint = true;
  p.scope.texture = "bark";  // resolved into the selection by the model reader
  TkvVantexer mapper;
  LineList out;
  std::vector<std::size_t> reported;
  mapper.MapUV(
      ToList(in), out, p, [&](const std::string&, std::size_t line) { reported.push_back(line); },
      &selection);
  const Lines want = {
      "vertex 0 0 0",
      "vertex 2 1 0 uv 0.000000 1.000000",
      "#point 9 9 9",
      "vertex 4 3 0 uv 1.000000 0.000000 #tip",
      "vertex one 1 1",
      "#texbegin roof",
      "vertex 3 2 0 uv 0.500000 0.500000",
      "#texend",
      "vertex 6 5 0",
  };
  EXPECT_EQ(out.ToVector(), want);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(mapper.Summary().vertex_lines, 3u);
  EXPECT_EQ(mapper.Summary().point_lines, 0u);
  EXPECT_EQ(mapper.Summary().bounds.MinX, 2);
  EXPECT_EQ(mapper.Summary().bounds.MaxY, 3);

  // Section and selection must both hold.
  p.SectionName = "roof";
  mapper.MapUV(ToList(in), out, p, {}, &selection);
  EXPECT_EQ(mapper.Summary().vertex_lines, 1u);
  EXPECT_EQ(out[6], "vertex 3 2 0 uv 0.000000 0.000000");

  // A selection of nothing leaves the script as it is; in delete mode only selected lines lose
  // their uv.
  p.SectionName.clear();
  // An empty selection is not the same as no selection: a null pointer would let every vertex line
  // be worked.
  const LineSelection none(in.size(), 0);
  mapper.MapUV(ToList(in), out, p, {}, &none);
  EXPECT_EQ(out.ToVector(), in);
  p.DeleteUV = true;
  // Marks index 1, the second line, so the first keeps its old pair.
  const LineSelection first_only = {0, 1};
  mapper.MapUV(LineList{"vertex 1 2 3 uv 1 1", "vertex 4 5 6 uv 2 2"}, out, p, {}, &first_only);
  EXPECT_EQ(out.ToVector(), (Lines{"vertex 1 2 3 uv 1 1", "vertex 4 5 6"}));
}

// A scope can only be applied through a selection worked out beforehand. Carrying on without one
// would map the whole script where only a part was asked for, so the call throws.
TEST(MapUV, ScopeWithoutItsSelectionIsRefused) {
  MapParameters p;
  p.scope.face_tag = 200;
  TkvVantexer mapper;
  LineList out;
  EXPECT_THROW(mapper.MapUV(LineList{"vertex 1 2 3"}, out, p), std::invalid_argument);
}

// The parameter form is the design's sixteen arguments in one value: the same output.
TEST(MapUV, ParameterValueWritesWhatTheArgumentsWrite) {
  // Sets a method, both ranges and three kinds of option away from the defaults, so that a field
  // lost or mixed up between the two forms changes the output.
  MapParameters p = WithMethod(2);
  p.MinU = -1;
  p.MaxV = 3;
  p.InvertV = true;
  p.AcceptPoint = true;
  const Lines in = {"vertex 1 2 3", "#point 0 5 1", "vertex -2 0.5 7 uv 0 0 #x", "vertex 3 3"};
  TkvVantexer mapper;
  LineList out;
  std::vector<std::size_t> reported;
  mapper.MapUV(ToList(in), out, p,
               [&](const std::string&, std::size_t line) { reported.push_back(line); });
  // The same parameters go through the form with separate arguments, and its output serves as the
  // expected text.
  const MapRun run = Map(in, p);
  EXPECT_EQ(out.ToVector(), run.out);
  // "vertex 3 3" lacks its third number. It is reported through the handler in this form too, and
  // is copied unchanged.
  EXPECT_EQ(reported, std::vector<std::size_t>{3});
}

}  // namespace
}  // namespace vantexer
