#include "mapping/model_line.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "mapping/line_text.h"
#include "mapping/number_text.h"
#include "mapping/number_text_internal.h"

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

// The end of the word that starts at `i`: the first byte of 32 or below at or after it.
std::size_t WordEnd(const char* data, std::size_t i, std::size_t n) {
  // Eight bytes at a time: (x - 0x21..21) & ~x & 0x80..80 flags bytes below 33, and the lowest
  // flag is always exact (bytes above 127 are never flagged; they belong to words).
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  while (i + 8 <= n) {
    std::uint64_t x;
    std::memcpy(&x, data + i, 8);
    const std::uint64_t blanks = (x - kOnes * 33) & ~x & (kOnes * 0x80);
    if (blanks != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return i + static_cast<std::size_t>(std::countr_zero(blanks)) / 8;
      } else {
        break;
      }
    }
    i += 8;
  }
  while (i < n && !IsBlank(data[i])) ++i;
  return i;
}

// True iff `text` equals `lower` (lower-case letters and other bytes) with ASCII case folded.
// OR-ing 0x20 maps exactly the two cases of a letter onto its lower case; a byte that is no
// letter in `lower` must match exactly.
bool MatchesLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char want = lower[i];
    const char got = (want >= 'a' && want <= 'z') ? static_cast<char>(text[i] | 0x20) : text[i];
    if (got != want) return false;
  }
  return true;
}

