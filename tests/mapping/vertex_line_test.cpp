// What the rewrite makes of a vertex line: the uv pair changes and nothing else. Every case runs
// through both roads (the line lists and the stream), and mapping the output again with the same
// settings must give the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/mapping_method.h"
#include "support/files.h"
#include "support/two_roads.h"

namespace vantexer {
namespace {

using testing_support::ByLineLists;
using testing_support::ByStream;
using testing_support::CompareRoads;
using testing_support::MemoryFile;
using testing_support::RoadResult;

const std::string kBom = "\xEF\xBB\xBF";

// The lines' road with the file's own line ends, held equal to the stream, and mapped a second
// time on both roads: the second run must change no byte.
RoadResult MapTwiceBothRoads(const std::string& bytes, const MapParameters& p) {
  const RoadResult once = ByLineLists(bytes, p, LineEndRule::kKeep);
  EXPECT_EQ(CompareRoads(bytes, p), "");
  EXPECT_EQ(ByLineLists(once.bytes, p, LineEndRule::kKeep).bytes, once.bytes) << "lists, again";
  MemoryFile file(once.bytes);
  EXPECT_EQ(ByStream(file, p, LineEndRule::kKeep, {7, 2}).bytes, once.bytes) << "stream, again";
  return once;
}

TEST(VertexLine, OnlyTheUVPairChanges) {
  MapParameters points;
  points.AcceptPoint = true;
  const struct {
    const char* name;
    std::string in;     // at the position 0 0 0, which gets uv 0 1 beside the line "vertex 1 1 1"
    std::string out;    // the pair written after the position
    std::string bare;   // in delete mode
    MapParameters p{};  // AcceptPoint for the point line
  } kCases[] = {
      // Readers take the last pair: a new pair written before the old one would change nothing.
      {"prelight before the old pair", "Vertex 0 0 0 Prelight 1 1 1 UV 0.5 0.5",
       "Vertex 0 0 0 uv 0.000000 1.000000 Prelight 1 1 1", "Vertex 0 0 0 Prelight 1 1 1"},
      {"two pairs, as the old rule left them",
       "Vertex 0 0 0 uv 0.000000 1.000000 Prelight 1 1 1 UV 0.5 0.5",
       "Vertex 0 0 0 uv 0.000000 1.000000 Prelight 1 1 1", "Vertex 0 0 0 Prelight 1 1 1"},
      {"a normal", "Vertex 0 0 0 Normal 0 0 1 UV 0 0",
       "Vertex 0 0 0 uv 0.000000 1.000000 Normal 0 0 1", "Vertex 0 0 0 Normal 0 0 1"},
      {"a third number after the pair", "vertex 0 0 0 uv 0.5 0.5 0.7",
       "vertex 0 0 0 uv 0.000000 1.000000 0.7", "vertex 0 0 0 0.7"},
      {"unknown words in order, pairs of any case, tabs as spaces, the comment untouched",
       "vertex 0 0 0 Uv 1 2 foo\tbar uV 3 4\tPrelight 1 1 1 uv 5 6 # c uv 7 8",
       "vertex 0 0 0 uv 0.000000 1.000000 foo bar Prelight 1 1 1 # c uv 7 8",
       "vertex 0 0 0 foo bar Prelight 1 1 1 # c uv 7 8"},
      // The space before the "#" belongs to neither part: one space, however many runs.
      {"prelight and a comment", "Vertex 0 0 0 UV 0.3 0.3 Prelight 1 0.5 0.5 # corner",
       "Vertex 0 0 0 uv 0.000000 1.000000 Prelight 1 0.5 0.5 # corner",
       "Vertex 0 0 0 Prelight 1 0.5 0.5 # corner"},
      {"prelight glued to the comment", "vertex 0 0 0 Prelight 1 1 1 #2",
       "vertex 0 0 0 uv 0.000000 1.000000 Prelight 1 1 1 #2", "vertex 0 0 0 Prelight 1 1 1 #2"},
      {"blanks before the comment", "vertex 0 0 0 uv 1 1 \t Prelight 1 1 1\t \t#",
       "vertex 0 0 0 uv 0.000000 1.000000 Prelight 1 1 1", "vertex 0 0 0 Prelight 1 1 1"},
      // A pair short of numbers takes the numbers it has and no word after them.
      {"a pair with one number", "vertex 0 0 0 uv 0.5 Prelight 1 1 1",
       "vertex 0 0 0 uv 0.000000 1.000000 Prelight 1 1 1", "vertex 0 0 0 Prelight 1 1 1"},
      {"a pair beyond the double range", "vertex 0 0 0 uv 1e999 -.5e-999 x",
       "vertex 0 0 0 uv 0.000000 1.000000 x", "vertex 0 0 0 x"},
      {"a uv word without numbers", "vertex 0 0 0 UV foo", "vertex 0 0 0 uv 0.000000 1.000000 foo",
       "vertex 0 0 0 foo"},
      {"words that only look like a pair", "vertex 0 0 0 uvw 1 1 xuv 2 2",
       "vertex 0 0 0 uv 0.000000 1.000000 uvw 1 1 xuv 2 2", "vertex 0 0 0 uvw 1 1 xuv 2 2"},
      {"bytes cleaning drops, among the kept words", "vertex 0 0 0 prelight\x01 1 1 1 uv 2 2 # c",
       "vertex 0 0 0 uv 0.000000 1.000000 prelight 1 1 1 # c", "vertex 0 0 0 prelight 1 1 1 # c"},
      // The lines the old rule already wrote whole keep their bytes.
      {"prelight with blanks at the end", "vertex 0 0 0 uv 1 1 PRELIGHT\t.5 .5 .5 \t",
       "vertex 0 0 0 uv 0.000000 1.000000 PRELIGHT .5 .5 .5  ", "vertex 0 0 0 PRELIGHT .5 .5 .5  "},
      {"a pair and a comment", "\tVERTEX  0 0\t0\tuv 1 1   #\x01 tag",
       "\tVERTEX  0 0 0 uv 0.000000 1.000000 #\x01 tag", "\tVERTEX  0 0 0 #\x01 tag"},
      {"a point line keeps its own rule", "#point 0 0 0 normal 0 0 1 uv 1 1 # pivot",
       "#point 0 0 0 uv 0.000000 1.000000 # pivot", "#point 0 0 0 # pivot", points},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MapParameters p = c.p;
    EXPECT_EQ(MapTwiceBothRoads(c.in + "\nvertex 1 1 1\n", p).bytes,
              c.out + "\nvertex 1 1 1 uv 1.000000 0.000000\n");
    p.DeleteUV = true;
    EXPECT_EQ(MapTwiceBothRoads(c.in + "\nvertex 1 1 1\n", p).bytes, c.bare + "\nvertex 1 1 1\n");
  }
}

TEST(VertexLine, ALongLineKeepsEveryWord) {
  std::string words;
  for (int i = 0; i < 500; ++i) words += " Normal 0 0 1 w" + std::to_string(i);
  const RoadResult run =
      MapTwiceBothRoads("vertex 0 0 0 uv 1 1" + words + " uv 2 2 #end\nvertex 1 1 1\n", {});
  EXPECT_EQ(run.bytes, "vertex 0 0 0 uv 0.000000 1.000000" + words +
                           " #end\nvertex 1 1 1 uv 1.000000 0.000000\n");
}

// The house has prelight before its comments, a point line and sections.
TEST(VertexLine, MappingTheHouseAgainChangesNoByte) {
  const auto bytes = testing_support::ReadBytes(std::filesystem::path(VANTEXER_SOURCE_DIR) /
                                                "examples" / "house.rwx");
  ASSERT_TRUE(bytes.has_value());
  for (int variant = 0; variant <= kMethodCount; ++variant) {
    for (const char* section : {"", "roof"}) {
      SCOPED_TRACE("variant " + std::to_string(variant) + ", section '" + section + "'");
      MapParameters p;
      p.SetRotation(MethodAxisAngle(variant, {1, 2, 3, 33}));
      p.DeleteUV = variant == kMethodCount;
      p.AcceptPoint = variant % 2 == 0;
      p.SectionName = section;
      const RoadResult run = MapTwiceBothRoads(*bytes, p);
      EXPECT_NE(run.bytes, *bytes);
    }
  }
}

// A UTF-8 byte order mark opens the file; the first line is read after it, and the mark stays.
TEST(VertexLine, AByteOrderMarkHidesNoFirstLine) {
  MapParameters points;
  points.AcceptPoint = true;
  MapParameters door;
  door.SectionName = "door";
  const struct {
    const char* name;
    std::string in;
    MapParameters p;
    std::string out;
    std::string bare;  // in delete mode
  } kCases[] = {
      {"a vertex line",
       kBom + "vertex 0 0 0 uv 1 1\r\nvertex 1 1 1\r\n",
       {},
       kBom + "vertex 0 0 0 uv 0.000000 1.000000\r\nvertex 1 1 1 uv 1.000000 0.000000\r\n",
       kBom + "vertex 0 0 0\r\nvertex 1 1 1\r\n"},
      {"indented, with a comment",
       kBom + "\t Vertex 0 0 0 # first\nvertex 1 1 1",
       {},
       kBom + "\t Vertex 0 0 0 uv 0.000000 1.000000 # first\nvertex 1 1 1 uv 1.000000 0.000000",
       kBom + "\t Vertex 0 0 0 # first\nvertex 1 1 1"},
      {"a point line", kBom + "#point 0 0 0\nvertex 1 1 1\n", points,
       kBom + "#point 0 0 0 uv 0.000000 1.000000\nvertex 1 1 1 uv 1.000000 0.000000\n",
       kBom + "#point 0 0 0\nvertex 1 1 1\n"},
      {"a section begin",
       kBom + "#texbegin door\nvertex 0 0 0\nvertex 1 1 1\n#texend\nvertex 5 5 5\n", door,
       kBom + "#texbegin door\nvertex 0 0 0 uv 0.000000 1.000000\nvertex 1 1 1 uv 1.000000 "
              "0.000000\n#texend\nvertex 5 5 5\n",
       kBom + "#texbegin door\nvertex 0 0 0\nvertex 1 1 1\n#texend\nvertex 5 5 5\n"},
      // Only the first line: further on the mark is a byte of the keyword.
      {"a mark on the second line",
       "vertex 0 0 0\n" + kBom + "vertex 1 1 1\nvertex 2 2 2\n",
       {},
       "vertex 0 0 0 uv 0.000000 1.000000\n" + kBom +
           "vertex 1 1 1\nvertex 2 2 2 uv 1.000000 0.000000\n",
       "vertex 0 0 0\n" + kBom + "vertex 1 1 1\nvertex 2 2 2\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MapParameters p = c.p;
    EXPECT_EQ(MapTwiceBothRoads(c.in, p).bytes, c.out);
    p.DeleteUV = true;
    EXPECT_EQ(MapTwiceBothRoads(c.in, p).bytes, c.bare);
  }

  // A first line that cannot be read is reported as line 0 and copied with its mark.
  const std::string unreadable = kBom + "vertex 0 x 0\nvertex 1 1 1\n";
  const RoadResult run = MapTwiceBothRoads(unreadable, {});
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].first, 0u);
  EXPECT_EQ(run.messages[0].second, "'x' is not a valid floating point value");
  EXPECT_EQ(run.bytes, kBom + "vertex 0 x 0\nvertex 1 1 1 uv 0.000000 0.000000\n");
}

}  // namespace
}  // namespace vantexer
