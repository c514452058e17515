/*
 * Queues replacements and insertions against numbered input lines, then applies them under two
 * line-end rules and compares the bytes. The second test covers the word-level helpers, which must
 * change a number inside a line and leave its spacing and comments alone.
 */
#include "rewrite/line_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantexer {
namespace {

TEST(LineEdits, InsertsAndReplacesKeepingEachLineEnd) {
  const LineList in = LineList::FromBytes("a\r\nb\nc\r\nd");
  LineEdits edits(in.size());
  edits.Replace(1, "B");
  // Positions always mean input lines, so earlier insertions don't shift later ones, and x stays
  // before y.
  edits.InsertAfter(1, "x");
  edits.InsertAfter(1, "y");
  edits.InsertAfter(3, "z");  // after the last line, which has no break
  const LineEdits::Output kept = edits.Apply(in, LineEndRule::kKeep);
  EXPECT_EQ(kept.lines.ToBytes(kept.ends), "a\r\nB\nx\ny\nc\r\nd\r\nz");
  // Maps input lines to output lines: c moves from 2 to 4 past x and y.
  EXPECT_EQ(kept.new_line, (std::vector<std::uint32_t>{0, 1, 4, 5}));
  const LineEdits::Output crlf = edits.Apply(in, LineEndRule::kCrLf);
  EXPECT_EQ(crlf.lines.ToBytes(crlf.ends), "a\r\nB\r\nx\r\ny\r\nc\r\nd\r\nz\r\n");
  // Still the same after two Apply calls, which leave the queue as it was.
  EXPECT_EQ(edits.replaced(), 1u);
  EXPECT_EQ(edits.inserted(), 3u);
}

TEST(LineEdits, IdCommentsAndFaceWords) {
  const struct {
    const char* line;
    std::uint32_t from, to;
    const char* after;  // nullptr: unchanged
  } kIds[] = {
      {"Vertex 1 2 3 #12", 12, 14, "Vertex 1 2 3 #14"},
      {"Vertex 1 2 3 # 12  ", 12, 9, "Vertex 1 2 3 # 9  "},
      {"Vertex 1 2 3 #! uv 0 0 #12", 12, 13, "Vertex 1 2 3 #! uv 0 0 #13"},
      {"Vertex 1 2 3 #12", 11, 14, nullptr},
      {"Vertex 1 2 3 #12 corner", 12, 14, nullptr},
      {"Vertex 1 2 3", 12, 14, nullptr},
  };
  for (const auto& row : kIds) {
    std::string line = row.line;
    EXPECT_EQ(RenumberIdComment(line, row.from, row.to), row.after != nullptr) << row.line;
    EXPECT_EQ(line, row.after ? row.after : row.line);
  }

  std::vector<WordSpan> spans;
  std::vector<std::int64_t> numbers;
  ASSERT_TRUE(FaceIndexWords("  Polygon 3 1\t2  3 tag 7 # x", true, spans, numbers));
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 2, 3}));
  // Only the index words have spans; the leading count 3 has none.
  EXPECT_EQ(ReplaceWords("  Polygon 3 1\t2  3 tag 7 # x", {spans[0], spans[2]}, {"10", "30"}),
            "  Polygon 3 10\t2  30 tag 7 # x");
  EXPECT_FALSE(FaceIndexWords("Polygon 4 1 2 3", true, spans, numbers));
  EXPECT_FALSE(FaceIndexWords("Quad 1 2 x 4", false, spans, numbers));
}

}  // namespace
}  // namespace vantexer
