/*
 * Edits lines of a model script while keeping the bytes around each edit. The free functions work
 * on the text of one line; FaceIndexWords finds the spans that ReplaceWords then fills. LineEdits
 * collects whole-line replacements and insertions by old line number, with their texts in one
 * shared buffer, and Apply alone builds the new list, leaving its input as it was.
 */
#include "rewrite/line_edits.h"

#include <algorithm>
#include <cassert>

#include "mapping/model_line.h"
#include "model/line_words.h"

namespace vantexer {

std::string LineWithUV(std::string_view line, bool vertex, const UV* uv, bool keep_mark) {
  // Only a file's first line can start with a byte order mark before its keyword.
  const std::size_t mark = internal::ByteOrderMarkLength(line);
  std::string out(keep_mark ? line.substr(0, mark) : std::string_view());
  line.remove_prefix(mark);
  std::string scratch;
  const internal::RewritePieces pieces =
      internal::SplitWorkedLine(line, vertex, scratch, std::string_view::npos);
  internal::AppendRewrittenLine(out, pieces, vertex, uv);
  return out;
}

bool RenumberIdComment(std::string& line, std::uint32_t old_number, std::uint32_t new_number) {
  std::size_t hash = line.find('#');
  // Searching on from hash + 2 passes over the "#!", so in "#!x #7" the second '#' counts.
  while (hash != std::string::npos && hash + 1 < line.size() && line[hash + 1] == '!') {
    hash = line.find('#', hash + 2);
  }
  if (hash == std::string::npos) return false;
  std::size_t begin = hash + 1;
  while (begin < line.size() && internal::IsBlank(line[begin])) ++begin;
  std::size_t end = begin;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  // Ten digits are enough for any 32-bit number and keep stoull from overflowing. Leading zeros
  // count as digits but not in the value: "007" matches 7 and loses them when replaced.
  if (end == begin || end - begin > 10) return false;
  for (std::size_t i = end; i < line.size(); ++i) {
    if (!internal::IsBlank(line[i])) return false;
  }
  if (std::stoull(line.substr(begin, end - begin)) != old_number) return false;
  line.replace(begin, end - begin, std::to_string(new_number));
  return true;
}

bool FaceIndexWords(std::string_view line, bool polygon, std::vector<WordSpan>& words,
                    std::vector<std::int64_t>& numbers) {
  words.clear();
  numbers.clear();
  internal::Words reader(line);
  reader.Next();  // the keyword
  std::int64_t count = -1;
  if (polygon && !internal::ReadInteger(reader.Next(), count)) return false;
  for (std::string_view word = reader.Next(); !word.empty(); word = reader.Next()) {
    // Setting bit 0x20 folds ASCII capitals to small letters, so "TAG" ends the list too.
    if (word.size() == 3 && (word[0] | 0x20) == 't' && (word[1] | 0x20) == 'a' &&
        (word[2] | 0x20) == 'g') {
      break;
    }
    std::int64_t value = 0;
    if (!internal::ReadInteger(word, value)) return false;
    // The offset is a pointer difference, so the word must be a view into `line` itself.
    words.push_back({static_cast<std::size_t>(word.data() - line.data()), word.size()});
    numbers.push_back(value);
  }
  // Only a polygon line states a count. For other kinds the caller has to compare the number of
  // words, as PlanModelRewrite does with face.count.
  return !polygon || count == static_cast<std::int64_t>(words.size());
}

std::string ReplaceWords(std::string_view line, const std::vector<WordSpan>& spans,
                         const std::vector<std::string>& texts) {
  assert(spans.size() == texts.size());
  std::string out;
  out.reserve(line.size() + 8 * spans.size());
  std::size_t at = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    // Spans must ascend without overlap, or this unsigned length wraps. In "quad 3 7 8 4", span
    // {7, 1} with "12" copies "quad 3 ", adds "12" and goes on at 8, giving "quad 3 12 8 4".
    out.append(line.substr(at, spans[i].begin - at));
    out.append(texts[i]);
    at = spans[i].begin + spans[i].size;
  }
  out.append(line.substr(at));
  return out;
}

void LineEdits::Replace(std::size_t line, std::string_view text) {
  assert(line < replacement_.size());
  // A second call for the same line is not counted again; its earlier text stays in text_ unused.
  if (replacement_[line] == kNone) ++replaced_;
  replacement_[line] = static_cast<std::uint32_t>(pieces_.size());
  pieces_.emplace_back(text_.size(), text.size());
  text_.append(text);
}

void LineEdits::InsertAfter(std::size_t line, std::string_view text) {
  assert(line < replacement_.size());
  inserts_.push_back({line, text_.size(), text.size()});
  text_.append(text);
}

LineEdits::Output LineEdits::Apply(const LineList& in, LineEndRule rule) const {
  assert(in.size() == replacement_.size());
  std::vector<Insert> inserts = inserts_;
  // The sort must be stable so that lines added after the same line keep the order of their calls.
  std::stable_sort(inserts.begin(), inserts.end(),
                   [](const Insert& a, const Insert& b) { return a.after < b.after; });
  const std::size_t count = in.size();
  const LineEnds& in_ends = in.Ends();
  Output out;
  out.lines.Reserve(count + inserts.size(), in.ByteSize() + text_.size());
  out.new_line.resize(count);
  const std::string_view text = text_;
  // The break of the last line written, which an inserted line after it takes.
  auto record = [&](LineBreak b) {
    if (rule == LineEndRule::kKeep) out.ends.Record(b);
  };
  std::size_t next_insert = 0;
  for (std::size_t i = 0; i < count; ++i) {
    out.new_line[i] = static_cast<std::uint32_t>(out.lines.size());
    const std::uint32_t r = replacement_[i];
    out.lines.Add(r == kNone ? in[i] : text.substr(pieces_[r].first, pieces_[r].second));
    LineBreak b = in_ends.Of(i, count);
    const bool followed = next_insert < inserts.size() && inserts[next_insert].after == i;
    // A line that had no break (the last one) gets the usual one when lines come after it.
    if (b == LineBreak::kNone && followed) b = in_ends.Usual();
    record(b);
    for (; next_insert < inserts.size() && inserts[next_insert].after == i; ++next_insert) {
      out.lines.Add(text.substr(inserts[next_insert].begin, inserts[next_insert].size));
      // A missing final break moves to the new last line. With two inserts after an unbroken last
      // line, that line and the first insert get the usual break and the second insert gets none.
      const bool last = i + 1 == count && next_insert + 1 == inserts.size();
      record(last && in_ends.Of(i, count) == LineBreak::kNone ? LineBreak::kNone : b);
    }
  }
  return out;
}

}  // namespace vantexer
