#ifndef VANTEXER_MAPPING_LINE_ENDS_H_
#define VANTEXER_MAPPING_LINE_ENDS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantexer {

// The break that ends one line of a text.
enum class LineBreak : std::uint8_t {
  kCrLf,  // "\r\n"
  kLf,    // "\n"
  kCr,    // "\r"
  kNone,  // the last line of a text that does not end in a break
};

// The bytes of `b` ("" for kNone).
inline std::string_view LineBreakBytes(LineBreak b) {
  constexpr std::string_view kBytes[] = {"\r\n", "\n", "\r", ""};
  return kBytes[static_cast<std::size_t>(b)];
}

// How a rewritten model script ends its lines.
enum class LineEndRule {
  kCrLf,  // every line followed by CR LF, the last one included (the window's form)
  kKeep,  // every line keeps the break it was read with, a missing final break stays missing
};

// The breaks of a text's lines, in order, as its reader found them, so that a writer can give
// each line back its own break.
//
// Each line keeps its own break, also in a text whose breaks are mixed. The cost stays small for
// any size: a text whose lines all end alike (every file a tool writes) is held as that one break
// and whether the last line had one; only a mixed text keeps a byte per line.
//
// A line past the recorded ones (a list that grew after reading) ends with the usual break.
class LineEnds {
 public:
  // Nothing recorded: every line ends in CR LF.
  LineEnds() = default;

  // Records the break of the next line. kNone may only end the last line.
  void Record(LineBreak b) {
    if (b == LineBreak::kNone) {
      final_break_missing_ = true;
    } else if (count_ == 0) {
      usual_ = b;
    } else if (!kinds_.empty() || b != usual_) {
      RecordMixed(b);
    }
    ++count_;
  }

  // The break that line `index` of a text of `line_count` lines ends with.
  LineBreak Of(std::size_t index, std::size_t line_count) const {
    if (final_break_missing_ && index + 1 == line_count && index + 1 == count_) {
      return LineBreak::kNone;
    }
    if (index < kinds_.size()) return static_cast<LineBreak>(kinds_[index]);
    return usual_;
  }

  // The break of the first line (CR LF when nothing was recorded); every line has it unless
  // Mixed().
  LineBreak Usual() const { return usual_; }
  // True iff not all lines end with the same break (a missing final break aside).
  bool Mixed() const { return !kinds_.empty(); }
  bool FinalBreakMissing() const { return final_break_missing_; }
  // Number of lines recorded.
  std::size_t size() const { return count_; }

 private:
  void RecordMixed(LineBreak b);

  LineBreak usual_ = LineBreak::kCrLf;
  bool final_break_missing_ = false;
  std::size_t count_ = 0;
  // Empty until the first line whose break differs from the usual one; from then on the break of
  // every line so far.
  std::vector<std::uint8_t> kinds_;
};

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_LINE_ENDS_H_
