#include "mapping/model_line.h"

#include "mapping/line_text.h"
#include "mapping/number_text.h"

namespace vantexer::internal {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// `text` itself when cleaning would only turn tabs into spaces, else its cleaned copy in
// `scratch`.
std::string_view RawClean(std::string_view text, std::string& scratch) {
  if (!HasDroppedBytes(text)) return text;
  scratch = CleanLine(text);
  return scratch;
}

LineKind KindOf(std::string_view keyword) {
  if (EqualsIgnoreCase(keyword, "vertex")) return LineKind::kVertex;
  if (EqualsIgnoreCase(keyword, "#point")) return LineKind::kPoint;
  if (EqualsIgnoreCase(keyword, "#texbegin")) return LineKind::kSectionBegin;
  if (EqualsIgnoreCase(keyword, "#texend")) return LineKind::kSectionEnd;
  return LineKind::kOther;
}

}  // namespace

std::string_view NextWord(std::string_view& text) {
  std::size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  std::size_t e = b;
  while (e < text.size() && !IsBlank(text[e])) ++e;
  const std::string_view word = text.substr(b, e - b);
  text.remove_prefix(e);
  return word;
}

LineHead ReadLineHead(std::string_view line, std::string& scratch) {
  LineHead head;
  std::size_t b = 0;
  while (b < line.size() && IsBlank(line[b])) ++b;
  std::size_t e = b;
  bool dropped = false;
  while (e < line.size() && line[e] != ' ' && line[e] != '\t') {
    dropped = dropped || static_cast<unsigned char>(line[e]) < 32;
    ++e;
  }
  if (!dropped) {
    // The usual case: the raw keyword is the cleaned one.
    const std::string_view keyword = line.substr(b, e - b);
    if (keyword.empty() || (keyword[0] != '#' && keyword[0] != 'v' && keyword[0] != 'V')) {
      return head;
    }
    head.kind = KindOf(keyword);
    if (head.kind != LineKind::kOther) head.rest = Trim(RawClean(line.substr(e), scratch));
    return head;
  }
  // Bytes inside the keyword that cleaning drops: read the cleaned line as a whole.
  scratch = CleanLine(line);
  const SplitResult parts = SplitAt(scratch, ' ', true);
  head.kind = KindOf(parts.Head);
  head.rest = parts.Rest;
  // The rewrite takes the keyword as the six bytes after the indentation.
  head.keyword_intact = !HasDroppedBytes(line.substr(b, 6));
  return head;
}

std::string BrokenKeywordField(std::string_view line) {
  std::size_t b = 0;
  while (b < line.size() && IsBlank(line[b])) ++b;
  const std::string after = CleanLine(line.substr(b + 6 < line.size() ? b + 6 : line.size()));
  std::string_view text = after;
  return std::string(NextWord(text));
}

RewritePieces SplitVertexLine(std::string_view line, std::string& scratch) {
  RewritePieces pieces;
  const std::size_t hash = line.find('#');
  const std::string_view before = line.substr(0, hash);
  if (hash != std::string_view::npos) pieces.comment = line.substr(hash + 1);

  const std::size_t keyword = before.find_first_of("vV");
  pieces.prefix = before.substr(0, keyword + 6);
  const std::string_view tail = RawClean(before.substr(keyword + 6), scratch);

  if (const std::size_t p = FindIgnoreCase(tail, "prelight"); p != std::string_view::npos) {
    pieces.prelight = tail.substr(p);
  }

  // The coordinate text ends with the third word (or with the text).
  std::size_t end = 0;
  for (int words = 0; words < 3 && end < tail.size(); ++words) {
    while (end < tail.size() && IsBlank(tail[end])) ++end;
    while (end < tail.size() && !IsBlank(tail[end])) ++end;
  }
  pieces.coordinates = TrimRight(tail.substr(0, end));

  std::string_view numbers = Trim(tail);
  for (auto& field : pieces.fields) field = NextWord(numbers);
  return pieces;
}

RewritePieces SplitPointLine(std::string_view line, std::string& scratch) {
  RewritePieces pieces;
  const std::size_t keyword = FindIgnoreCase(line, "#p");
  pieces.prefix = line.substr(0, keyword + 6);
  std::string_view rest = RawClean(line.substr(keyword + 6), scratch);
  pieces.spaced_fields = true;
  for (auto& field : pieces.fields) field = NextWord(rest);
  // Whatever lies between the third number and the comment is dropped.
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    pieces.comment = rest.substr(hash + 1);
  }
  return pieces;
}

}  // namespace vantexer::internal
