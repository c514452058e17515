#include "mapping/line_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantexer {
namespace {

using Lines = std::vector<std::string>;

TEST(LineList, SplitsAtEveryKindOfBreak) {
  const struct {
    std::string bytes;
    Lines lines;
  } kCases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},  // a break at the end makes no empty last line
      {"a\r\n", {"a"}},
      {"a\r", {"a"}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},    // LF then a lone CR: two breaks
      {"a\r\r\nb", {"a", "", "b"}},  // a lone CR, then CR LF
      {"a\r\n\r\n", {"a", ""}},
      {"x\ny\r\nz\rw", {"x", "y", "z", "w"}},
      {std::string("n\0ul\n\xef\xbb\xbf"
                   "bom\n",
                   11),
       {std::string("n\0ul", 4),
        "\xef\xbb\xbf"
        "bom"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(LineList::FromBytes(c.bytes).ToVector(), c.lines);
  }
}

TEST(LineList, WritesCrLfAfterEveryLine) {
  EXPECT_EQ(LineList::FromBytes("a\nb").ToBytes(), "a\r\nb\r\n");
  EXPECT_EQ(LineList::FromBytes("a\rb\r").ToBytes(), "a\r\nb\r\n");
  EXPECT_EQ(LineList::FromBytes("\n").ToBytes(), "\r\n");
  EXPECT_EQ(LineList::FromBytes("").ToBytes(), "");
}

// Each line's own break is recorded, so a writer can give it back; only a mixed text pays a
// byte per line.
TEST(LineList, RecordsTheBreakOfEveryLine) {
  using B = LineBreak;
  const struct {
    std::string bytes;
    std::vector<B> breaks;
    bool mixed;
  } kCases[] = {
      {"", {}, false},
      {"a", {B::kNone}, false},
      {"a\nb\n", {B::kLf, B::kLf}, false},
      {"a\nb", {B::kLf, B::kNone}, false},  // a missing final break does not make a mix
      {"a\r\nb\r\n", {B::kCrLf, B::kCrLf}, false},
      {"a\rb\r", {B::kCr, B::kCr}, false},
      {"\n", {B::kLf}, false},
      {"a\r\nb\nc\rd", {B::kCrLf, B::kLf, B::kCr, B::kNone}, true},
      {"a\nb\nc\r\nd\n", {B::kLf, B::kLf, B::kCrLf, B::kLf}, true},
      {"a\n\rb", {B::kLf, B::kCr, B::kNone}, true},
      {"a\r\r\n", {B::kCr, B::kCrLf}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const LineList lines = LineList::FromBytes(c.bytes);
    const LineEnds& ends = lines.Ends();
    ASSERT_EQ(ends.size(), c.breaks.size());
    std::string rebuilt;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(ends.Of(i, lines.size()), c.breaks[i]) << "line " << i;
      rebuilt += std::string(lines[i]) + std::string(LineBreakBytes(ends.Of(i, lines.size())));
    }
    EXPECT_EQ(rebuilt, c.bytes);
    EXPECT_EQ(ends.Mixed(), c.mixed);
  }
}

TEST(LineList, ABuiltOrClearedListEndsInCrLf) {
  LineList read = LineList::FromBytes("a\nb");
  read.Clear();
  EXPECT_EQ(read.Ends().size(), 0u);
  const LineList built{"a", "b"};
  for (const LineList* list : {static_cast<const LineList*>(&read), &built}) {
    EXPECT_EQ(list->Ends().Of(0, 2), LineBreak::kCrLf);
    EXPECT_EQ(list->Ends().Of(1, 2), LineBreak::kCrLf);
  }
  // Lines past the recorded ones take the usual break, and the last recorded line keeps its
  // missing break only while it is the last.
  const LineEnds ends = LineList::FromBytes("a\nb").Ends();
  EXPECT_EQ(ends.Of(1, 2), LineBreak::kNone);
  EXPECT_EQ(ends.Of(1, 3), LineBreak::kLf);
  EXPECT_EQ(ends.Of(2, 3), LineBreak::kLf);
}

TEST(LineList, LongCrOnlyTextKeepsEveryLine) {
  // A file with CR breaks only has no LF to find: every line must still be found once.
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += "vertex 1 2 3\r";
  const LineList lines = LineList::FromBytes(bytes);
  ASSERT_EQ(lines.size(), 100000u);
  EXPECT_EQ(lines[99999], "vertex 1 2 3");
}

TEST(LineList, AddsClearsAndCopies) {
  LineList lines{"one", "", "three"};
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "");
  lines.Add(std::string_view("f\0ur", 4));
  EXPECT_EQ(lines[3], std::string_view("f\0ur", 4));
  EXPECT_EQ(lines.ByteSize(), 12u);
  const LineList copy = lines;
  lines.Clear();
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lines.ToBytes(), "");
  EXPECT_EQ(copy.size(), 4u);
  EXPECT_EQ(copy[2], "three");
}

}  // namespace
}  // namespace vantexer