LineKind KindOf(std::string_view keyword) {
  switch (keyword.size()) {
    case 6:
      if (MatchesLower(keyword, "vertex")) return LineKind::kVertex;
      if (MatchesLower(keyword, "#point")) return LineKind::kPoint;
      break;
    case 7:
      if (MatchesLower(keyword, "#texend")) return LineKind::kSectionEnd;
      break;
    case 9:
      if (MatchesLower(keyword, "#texbegin")) return LineKind::kSectionBegin;
      break;
  }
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

namespace {

// Reads up to three words of raw text, with tabs as blanks. False if a byte that cleaning drops
// stands before the end of the third word, where it could join or split words.
bool FirstWordsRaw(std::string_view text, std::string_view (&words)[3], std::size_t& end) {
  const char* const data = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (auto& word : words) {
    while (i < n && IsBlank(data[i])) {
      if (data[i] != ' ' && data[i] != '\t') return false;
      ++i;
    }
    const std::size_t start = i;
    i = WordEnd(data, i, n);
    if (i < n && data[i] != ' ' && data[i] != '\t') return false;
    word = text.substr(start, i - start);
  }
  end = i;
  return true;
}

// Reads the three numbers of raw text in one sweep, as FirstWordsRaw and ReadFields would, when
// each word is a number that the exact fast route reads, followed by a space, a tab or the end.
// False sends the caller the general way, which decides everything else.
bool ReadNumbersRaw(std::string_view text, Point3& position, std::size_t& end) {
  const char* p = text.data();
  const char* const stop = p + text.size();
  for (double* value : {&position.x, &position.y, &position.z}) {
    while (p != stop && (*p == ' ' || *p == '\t')) ++p;
    const char* const number_end = ReadNumberFast(p, stop, *value);
    if (number_end == nullptr ||
        (number_end != stop && *number_end != ' ' && *number_end != '\t')) {
      return false;
    }
    p = number_end;
  }
  end = static_cast<std::size_t>(p - text.data());
  return true;
}

}  // namespace

void FirstWords(std::string_view text, std::string& scratch, std::string_view (&words)[3],
                std::size_t* end, std::string_view* from) {
  std::size_t raw_end = 0;
  if (FirstWordsRaw(text, words, raw_end)) {
    if (end) *end = raw_end;
    if (from) *from = text;
    return;
  }
  scratch = CleanLine(text);
  const std::string_view cleaned = scratch;
  FirstWordsRaw(cleaned, words, raw_end);
  if (end) *end = raw_end;
  if (from) *from = cleaned;
}

LineHead ReadLineHead(std::string_view line, std::string& scratch) {
  LineHead head;
  std::size_t b = 0;
  while (b < line.size() && IsBlank(line[b])) ++b;
  // The raw keyword runs to the next byte of 32 or below; unless that is a space or a tab (or
  // the end), cleaning would drop it and join what follows to the keyword.
  const std::size_t e = WordEnd(line.data(), b, line.size());
  if (e == line.size() || line[e] == ' ' || line[e] == '\t') {
    // The usual case: the raw keyword is the cleaned one.
    const std::string_view keyword = line.substr(b, e - b);
    if (keyword.empty() || (keyword[0] != '#' && keyword[0] != 'v' && keyword[0] != 'V')) {
      return head;
    }
    head.kind = KindOf(keyword);
    head.rest = line.substr(e);
    return head;
  }
  // Bytes inside the keyword that cleaning drops: read the cleaned line as a whole.
  scratch = CleanLine(line);
  const SplitResult parts = SplitAt(scratch, ' ', true);
  head.kind = KindOf(parts.Head);
  head.rest = parts.Rest;
  head.cleaned = true;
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

namespace {

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// True iff the word [b, e) of `text` is "uv" in any case. OR-ing 0x20 maps exactly "U" and "u"
// onto "u", and "V" and "v" onto "v".
bool IsUVWord(std::string_view text, std::size_t b, std::size_t e) {
  return e - b == 2 && (text[b] | 0x20) == 'u' && (text[b + 1] | 0x20) == 'v';
}

// The end of the uv pair whose "uv" word ends at `i`: after the number texts, up to two, that
// follow it. A word that is no number text ends the pair early and is kept.
std::size_t PairEnd(std::string_view text, std::size_t i) {
  for (int field = 0; field < 2; ++field) {
    const std::size_t b = SkipBlanks(text, i);
    const std::size_t e = WordEnd(text.data(), b, text.size());
    if (b == e || !IsNumberText(text.substr(b, e - b))) break;
    i = e;
  }
  return i;
}

// True iff a word "uv" stands in `text`, whose first word is not one.
bool HoldsUVWord(std::string_view text) {
  for (std::size_t from = 0;;) {
    const std::size_t at = FindIgnoreCase(text.substr(from), "uv");
    if (at == std::string_view::npos) return false;
    const std::size_t b = from + at;
    if (b > 0 && IsBlank(text[b - 1]) && (b + 2 == text.size() || IsBlank(text[b + 2]))) {
      return true;
    }
    from = b + 1;
  }
}

// Sets the kept words of a vertex line from `after`, its raw-clean text between the position and
// the comment. The pairs before the first kept word are passed over here; pairs further on are
// rare, and left to the writer.
void FindKeptWords(std::string_view after, bool before_comment, RewritePieces& pieces) {
  std::size_t i = 0;
  for (;;) {
    const std::size_t b = SkipBlanks(after, i);
    if (b == after.size()) return;
    const std::size_t e = WordEnd(after.data(), b, after.size());
    if (!IsUVWord(after, b, e)) {
      i = b;
      break;
    }
    i = PairEnd(after, e);
  }
  // The blanks before the comment go with neither part, so that " #" is written the same
  // however often the line is rewritten.
  pieces.kept = before_comment ? TrimRight(after.substr(i)) : after.substr(i);
  pieces.pairs_inside = HoldsUVWord(pieces.kept);
}

}  // namespace

std::size_t ByteOrderMarkLength(std::string_view line) {
  return line.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

RewritePieces SplitVertexLine(std::string_view line, std::string& scratch,
                              std::size_t coordinates_end) {
  RewritePieces pieces;
  if (coordinates_end != std::string_view::npos) {
    // The keyword is intact and raw: it starts the line after the indentation, and no "#" can
    // come before the end of the coordinates.
    std::size_t keyword = 0;
    while (IsBlank(line[keyword])) ++keyword;
    const std::size_t hash = line.find('#', coordinates_end);
    const std::string_view after = line.substr(coordinates_end, hash - coordinates_end);
    if (!HasDroppedBytes(after)) {
      pieces.prefix = line.substr(0, keyword + 6);
      pieces.coordinates = line.substr(keyword + 6, coordinates_end - keyword - 6);
      if (hash != std::string_view::npos) pieces.comment = line.substr(hash + 1);
      FindKeptWords(after, hash != std::string_view::npos, pieces);
      return pieces;
    }
  }
  const std::size_t hash = line.find('#');
  const std::string_view before = line.substr(0, hash);
  if (hash != std::string_view::npos) pieces.comment = line.substr(hash + 1);

  const std::size_t keyword = before.find_first_of("vV");
  pieces.prefix = before.substr(0, keyword + 6);
  std::string_view tail = before.substr(keyword + 6);

  // The coordinate text ends with the third word (or with the text). What follows can only be
  // read raw when cleaning would not change it.
  std::size_t end = 0;
  FirstWords(tail, scratch, pieces.fields, &end, &tail);
  std::string_view after = tail.substr(end);
  if (tail.data() != scratch.data() && HasDroppedBytes(after)) {
    scratch = CleanLine(tail);
    tail = scratch;
    FirstWords(tail, scratch, pieces.fields, &end);
    after = tail.substr(end);
  }
  pieces.coordinates = TrimRight(tail.substr(0, end));
  FindKeptWords(after, hash != std::string_view::npos, pieces);
  return pieces;
}

RewritePieces SplitPointLine(std::string_view line, std::string& scratch) {
  RewritePieces pieces;
  const std::size_t keyword = FindIgnoreCase(line, "#p");
  pieces.prefix = line.substr(0, keyword + 6);
  // Each field is read from the remaining text trimmed at both ends, so blanks that close the
  // line never reach the comment.
  std::string_view rest = TrimRight(RawClean(line.substr(keyword + 6), scratch));
  pieces.spaced_fields = true;
  for (auto& field : pieces.fields) field = NextWord(rest);
  // Whatever lies between the third number and the comment is dropped.
  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    pieces.comment = rest.substr(hash + 1);
  }
  return pieces;
}

bool ReadFields(const std::string_view (&fields)[3], Point3& position,
                std::string_view& bad_field) {
  double* const out[3] = {&position.x, &position.y, &position.z};
  for (int i = 0; i < 3; ++i) {
    const auto value = TryParseNumber(fields[i]);
    if (!value) {
      bad_field = fields[i];
      return false;
    }
    *out[i] = *value;
  }
  return true;
}

LineReading ReadWorkLine(std::string_view line, std::string& scratch, const WorkRules& rules) {
  LineReading reading;
  const LineHead head = ReadLineHead(line, scratch);
  reading.kind = head.kind;
  if (head.kind == LineKind::kSectionBegin) {
    if (!rules.section.empty()) {
      std::string_view words[3];
      FirstWords(head.rest, scratch, words);
      reading.opens_section = EqualsIgnoreCase(words[0], rules.section);
    }
    return reading;
  }
  const bool vertex = head.kind == LineKind::kVertex;
  reading.workable = vertex || (head.kind == LineKind::kPoint && rules.accept_point);
  if (!reading.workable) return reading;

  // A keyword broken by a dropped byte reads as a keyword here, but the rewrite takes the raw
  // bytes after the indentation as the keyword and would read part of it as the first number.
  // Such a line is reported and copied like any other unreadable line, so that it can never
  // end a run.
  if (!head.keyword_intact) {
    scratch = BrokenKeywordField(line);
    reading.bad_field = scratch;
    return reading;
  }
  if (!rules.read_numbers) {
    reading.readable = true;
    return reading;
  }
  // The usual line: three plain numbers straight after the keyword.
  if (!head.cleaned) {
    std::size_t end = 0;
    if (ReadNumbersRaw(head.rest, reading.position, end)) {
      reading.readable = true;
      if (vertex) {
        reading.coordinates_end = static_cast<std::size_t>(head.rest.data() - line.data()) + end;
      }
      return reading;
    }
  }
  // The fields come from the whole rest, comment included: a "#" glued to the third number
  // makes that field unreadable.
  std::string_view fields[3];
  std::size_t end = 0;
  std::string_view read_from;
  FirstWords(head.rest, scratch, fields, &end, &read_from);
  if (!ReadFields(fields, reading.position, reading.bad_field)) return reading;
  reading.readable = true;
  const bool raw = !head.cleaned && read_from.data() == head.rest.data();
  if (raw && vertex) {
    reading.coordinates_end = static_cast<std::size_t>(read_from.data() - line.data()) + end;
  }
  return reading;
}

RewritePieces SplitWorkedLine(std::string_view line, bool vertex, std::string& scratch,
                              std::size_t coordinates_end) {
  return vertex ? SplitVertexLine(line, scratch, coordinates_end) : SplitPointLine(line, scratch);
}

namespace {

// The raw-clean pieces: cleaning has nothing left to do but turn tabs into spaces.
void AppendTabsAsSpaces(std::string& out, std::string_view text) {
  for (;;) {
    const std::size_t tab = text.find('\t');
    out.append(text.substr(0, tab));
    if (tab == std::string_view::npos) return;
    out += ' ';
    text.remove_prefix(tab + 1);
  }
}

// The kept words with their uv pairs left out, each with the blanks before it.
void AppendWithoutPairs(std::string& out, std::string_view kept) {
  for (std::size_t i = 0;;) {
    const std::size_t b = SkipBlanks(kept, i);
    if (b == kept.size()) {
      AppendTabsAsSpaces(out, kept.substr(i));
      return;
    }
    const std::size_t e = WordEnd(kept.data(), b, kept.size());
    if (IsUVWord(kept, b, e)) {
      i = PairEnd(kept, e);
      continue;
    }
    AppendTabsAsSpaces(out, kept.substr(i, e - i));
    i = e;
  }
}

void AppendNumber(std::string& out, double value) {
  char buffer[kFormatUVMaxLength];
  out.append(buffer, FormatUVInto(value, buffer));
}

}  // namespace

void AppendRewrittenLine(std::string& out, const RewritePieces& pieces, bool vertex, const UV* uv) {
  out += pieces.prefix;
  if (pieces.spaced_fields) {
    for (const auto field : pieces.fields) {
      out += ' ';
      out += field;
    }
  } else {
    AppendTabsAsSpaces(out, pieces.coordinates);
  }
  if (uv) {
    out += " uv ";
    AppendNumber(out, uv->u);
    out += ' ';
    AppendNumber(out, uv->v);
  }
  if (!pieces.kept.empty()) {
    out += ' ';
    if (pieces.pairs_inside) {
      AppendWithoutPairs(out, pieces.kept);
    } else {
      AppendTabsAsSpaces(out, pieces.kept);
    }
  }
  if (!pieces.comment.empty()) {
    out += " #";
    if (vertex) {
      out += pieces.comment;
    } else {
      AppendTabsAsSpaces(out, pieces.comment);
    }
  }
}

}  // namespace vantexer::internal
