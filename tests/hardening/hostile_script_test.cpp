// Model scripts that no modeller writes on purpose: control bytes, numbers at and beyond the
// edges of a double, huge lines and huge counts. The run must end normally, report what it
// cannot read, and keep every other line.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "mapping/model_file.h"
#include "mapping/number_text.h"
#include "support/two_roads.h"

namespace vantexer {
namespace {

struct MapRun {
  LineList out;
  std::vector<std::pair<std::string, std::size_t>> messages;
  MapSummary summary;
};

MapRun Map(const LineList& in, const MapParameters& p = {}) {
  MapRun run;
  TkvVantexer mapper;
  mapper.MapUV(in, run.out, p.MinU, p.MaxU, p.MinV, p.MaxV, p.AxisX, p.AxisY, p.AxisZ, p.AngleDeg,
               p.InvertU, p.InvertV, p.SwapUV, p.DeleteUV, p.AcceptPoint, p.SectionName,
               [&run](const std::string& message, std::size_t line) {
                 run.messages.emplace_back(message, line);
               });
  run.summary = mapper.Summary();
  // The streamed rewrite reads the same bytes (as saved, CR LF) the same way.
  EXPECT_EQ(testing_support::CompareRoads(in.ToBytes(), p, {1 << 16, 1 << 20}, {2}), "");
  return run;
}

// Two vertices that fix the bounds to x 0..2 and y 0..4, so that a vertex at (1, 1) gets
// u 0.5 and v 0.75 (method Front, ranges 0 to 1).
const char kCorner0[] = "vertex 0 0 0";
const char kCorner1[] = "vertex 2 4 0";
const char kMiddleUV[] = " uv 0.500000 0.750000";

TEST(HostileScript, NumbersAtTheEdgesOfTheGrammar) {
  const struct {
    std::string field;
    bool readable;
  } kCases[] = {
      {"-0", true},
      {"1e-400", true},  // below the smallest double: 0
      {"-.", true},
      {"1e+", true},  // an exponent mark without digits adds nothing
      {"+.5e-0", true},
      {"0." + std::string(400, '0') + "1e400", true},  // 400 zeros, then scaled back to 1
      {"1e-99999999999999999999", true},               // an exponent beyond any integer type
      {"0e99999999999999999999", true},
      {"1e999", false},
      {"-1e999", false},
      {"1" + std::string(400, '0'), false},
      {"1e+99999999999999999999", false},
      {"nan", false},
      {"NaN", false},
      {"inf", false},
      {"-Infinity", false},
      {"+", false},
      {"-", false},
      {"e5", false},
      {"0x10", false},
      {"1,5", false},
      {"1..2", false},
      {"1e5.5", false},
      {"\xd9\xa3", false},      // an Arabic-Indic digit three
      {"\xef\xbc\x91", false},  // a fullwidth digit one
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.field);
    const std::string line = "vertex 1 1 " + c.field;
    const MapRun run = Map(LineList{kCorner0, kCorner1, line});
    ASSERT_EQ(run.out.size(), 3u);
    EXPECT_EQ(run.out[0], "vertex 0 0 0 uv 0.000000 1.000000");
    if (c.readable) {
      EXPECT_TRUE(run.messages.empty());
      EXPECT_EQ(run.out[2], line + kMiddleUV);
    } else {
      ASSERT_EQ(run.messages.size(), 1u);
      EXPECT_EQ(run.messages[0].first, "'" + c.field + "' is not a valid floating point value");
      EXPECT_EQ(run.messages[0].second, 2u);
      EXPECT_EQ(run.out[2], line);
    }
  }
}

// Vertices near the largest double overflow when they are turned: whatever u and v become, they
// must be written as numbers that read back, never as "inf" or "nan".
TEST(HostileScript, CoordinatesNearTheDoubleRangeStillGiveNumbers) {
  const LineList in{"vertex 1e308 1.7e308 0", "vertex -1.7e308 -1e308 1e308", "vertex 0 0 0",
                    "vertex 4.9e-324 -4.9e-324 0"};
  for (const double angle : {0.0, 45.0, 90.0, 180.0}) {
    for (const bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << (swap ? " swapped" : ""));
      MapParameters p;
      p.AxisX = 1;
      p.AxisY = 1;
      p.AxisZ = 1;
      p.AngleDeg = angle;
      p.SwapUV = swap;
      const MapRun run = Map(in, p);
      EXPECT_TRUE(run.messages.empty());
      ASSERT_EQ(run.out.size(), in.size());
      for (std::size_t i = 0; i < in.size(); ++i) {
        const std::string_view line = run.out[i];
        const std::size_t uv = line.find(" uv ");
        ASSERT_NE(uv, std::string_view::npos) << line;
        std::string_view rest = line.substr(uv + 4);
        const std::size_t space = rest.find(' ');
        ASSERT_NE(space, std::string_view::npos) << line;
        EXPECT_TRUE(TryParseNumber(rest.substr(0, space))) << line;
        EXPECT_TRUE(TryParseNumber(rest.substr(space + 1))) << line;
      }
    }
  }
}

