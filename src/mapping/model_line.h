#ifndef VANTEXER_MAPPING_MODEL_LINE_H_
#define VANTEXER_MAPPING_MODEL_LINE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "mapping/projection.h"

namespace vantexer::internal {

// How MapUV reads the lines of a model script. Views returned here point into the line or into
// the caller's scratch string, and stay valid until either changes.

enum class LineKind { kOther, kVertex, kPoint, kSectionBegin, kSectionEnd };

struct LineHead {
  LineKind kind = LineKind::kOther;
  // What follows the keyword: raw text, or cleaned text when `cleaned` is set. Read its words
  // with FirstWords. Only set for the four kinds other than kOther.
  std::string_view rest;
  bool cleaned = false;
  // False when the six bytes after the indentation hold a byte that cleaning drops ("ver" 0x01
  // "tex"): a vertex or point keyword is then not those six bytes of the raw line.
  bool keyword_intact = true;
};

// The keyword of the cleaned line and the rest after it.
LineHead ReadLineHead(std::string_view line, std::string& scratch);

// Takes the first word of `text` (a run of bytes above 32 after skipping bytes of 32 and
// below) and leaves `text` holding what follows it. An empty view when no word is left.
std::string_view NextWord(std::string_view& text);

// The first three words of CleanLine(text) (empty views where there are fewer), read from the
// raw text when cleaning would change nothing before the third word ends, else from a cleaned
// copy in `scratch`. `end`, when not null, receives where the third word ends in the text the
// words point into (or that text's length), and `from` that text itself.
void FirstWords(std::string_view text, std::string& scratch, std::string_view (&words)[3],
                std::size_t* end = nullptr, std::string_view* from = nullptr);

// The text that the rewrite would read as the first number of a line whose keyword is not
// intact: the first word after the line's first six bytes past its indentation.
std::string BrokenKeywordField(std::string_view line);

// The five pieces of a rewritten line. Pieces marked "raw-clean" still hold tabs that must be
// written as spaces (AppendCleaned does that); no other byte below 32 is left in them.
struct RewritePieces {
  std::string_view prefix;  // raw: indentation and keyword
  // Raw-clean. A vertex line keeps the spacing between keyword and numbers; a point line has no
  // coordinate text of its own and is written as a space before each field.
  std::string_view coordinates;
  bool spaced_fields = false;
  // Raw-clean, vertex lines only: every word between the position and the comment but the uv
  // pairs (a word "uv" in any case and the up to two number texts after it), from the first
  // word kept on; without the blanks before the comment. Empty if no word is kept.
  std::string_view kept;
  // `kept` holds uv pairs after its first word: the writer leaves them out, each with the blanks
  // before it. False on the common lines, whose pair stands right after the position.
  bool pairs_inside = false;
  std::string_view comment;    // after the "#" (raw for a vertex, raw-clean for a point)
  std::string_view fields[3];  // the three number fields, empty where one is missing
};

// The pieces of a vertex line. The line must hold "v" or "V" followed by five more bytes before
// its first "#" (the first pass makes sure of that). `coordinates_end`, when known, is where the
// third number ends in the raw line, read there without cleaning; the fields are then left
// empty, the caller having read them already.
RewritePieces SplitVertexLine(std::string_view line, std::string& scratch,
                              std::size_t coordinates_end = std::string_view::npos);
// The pieces of a point line. The line must hold "#p" or "#P" followed by four more bytes.
RewritePieces SplitPointLine(std::string_view line, std::string& scratch);

// How many bytes of a UTF-8 byte order mark open `line`: 3 or 0. Only a file's first line may
// start with one; the rules read that line after the mark, and the writer puts the mark back
// before the rewritten line.
std::size_t ByteOrderMarkLength(std::string_view line);

// The per-line rules of a mapping run, which every way of running one (the line lists, the
// streamed file) calls, so that all give the same lines.

// What a run asks of its lines.
struct WorkRules {
  bool accept_point = false;  // point lines are worked like vertex lines
  bool read_numbers = true;   // false in delete mode, whose first pass does not read them
  std::string_view section;   // the trimmed section name; empty for the whole script
};

// What the first pass of a run learns from one line.
struct LineReading {
  LineKind kind = LineKind::kOther;
  // A section begin marker whose first word is the run's section name.
  bool opens_section = false;
  // A vertex line, or a point line of a run that accepts them: worked when in the region.
  bool workable = false;
  // For a workable line: true when its numbers were read (or are not read, in delete mode);
  // else `bad_field` holds the text its message names.
  bool readable = false;
  Point3 position;
  // Into the line or the scratch string.
  std::string_view bad_field;
  // For a readable vertex line: where its coordinates end in the raw line, when they could be
  // read there without cleaning (for SplitVertexLine); npos otherwise.
  std::size_t coordinates_end = std::string_view::npos;
};

LineReading ReadWorkLine(std::string_view line, std::string& scratch, const WorkRules& rules);

// The worked region of a run over the lines in order: the whole script, or with a section name
// the lines inside the sections of that name (the markers themselves outside).
class WorkedRegion {
 public:
  explicit WorkedRegion(bool use_section) : use_section_(use_section), inside_(!use_section) {}
  // A region that starts in the middle of a script, inside a section or not.
  WorkedRegion(bool use_section, bool inside) : use_section_(use_section), inside_(inside) {}

  // True iff the line lies in the region; a marker line moves the region for the lines after it.
  // Call it for every line, in order.
  bool Takes(LineKind kind, bool opens_section) {
    if (!use_section_) return true;
    if (inside_) {
      if (kind != LineKind::kSectionEnd) return true;
      inside_ = false;
    } else if (kind == LineKind::kSectionBegin) {
      inside_ = opens_section;
    }
    return false;
  }
  bool Inside() const { return inside_; }

 private:
  bool use_section_;
  bool inside_;
};

// The pieces of a worked line (SplitVertexLine or SplitPointLine).
RewritePieces SplitWorkedLine(std::string_view line, bool vertex, std::string& scratch,
                              std::size_t coordinates_end);

// Reads the three fields; on failure `bad_field` receives the text of the first field that is
// not a number.
bool ReadFields(const std::string_view (&fields)[3], Point3& position, std::string_view& bad_field);

// Appends the rewritten line: prefix, coordinates, the uv pair (none when `uv` is null, in
// delete mode), the kept words and the comment, one space before each of the last three.
void AppendRewrittenLine(std::string& out, const RewritePieces& pieces, bool vertex, const UV* uv);

}  // namespace vantexer::internal

#endif  // VANTEXER_MAPPING_MODEL_LINE_H_
