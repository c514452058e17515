// The streamed run against the line lists: the same bytes out, the same messages, summary and
// delete-mode error, wherever the stretch boundaries fall and however many threads work.
#include "mapping/model_stream.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/two_roads.h"

namespace vantexer {
namespace {

using testing_support::ByStream;
using testing_support::CompareRoads;
using testing_support::MemoryFile;

// The square of the line rules' examples, its lines ending in every way a file may end them.
const char kSquare[] =
    "begin\r\n"
    "# a small square\n"
    "  vertex 0 0 0\r"
    "  Vertex  2.0  0.0 1.0 UV 0.3 0.3 Prelight 1 0.5 0.5 # corner\r\n"
    "\tVERTEX 2 4 0\tuv 1 1\n"
    "  vertex 0 4 1 extra # top\r\n"
    "  #point 1 2 3 uv 0 0 # pivot\r\n"
    "  vertex 1 two 3\n"
    "  face 1 2 3 4";

// The section door opens three times, as Door, door with extra words and door. The first is cut
// off by another #texbegin with no #texend, and the last runs to the end of the text. Vertex 9 9 9
// stands after an #texend.
const char kSections[] =
    "vertex 0 0 0\nvertex 10 10 0\n#texbegin Door\nvertex 0 0 0 uv 5 5\nvertex 4 2 0\n"
    "#texbegin other\nvertex 2 1 0\n#texend other\nvertex 9 9 9\n"
    "#TEXBEGIN door extra words\nvertex 8 2 0\n#texend\n#texbegin door\nvertex 7 7 7\n";

// Only the three arguments vary between runs. The axis 1 2 3 lies along no coordinate axis, so a
// turn of 33 degrees about it mixes all three coordinates.
MapParameters Parameters(bool accept_point, bool delete_uv, const char* section) {
  MapParameters p;
  p.AxisX = 1;
  p.AxisY = 2;
  p.AxisZ = 3;
  p.AngleDeg = 33;
  p.MinU = -1;
  p.MaxU = 2;
  p.InvertV = true;
  p.AcceptPoint = accept_point;
  p.DeleteUV = delete_uv;
  p.SectionName = section;
  return p;
}

TEST(ModelStream, GivesWhatTheLineListsGive) {
  using namespace std::string_literals;
  // The bytes are a std::string because the control bytes script begins with a NUL. Its s suffix
  // keeps the full length, where a plain literal would convert to an empty string.
  const struct {
    const char* name;
    std::string bytes;
  } kScripts[] = {
      {"the square", kSquare},
      {"sections", kSections},
      {"an empty script", ""},
      {"breaks only", "\r\n\n\r\r\n"},
      {"no usable vertex", "modelbegin\nvertex a b c\nvertex 1 2\nquad 1 2 3 4\n"},
      {"one vertex, no final break", "vertex 1 2 3"},
      {"a final lone CR", "vertex 1 2 3\rvertex 4 5 6\r"},
      {"broken keywords",
       "vertex 0 0 0\nver\x01tex 100 100 0\n  #\x01point 50 50 0\nvertex 1 1 0\n"},
      {"control bytes", "\0vertex\x80 1 2 3\n\x01vertex\x02 1\x03 2 3 # \x04\nvertex\t1\t2\t3\n"s},
      {"point lines", "#point\t1  2   3 prelight 1 1 1 #\n#POINT 4 5 6 # c\t d\nvertex 0 0 0\n"},
      {"prelight", "vertex 1 2 3 prelight 1 1 1 uv 0 0\nvertex 0 0 0 PRELIGHT\t.5 .5 .5\n"},
      {"huge and tiny numbers",
       "vertex 1e308 -1e308 0\nvertex 1e-320 0 5e-324\nvertex 1e999 0 0\n"},
      {"a sum that overflows", "vertex 1e308 1e308 1e308\nvertex -1e308 -1e308 -1e308\n"},
      {"a long line", "vertex 1 2 3 #" + std::string(5000, 'c') + "\nvertex 4 5 6\r\n"},
  };
  // Each script runs with 2 x 2 x 3 = 12 settings. EXPECT rather than ASSERT lets the remaining
  // settings run after a mismatch, and the trace tells which one failed.
  for (const auto& script : kScripts) {
    for (const bool accept_point : {false, true}) {
      for (const bool delete_uv : {false, true}) {
        // The blanks and lower case of " door " differ from the Door in the script, and "nothing"
        // is opened by no script.
        for (const char* section : {"", " door ", "nothing"}) {
          SCOPED_TRACE(std::string(script.name) + (accept_point ? ", points" : "") +
                       (delete_uv ? ", delete mode" : "") + ", section '" + section + "'");
          EXPECT_EQ(CompareRoads(script.bytes, Parameters(accept_point, delete_uv, section)), "");
        }
      }
    }
  }
}

// Rotations and ranges that give infinities and NaN in the bounds: the first vertex decides
// whether NaN sticks, so the stretches must be folded in line order.
TEST(ModelStream, KeepsTheBoundsOfOddNumbersInLineOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  // 1e308 + 1e308 is beyond the largest double, about 1.8e308, so such a sum becomes infinite, and
  // infinity minus infinity gives NaN. 0 and -0 compare equal, so the order of their lines can
  // decide which sign is kept. 1e400 is refused as a number.
  const std::string bytes =
      "vertex 1e308 1e308 1e308\nvertex 1 2 3\nvertex -0 0 -0\nvertex 0 -0 0\n"
      "vertex 1e400 0 0\n";
  for (const double angle : {0.0, 33.0, 90.0}) {
    for (const double max_u : {1.0, inf, -inf}) {
      MapParameters p;
      p.AxisX = 1;
      p.AxisY = 1;
      p.AngleDeg = angle;
      p.MaxU = max_u;
      SCOPED_TRACE("angle " + std::to_string(angle) + ", max u " + std::to_string(max_u));
      EXPECT_EQ(CompareRoads(bytes, p), "");
    }
  }
}

TEST(ModelStream, DeleteModeErrorComesAfterEveryMessage) {
  MapParameters p;
  p.DeleteUV = true;
  MemoryFile file("vertex 1 2 3\nvertex 1 two 3\nver\x01tex 4 5 6\nvertex 4 5 x\n");
  ModelStream stream("model.rwx", p, file, {4, 2});
  // Declared outside the try block so that the messages gathered before the throw can still be
  // checked after the catch.
  std::vector<std::size_t> reported;
  try {
    stream.Survey([&](const std::string&, std::size_t line) { reported.push_back(line); });
    FAIL() << "no error";
  } catch (const MapLineError& e) {
    EXPECT_STREQ(e.what(), "'two' is not a valid floating point value");
    EXPECT_EQ(e.line_index(), 1u);
  }
  // The broken keyword after the bad number is still reported.
  EXPECT_EQ(reported, std::vector<std::size_t>{2});
}

TEST(ModelStream, AFileThatCannotBeReadIsAFileError) {
  const std::string bytes = "vertex 1 2 3\n" + std::string(10000, 'x') + "\nvertex 4 5 6\n";
  // The file has 10027 bytes. 0 fails at once, while 5000 falls within the run of x, beyond the
  // first 4096 bytes and after several reads of at most 1000.
  for (const std::uint64_t fail_at : {std::uint64_t{0}, std::uint64_t{5000}}) {
    MemoryFile file(bytes);
    file.most_per_read = 1000;
    file.fail_at = fail_at;
    ModelStream stream("model.rwx", {}, file, {4096, 2});
    try {
      stream.Survey();
      FAIL() << "no error";
    } catch (const FileError& e) {
      // The message leaves out the reason, which is found in reason() alone. The error for a
      // changed file carries it in both.
      EXPECT_STREQ(e.what(), "Cannot open file model.rwx");
      EXPECT_EQ(e.reason(), "Input/output error");
    }
  }
}

// The second pass reads the file again: a file changed in between is refused, not half mapped.
TEST(ModelStream, AFileChangedBetweenThePassesIsRefused) {
  const std::string bytes = "vertex 0 0 0\n#texbegin a\nvertex 1 1 1\n#texend\nvertex 2 2 2\n";
  const struct {
    const char* name;
    std::string changed;
  } kChanges[] = {
      {"a vertex turned unreadable",
       "vertex 0 0 0\n#texbegin a\nvertex 1 x 1\n#texend\nvertex 2 2 2\n"},
      {"a section closed early",
       "vertex 0 0 0\n#texbegin a\n#texend\n11 1\n#texend\nvertex 2 2 2\n"},
      {"a line break more", "vertex 0 0 0\n#texbegin a\nvertex\n1 1 1\n#texend\nvertex 2 2 2\n"},
  };
  for (const auto& change : kChanges) {
    for (const char* section : {"", "a"}) {
      SCOPED_TRACE(std::string(change.name) + ", section '" + section + "'");
      // Equal sizes make sure that a check of the file length alone cannot pass this test. The
      // changes show in the content: the first leaves two readable vertices instead of three, the
      // other two make six lines out of five.
      ASSERT_EQ(change.changed.size(), bytes.size());
      MapParameters p;
      p.SectionName = section;
      MemoryFile file(bytes);
      ModelStream stream("model.rwx", p, file, {8, 2});
      stream.Survey();
      // The swap must come after Survey, so that the first pass sees the old bytes and WriteMapped
      // the new ones.
      file.bytes() = change.changed;
      try {
        stream.WriteMapped(LineEndRule::kKeep, [](std::string_view) { return true; });
        FAIL() << "no error";
      } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file model.rwx (it changed while it was read)");
        EXPECT_EQ(e.reason(), "it changed while it was read");
      }
    }
  }
}

TEST(ModelStream, StopsWhenTheWriterFails) {
  std::string bytes;
  // The lines take 13 to 15 bytes, 14890 in all, far more than the three pieces the writer lets
  // through.
  for (int i = 0; i < 1000; ++i) bytes += "vertex " + std::to_string(i) + " 1 2\n";
  MemoryFile file(bytes);
  ModelStream stream("model.rwx", {}, file, {100, 2});
  stream.Survey();
  std::size_t pieces = 0;
  // The writer answers true, true, false. Its refusal comes back as a false result, not as an
  // exception. The plain counter relies on the writer not being called from two threads at once.
  EXPECT_FALSE(
      stream.WriteMapped(LineEndRule::kKeep, [&](std::string_view) { return ++pieces < 3; }));
  // Exactly three means that no further piece is offered after the refusal.
  EXPECT_EQ(pieces, 3u);
}

TEST(ModelStream, RefusesAScopedRun) {
  MapParameters p;
  p.scope.proto = "door";
  MemoryFile file("vertex 1 2 3\n");
  // The constructor itself must throw, so a scoped run never gets as far as Survey.
  EXPECT_THROW(ModelStream("model.rwx", p, file), std::invalid_argument);
}

}  // namespace
}  // namespace vantexer