TEST(HostileScript, ControlAndHighBytesInVertexLines) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string in;
    std::string out;  // empty: copied unchanged with one message
    std::string field;
  } kCases[] = {
      {"NUL and control bytes in the indentation", "\0\x01\x1f vertex 1 1 0"s,
       "\0\x01\x1f vertex 1 1 0"s + kMiddleUV, ""},
      {"a control byte inside a number is dropped", "vertex 1\x02 1\x7 0",
       "vertex 1 1 0"s + kMiddleUV, ""},
      {"the comment keeps every byte", "vertex 1 1 0 # caf\xe9 \x01\0 end"s,
       "vertex 1 1 0"s + kMiddleUV + " # caf\xe9 \x01\0 end"s, ""},
      {"the prelight group is cleaned", "vertex 1 1 0 prelight\0 1\t1 1"s,
       "vertex 1 1 0"s + kMiddleUV + " prelight 1 1 1", ""},
      {"DEL belongs to the keyword", "vertex\x7f 1 1 0", "vertex\x7f 1 1 0", "-"},
      {"a no-break space belongs to the keyword", "\xa0vertex 1 1 0", "\xa0vertex 1 1 0", "-"},
      {"a terminal escape in a number", "vertex 1 1 0\x1b[31m", "", "0[31m"},
      {"a high byte before a digit",
       "vertex \xff"
       "1 1 0",
       "",
       "\xff"
       "1"},
      // Dropped, the NUL leaves the two spaces around it: the coordinate text keeps both.
      {"a NUL byte alone as a field", "vertex 1 \0 1 0"s, "vertex 1  1 0"s + kMiddleUV, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const MapRun run = Map(LineList{kCorner0, kCorner1, c.in});
    if (c.field == "-") {
      EXPECT_TRUE(run.messages.empty());
      EXPECT_EQ(run.out[2], c.in);
    } else if (c.out.empty()) {
      ASSERT_EQ(run.messages.size(), 1u);
      EXPECT_EQ(run.messages[0].first, NumberFormatMessage(c.field));
      EXPECT_EQ(run.out[2], c.in);
    } else {
      EXPECT_TRUE(run.messages.empty());
      EXPECT_EQ(run.out[2], c.out);
    }
  }
}

TEST(HostileScript, BlankScriptsComeBackAsTheyWere) {
  using namespace std::string_literals;
  const std::string kScripts[] = {
      "", "\r\n", "\n\n\n", "   \t \r\n\t\t\r", "\x01\x02\x03\r\0\n"s, "\f\v\r\n\x1a"};
  for (const auto& bytes : kScripts) {
    for (const bool delete_uv : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(bytes) + (delete_uv ? " delete mode" : ""));
      const LineList in = LineList::FromBytes(bytes);
      MapParameters p;
      p.DeleteUV = delete_uv;
      p.AcceptPoint = true;
      const MapRun run = Map(in, p);
      EXPECT_EQ(run.out.ToVector(), in.ToVector());
      EXPECT_TRUE(run.messages.empty());
    }
  }
}

