/*
 * Splits both lines into words, fills a table of longest common subsequence lengths from the ends
 * backward, then walks it forward and reports the words outside that subsequence. The results are
 * byte ranges into the caller's two texts, so they mean something only next to those same strings.
 */
#include "scene/word_diff.h"

#include <cstdint>

namespace vantexer {
namespace {

std::vector<TextRange> Words(std::string_view text) {
  std::vector<TextRange> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
    const std::size_t begin = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > 32) ++i;
    if (i > begin) words.push_back({begin, i});
  }
  return words;
}

}  // namespace

WordChanges ChangedWords(std::string_view old_text, std::string_view new_text) {
  const std::vector<TextRange> a = Words(old_text), b = Words(new_text);
  WordChanges changes;
  // Lines that differ only in blanks get past this test, yet within the word limit they still end
  // with no changed words.
  if (old_text == new_text) return changes;
  if (a.size() > kMaxDiffWords || b.size() > kMaxDiffWords) {
    changes.old_words = a;
    changes.new_words = b;
    return changes;
  }
  const auto word = [](std::string_view text, const TextRange& r) {
    return text.substr(r.begin, r.end - r.begin);
  };
  // common[i][j]: the longest common run of words of a[i..] and b[j..].
  const std::size_t n = a.size(), m = b.size();
  // The extra last row and column stay 0 and stand for a used-up line, so the recurrence needs no
  // bounds checks. The word limit keeps the table to 401 x 401 entries.
  std::vector<std::uint32_t> common((n + 1) * (m + 1), 0);
  const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[at(i, j)] = word(old_text, a[i]) == word(new_text, b[j])
                             ? common[at(i + 1, j + 1)] + 1
                             : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
    }
  }
  std::size_t i = 0, j = 0;
  // For "a b c" against "a c", a matches; at b against c, skipping b leaves 1 common word and
  // skipping c leaves 0, so b is reported as old and c then matches. A tie skips the old word.
  while (i < n && j < m) {
    if (word(old_text, a[i]) == word(new_text, b[j])) {
      ++i;
      ++j;
    } else if (common[at(i + 1, j)] >= common[at(i, j + 1)]) {
      changes.old_words.push_back(a[i++]);
    } else {
      changes.new_words.push_back(b[j++]);
    }
  }
  for (; i < n; ++i) changes.old_words.push_back(a[i]);
  for (; j < m; ++j) changes.new_words.push_back(b[j]);
  return changes;
}

}  // namespace vantexer
