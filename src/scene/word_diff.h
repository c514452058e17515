// Which words of a changed line changed, for showing them highlighted.

#ifndef VANTEXER_SCENE_WORD_DIFF_H_
#define VANTEXER_SCENE_WORD_DIFF_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace vantexer {

// A run of bytes of a line: [begin, end).
struct TextRange {
  std::size_t begin = 0, end = 0;
  bool operator==(const TextRange&) const = default;
};

struct WordChanges {
  std::vector<TextRange> old_words;  // words of the old line that are not in the new one
  std::vector<TextRange> new_words;  // words of the new line that are not in the old one
};

// The words (runs of bytes above the space) the two lines do not share, by the longest common
// run of words; words keep their order. Lines of more than kMaxDiffWords words are compared as
// a whole: every word of each counts as changed unless the lines are equal.
inline constexpr std::size_t kMaxDiffWords = 400;
WordChanges ChangedWords(std::string_view old_text, std::string_view new_text);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_WORD_DIFF_H_
