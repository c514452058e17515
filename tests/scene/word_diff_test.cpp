/*
 * Turns the ranges that ChangedWords returns for an old and a new line back into words and
 * compares both lists with the expected ones, repeated words included.
 */
#include "scene/word_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantexer {
namespace {

// Ranges are half-open: begin 0 and end 4 cut "same" out whole. They count from the start of their
// own line, so old ranges go with the old text only.
std::vector<std::string> Texts(std::string_view line, const std::vector<TextRange>& ranges) {
  std::vector<std::string> out;
  for (const TextRange& r : ranges) out.emplace_back(line.substr(r.begin, r.end - r.begin));
  return out;
}

TEST(ChangedWords, OnlyTheWordsThatDiffer) {
  const struct {
    const char* old_text;
    const char* new_text;
    std::vector<std::string> old_words, new_words;
  } rows[] = {
      {"vertex 1 2 3 uv 0 0 #4", "vertex 1 2 3 uv 0.5 1 #4", {"0", "0"}, {"0.5", "1"}},
      {"  vertex 1 2 3", "  vertex 1 2 3 uv 0.25 0.75", {}, {"uv", "0.25", "0.75"}},
      {"quad 1 2 3 4 tag 7", "quad 1 21 22 4 tag 7", {"2", "3"}, {"21", "22"}},
      {"same", "same", {}, {}},
      {"", "vertex 0 0 0", {}, {"vertex", "0", "0", "0"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.new_text);
    const WordChanges changes = ChangedWords(row.old_text, row.new_text);
    EXPECT_EQ(Texts(row.old_text, changes.old_words), row.old_words);
    EXPECT_EQ(Texts(row.new_text, changes.new_words), row.new_words);
  }
}

}  // namespace
}  // namespace vantexer
