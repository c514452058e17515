// Line edits of a model script: a line replaced, new lines inserted after a line, and the map
// from old line numbers to new ones. Every line not edited is copied byte for byte.
#ifndef VANTEXER_REWRITE_LINE_EDITS_H_
#define VANTEXER_REWRITE_LINE_EDITS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mapping/line_ends.h"
#include "mapping/line_list.h"
#include "mapping/projection.h"

namespace vantexer {

// The text of a worked vertex (or point) line with `uv` as its uv pair, by the rule of the
// line-for-line rewrite; with `uv` null, the line without one (delete mode). A byte order mark
// before the keyword (the file's first line) stays only with `keep_mark` (not in a copy).
std::string LineWithUV(std::string_view line, bool vertex, const UV* uv, bool keep_mark = true);

// In the comment of `line` (after the first '#' that does not open "#!"), a number standing alone
// equal to `old_number` becomes `new_number`. Returns true when it changed the line.
bool RenumberIdComment(std::string& line, std::uint32_t old_number, std::uint32_t new_number);

// Where one word stands in its line.
struct WordSpan {
  std::size_t begin = 0, size = 0;
};

// The vertex number words of a face line (after the keyword, and after the count of a polygon),
// up to a "Tag" or the comment, as the model reader reads them; `numbers` gets their values.
// False when a word is no whole number or `polygon` says a count that does not match.
bool FaceIndexWords(std::string_view line, bool polygon, std::vector<WordSpan>& words,
                    std::vector<std::int64_t>& numbers);

// `line` with the words at `spans` replaced by `texts` (same count, spans in order); the bytes
// between them stay as they are.
std::string ReplaceWords(std::string_view line, const std::vector<WordSpan>& spans,
                         const std::vector<std::string>& texts);

class LineEdits {
 public:
  explicit LineEdits(std::size_t line_count) : replacement_(line_count, kNone) {}

  // Line `line` becomes `text` (the last call counts).
  void Replace(std::size_t line, std::string_view text);
  // Adds `text` after line `line` (after any line added there before).
  void InsertAfter(std::size_t line, std::string_view text);

  std::size_t replaced() const { return replaced_; }
  std::size_t inserted() const { return inserts_.size(); }
  bool empty() const { return replaced_ == 0 && inserts_.empty(); }

  struct Output {
    LineList lines;
    LineEnds ends;  // of `lines`: each old line keeps its break, an added line takes its
                    // predecessor's (kKeep), or every line CR LF (kCrLf)
    std::vector<std::uint32_t> new_line;  // one per old line: its index in `lines`
  };
  // The edited copy of `in`, which must have the line count given at construction.
  Output Apply(const LineList& in, LineEndRule rule) const;

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct Insert {
    std::size_t after = 0;
    std::size_t begin = 0, size = 0;  // in text_
  };
  std::vector<std::uint32_t> replacement_;  // per line: index into pieces_, or kNone
  std::vector<std::pair<std::size_t, std::size_t>> pieces_;  // begin and size in text_
  std::vector<Insert> inserts_;
  std::string text_;
  std::size_t replaced_ = 0;
};

}  // namespace vantexer

#endif  // VANTEXER_REWRITE_LINE_EDITS_H_