// A line of 50 MB, in the shapes that reach different parts of the rewrite. Generated here; the
// run must keep its one-pass cost, so it stays quick under the sanitizers too.
TEST(HostileScript, FiftyMegabyteLine) {
  constexpr std::size_t kSize = 50u << 20;
  const struct {
    const char* name;
    std::string head;
    char fill;
    std::string tail;
  } kCases[] = {
      {"a comment", "vertex 1 1 0 #", 'c', ""},
      {"stray words after the numbers", "vertex 1 1 0", ' ', " x"},
      {"a number of 50 million digits", "vertex 1 1 0.", '0', "1"},
      {"an exponent of 50 million digits", "vertex 1 1 1e-", '9', ""},
      {"a line that is no vertex line", "quad", '4', ""},
      {"a keyword that never ends", "vertex", 'x', ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string bytes = std::string(kCorner0) + "\n" + kCorner1 + "\n" + c.head;
    bytes.append(kSize, c.fill);
    bytes += c.tail;
    bytes += "\r\n";
    const LineList in = LineList::FromBytes(std::move(bytes));
    ASSERT_EQ(in.size(), 3u);
    const MapRun run = Map(in);
    ASSERT_EQ(run.out.size(), 3u);
    EXPECT_TRUE(run.messages.empty());
    const std::string_view line = run.out[2];
    if (c.head.starts_with("vertex 1 1 0 #")) {
      EXPECT_EQ(line.substr(0, 35), "vertex 1 1 0 uv 0.500000 0.750000 #");
      EXPECT_EQ(line.size(), 35 + kSize);
    } else if (c.head == "vertex 1 1 0") {
      // The word is kept; the blanks before it become one space.
      EXPECT_EQ(line, std::string("vertex 1 1 0") + kMiddleUV + " x");
    } else if (c.head.starts_with("vertex 1 1 ")) {
      // The long number reads as 0 (0.000...01) or 1 (1e-999...9 is 0 as well): either way the
      // vertex is usable and its long text is kept.
      EXPECT_EQ(line.size(), in[2].size() + std::string(kMiddleUV).size());
      EXPECT_TRUE(line.ends_with(kMiddleUV));
    } else {
      EXPECT_EQ(line, in[2]);
    }
  }
}

TEST(HostileScript, LineOfAMillionTokens) {
  std::string ones = "vertex";
  for (int i = 0; i < 1000000; ++i) ones += " 1";
  std::string prelights = "vertex 2 4 0";
  for (int i = 0; i < 1000000; ++i) prelights += " prelight";
  std::string hashes = "vertex 0 0 0 " + std::string(1000000, '#');
  const LineList in{ones, prelights, hashes};
  const MapRun run = Map(in);
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(run.out[0], "vertex 1 1 1 uv 0.500000 0.750000" + ones.substr(12));
  EXPECT_EQ(run.out[1], "vertex 2 4 0 uv 1.000000 0.000000" + prelights.substr(12));
  // The comment is everything after the first "#", written after " #".
  EXPECT_EQ(run.out[2], "vertex 0 0 0 uv 0.000000 1.000000 " + std::string(1000000, '#'));
}

TEST(HostileScript, HundredThousandSections) {
  LineList in;
  for (int i = 0; i < 100000; ++i) {
    in.Add(i % 2 ? "#texbegin Odd" : "#texbegin even");
    in.Add("vertex " + std::to_string(i) + " 0 0");
    in.Add("#texend");
  }
  MapParameters p;
  p.SectionName = "odd";
  const MapRun run = Map(in, p);
  EXPECT_EQ(run.summary.vertex_lines, 50000u);
  EXPECT_EQ(run.summary.bounds.MinX, 1);
  EXPECT_EQ(run.summary.bounds.MaxX, 99999);
  EXPECT_EQ(run.out[1], "vertex 0 0 0");
  EXPECT_EQ(run.out[4], "vertex 1 0 0 uv 0.000000 0.000000");
  EXPECT_EQ(run.out[299998], "vertex 99999 0 0 uv 1.000000 0.000000");

  // Sections that are opened and never closed: every further marker is an ordinary line.
  LineList open;
  for (int i = 0; i < 100000; ++i) {
    open.Add("#texbegin odd");
    open.Add("vertex " + std::to_string(i) + " 0 0");
  }
  EXPECT_EQ(Map(open, p).summary.vertex_lines, 100000u);
}

}  // namespace
}  // namespace vantexer
