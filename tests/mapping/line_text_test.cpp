/*
 * Checks the helpers that read model lines: splitting, control-byte cleaning, ASCII-only case
 * folding and search, and taking a line's first three words. Most tests run a table of inputs with
 * literal results, naming the failing text through SCOPED_TRACE. Many cases sit where a scan in
 * groups of eight bytes could go wrong, or use bytes above 127 that must pass unchanged.
 */
#include "mapping/line_text.h"

#include <gtest/gtest.h>

#include <string>

#include "mapping/model_line.h"

namespace vantexer {
namespace {

TEST(LineText, SplitAtTrimsWhenAsked) {
  const struct {
    const char* text;
    bool trim;
    const char* head;
    const char* rest;
  } kCases[] = {
      {"  vertex  1 2 ", true, "vertex", "1 2"},
      {"  vertex  1 2 ", false, "", " vertex  1 2 "},
      {"vertex", true, "vertex", ""},
      {"vertex ", false, "vertex", ""},
      {" \t ", true, "", ""},
      {"a#b#c", false, "a", "b#c"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // Texts that start with 'a' split at '#', the others at a space; only the first separator
    // counts, so "a#b#c" leaves "b#c".
    const SplitResult parts = SplitAt(c.text, c.text[0] == 'a' ? '#' : ' ', c.trim);
    EXPECT_EQ(parts.Head, c.head);
    EXPECT_EQ(parts.Rest, c.rest);
  }
}

TEST(LineText, CleanLineTurnsTabsIntoSpacesAndDropsOtherControls) {
  // The length 11 is given because the text holds a NUL; three bytes are dropped, leaving eight.
  EXPECT_EQ(CleanLine(std::string("a\tb\x01"
                                  "c\0d\x1f\x7f\xff ",
                                  11)),
            "a bcd\x7f\xff ");
  // Long texts take the eight-bytes-at-a-time check: the dropped byte is found in any position.
  for (std::size_t at = 0; at < 20; ++at) {
    // Twenty bytes make two groups of eight and a rest of four, so the loop reaches both groups
    // and the tail.
    std::string text(20, 'x');
    text[at] = '\t';
    EXPECT_FALSE(HasDroppedBytes(text)) << at;
    text[at] = '\x01';
    EXPECT_TRUE(HasDroppedBytes(text)) << at;
    text[at] = '\x1f';
    EXPECT_TRUE(HasDroppedBytes(text)) << at;
    text[at] = '\x80';
    EXPECT_FALSE(HasDroppedBytes(text)) << at;
  }
}

TEST(LineText, CaseFoldsAsciiLettersOnly) {
  EXPECT_TRUE(EqualsIgnoreCase("VeRtEx", "vertex"));
  EXPECT_FALSE(EqualsIgnoreCase("vert\xc9x", "vert\xe9x"));  // no folding above 127
  EXPECT_FALSE(EqualsIgnoreCase("[", "{"));                  // 0x5b and 0x7b differ by 0x20
  EXPECT_FALSE(EqualsIgnoreCase("vertex", "vertex1"));
}

TEST(LineText, FindIgnoreCaseFindsTheFirstOccurrence) {
  const struct {
    std::string text;
    std::size_t at;
  } kCases[] = {
      {"prelight", 0},
      {" UV 0.3 0.3 Prelight 1 1 1", 12},
      {" uv 0 0 PRELIGHT", 8},
      {"pppppppprelight", 7},  // a candidate in every byte of the first eight
      {"0123456prelight", 7},  // straddles two groups of eight
      {"01234567prelight", 8},
      {" preligh", std::string::npos},
      {"pre light prelighx", std::string::npos},
      {"\xd0rel\xc9ght prelight", 9},  // bytes above 127 never fold onto letters
      {"[relight {relight prelight", 18},
      {"", std::string::npos},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindIgnoreCase(c.text, "prelight"), c.at);
  }
  // The match in the other case at 2 wins over the exact one at 7.
  EXPECT_EQ(FindIgnoreCase("a #P b #p", "#p"), 2u);
  EXPECT_EQ(FindIgnoreCase("abc", ""), 0u);
}

TEST(ModelLine, FirstWordsLikeTheCleanedText) {
  const struct {
    std::string text;
    const char* words[3];
    std::size_t end;  // in the text the words come from
  } kCases[] = {
      {" 1 2 3 uv", {"1", "2", "3"}, 6},
      {"\t1\t\t2 3", {"1", "2", "3"}, 7},
      {"1 2", {"1", "2", ""}, 3},
      {"", {"", "", ""}, 0},
      {"-0.12345678 123456789.5 .5e-7 rest", {"-0.12345678", "123456789.5", ".5e-7"}, 29},
      {"1\x01"
       "2 3 4",
       {"12", "3", "4"},
       6},                                       // cleaning joins the first two
      {"1 \x02 2 3", {"1", "2", "3"}, 6},        // a dropped byte between words
      {"1 2 3 \x01 after", {"1", "2", "3"}, 5},  // after the third word: read raw
      {"\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9 2 3",
       {"\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9", "2", "3"},
       13},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    std::string scratch;
    std::string_view words[3];
    // 99 is no expected offset, so a call that leaves end unset fails, even for the empty text.
    std::size_t end = 99;
    std::string_view from;
    internal::FirstWords(c.text, scratch, words, &end, &from);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(words[i], c.words[i]);
    // The offset counts in the cleaned text if cleaning was needed: "1\x01" "2 3 4" has seven
    // bytes, but end is 6, the length of "12 3 4".
    EXPECT_EQ(end, c.end);
    EXPECT_LE(end, from.size());
  }
}

}  // namespace
}  // namespace vantexer
