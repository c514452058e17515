// How the model reader splits a line into words, shared with the rewrite that edits face lines
// word by word.
#ifndef VANTEXER_MODEL_LINE_WORDS_H_
#define VANTEXER_MODEL_LINE_WORDS_H_

#include <cstdint>
#include <string_view>

namespace vantexer::internal {

inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The words of a line as the format reads them: separated by blanks, `#` starting a comment
// except `#!`, whose text is read as if the marker were a blank.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}

  // The next word; empty at the end of the line or at a comment.
  std::string_view Next() {
    for (;;) {
      std::size_t b = 0;
      while (b < rest_.size() && IsBlank(rest_[b])) ++b;
      rest_.remove_prefix(b);
      if (rest_.empty()) return {};
      if (rest_[0] == '#') {
        if (rest_.size() >= 2 && rest_[1] == '!') {
          rest_.remove_prefix(2);
          continue;
        }
        rest_ = {};
        return {};
      }
      std::size_t e = 1;
      while (e < rest_.size() && !IsBlank(rest_[e]) && rest_[e] != '#') ++e;
      const std::string_view word = rest_.substr(0, e);
      rest_.remove_prefix(e);
      return word;
    }
  }

 private:
  std::string_view rest_;
};

// A whole number as face indices, tags and counts are written ("3", also "3." or "+3");
// false for anything else or beyond the range of int64.
bool ReadInteger(std::string_view text, std::int64_t& out);

}  // namespace vantexer::internal

#endif  // VANTEXER_MODEL_LINE_WORDS_H_
