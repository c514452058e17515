// MapUV over arbitrary model scripts and parameters. Besides crashes it checks that
//  - exactly as many lines come out as went in;
//  - every line that is not a worked vertex or point line comes out byte for byte (the worked
//    lines are found by a small reading of the line rules written here, apart from the engine);
//  - mapping the output again with the same parameters changes no byte;
//  - with sane parameters and finite bounds, every u and v lies in its range.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "mapping/number_text.h"

namespace {

using vantexer::LineList;

[[noreturn]] void Fail(const char* what, std::size_t line) {
  std::fprintf(stderr, "property failed: %s (line %zu)\n", what, line);
  std::abort();
}

// The do-while wrapper makes the macro a single statement, so it can stand before an else. The
// line argument is evaluated only on failure and is printed as passed, which here is an index
// counted from 0.
#define CHECK(cond, what, line)    \
  do {                             \
    if (!(cond)) Fail(what, line); \
  } while (false)

struct Params {
  double MinU = 0, MaxU = 1, MinV = 0, MaxV = 1;
  double AxisX = 0, AxisY = 1, AxisZ = 0, AngleDeg = 0;
  bool InvertU = false, InvertV = false, SwapUV = false, DeleteUV = false, AcceptPoint = false;
  std::string SectionName;
};

// One byte picks the kind of value: 0 to 231 take a table entry (25 % 24 = 1 gives 1.0), 232 to
// 247 take eight further bytes as a raw bit pattern, and 248 to 255 give an extreme. When the
// input runs out the provider returns 0, so the remaining parameters become 0.
double PickDouble(FuzzedDataProvider& in) {
  static constexpr double kValues[] = {0,     1,    -1,  0.5,  2,     3,     10,     0.25,
                                       -0.5,  90,   -90, 180,  360,   45,    -45,    30,
                                       1e-11, -0.0, 1e6, 1e-6, 123.5, 1e300, -1e300, 5e-324};
  constexpr std::size_t kCount = sizeof kValues / sizeof kValues[0];
  const auto choice = in.ConsumeIntegral<std::uint8_t>();
  if (choice < 232) return kValues[choice % kCount];
  if (choice < 248) {
    const auto bits = in.ConsumeIntegral<std::uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  switch (choice % 4) {
    case 0:
      return std::numeric_limits<double>::infinity();
    case 1:
      return -std::numeric_limits<double>::infinity();
    case 2:
      return std::numeric_limits<double>::quiet_NaN();
    default:
      return std::numeric_limits<double>::max();
  }
}

// ---- The line rules, read independently of the engine. ----

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Control bytes other than tab vanish without splitting a word, so "ver\x01tex" still reads as
// "vertex". The unsigned cast keeps bytes of 128 and above.
std::string Cleaned(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\t') {
      out += ' ';
    } else if (static_cast<unsigned char>(c) >= 32) {
      out += c;
    }
  }
  return out;
}

// The result is a view into the argument, which must outlive it; HeadOf keeps its cleaned copy in
// a named variable for this reason.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only A to Z change and the length stays the same, so an offset found in the lowered copy is
// valid in the original text as well.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

struct Head {
  std::string keyword;  // lower case
  std::string rest;
};

// After Cleaned the only blank left is the space, so one search splits the line: "\tVertex  1 2"
// gives the keyword "vertex" and the rest "1 2". A line of one word has an empty rest.
Head HeadOf(std::string_view line) {
  const std::string clean = Cleaned(line);
  const std::string_view text = Trimmed(clean);
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return {Lower(text), {}};
  return {Lower(Trimmed(text.substr(0, space))), std::string(Trimmed(text.substr(space + 1)))};
}

// For each line: is it a vertex or (accepted) point line inside the worked region?
std::vector<bool> WorkableLines(const LineList& lines, bool accept_point,
                                std::string_view section_name) {
  // A name made only of blanks counts as no name, and then the whole file is the worked region.
  const std::string name = Lower(Trimmed(section_name));
  const bool use_section = !name.empty();
  bool inside = !use_section;
  std::vector<bool> workable(lines.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // The first line is read after a UTF-8 byte order mark.
    if (i == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    const Head head = HeadOf(line);
    if (use_section) {
      if (inside) {
        // Leaving the section is not final: a later begin line with the same name opens it again.
        // A begin line met while inside has no effect.
        if (head.keyword == "#texend") {
          inside = false;
          continue;
        }
      } else {
        if (head.keyword == "#texbegin") {
          const std::string_view rest = head.rest;
          // Only the first word after the marker is compared, so a section name with a blank
          // inside it matches nothing and leaves every line unworked.
          inside = Lower(rest.substr(0, rest.find(' '))) == name;
        }
        continue;
      }
    }
    workable[i] = head.keyword == "vertex" || (accept_point && head.keyword == "#point");
  }
  return workable;
}

// u and v as written after " uv "; false when the line has no uv pair.
bool ReadUV(std::string_view line, double& u, double& v) {
  // u must be followed by a space, while v may end the line: "vertex 1 2 3 uv 0.5 0.25" gives 0.5
  // and 0.25. Both outputs stay untouched unless both numbers parse.
  const std::size_t uv = line.find(" uv ");
  if (uv == std::string_view::npos) return false;
  std::string_view rest = line.substr(uv + 4);
  const std::size_t space = rest.find(' ');
  if (space == std::string_view::npos) return false;
  const auto pu = vantexer::TryParseNumber(rest.substr(0, space));
  rest.remove_prefix(space + 1);
  const auto pv = vantexer::TryParseNumber(rest.substr(0, rest.find(' ')));
  if (!pu || !pv) return false;
  u = *pu;
  v = *pv;
  return true;
}

struct Run {
  LineList out;
  std::vector<std::size_t> reported;
  bool threw = false;
  vantexer::MapSummary summary;
};

Run MapOnce(const LineList& in, const Params& p) {
  static const std::string kTail = "' is not a valid floating point value";
  Run run;
  vantexer::TkvVantexer mapper;
  const vantexer::MapMessageSink sink = [&](const std::string& message, std::size_t index) {
    // The size test comes first because the subtraction in the compare would wrap around for a
    // message shorter than the tail.
    CHECK(message.size() >= kTail.size() + 1 && message.front() == '\'' &&
              message.compare(message.size() - kTail.size(), kTail.size(), kTail) == 0,
          "message text", index);
    CHECK(index < in.size(), "message line index", index);
    // Strictly rising indexes also rule out two messages for one line, and the single forward walk
    // over the reported lines in the entry point depends on that order.
    CHECK(run.reported.empty() || run.reported.back() < index, "messages in line order", index);
    run.reported.push_back(index);
  };
  // Only MapLineError is caught; another exception type leaves the target and ends the run as a
  // crash.
  try {
    mapper.MapUV(in, run.out, p.MinU, p.MaxU, p.MinV, p.MaxV, p.AxisX, p.AxisY, p.AxisZ, p.AngleDeg,
                 p.InvertU, p.InvertV, p.SwapUV, p.DeleteUV, p.AcceptPoint, p.SectionName, sink);
  } catch (const vantexer::MapLineError& e) {
    // Only delete mode reads the numbers late enough to fail this way.
    CHECK(p.DeleteUV, "conversion error outside delete mode", e.line_index());
    run.threw = true;
  }
  run.summary = mapper.Summary();
  return run;
}

bool Sane(const Params& p) {
  for (const double x : {p.MinU, p.MaxU, p.MinV, p.MaxV}) {
    if (!std::isfinite(x) || std::fabs(x) > 1e6) return false;
  }
  return true;
}

// The extents are tested, not just the ends: two finite ends such as -1e308 and 1e308 have a
// difference that overflows to infinity.
bool FiniteBounds(const vantexer::ProjectionBounds& b) {
  return b.Valid && std::isfinite(b.MaxX - b.MinX) && std::isfinite(b.MaxY - b.MinY);
}

// The ends may come in either order. The slack covers rounding to six decimals: for 0 to 1, a
// value of 1.0000005 passes and 1.000001 fails. A NaN fails both comparisons.
void CheckRange(double value, double a, double b, std::size_t line) {
  const double lo = std::fmin(a, b), hi = std::fmax(a, b);
  const double slack = 5.1e-7 + 1e-12 * std::fmax(std::fabs(a), std::fabs(b));
  CHECK(value >= lo - slack && value <= hi + slack, "u or v outside its range", line);
}

}  // namespace

// The provider takes numbers from the end of the input and the remaining bytes from its front, so
// an input starts with the script text and ends with the parameters. Changing the order or the
// types of these reads gives saved inputs another meaning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Params p;
  p.MinU = PickDouble(in);
  p.MaxU = PickDouble(in);
  p.MinV = PickDouble(in);
  p.MaxV = PickDouble(in);
  p.AxisX = PickDouble(in);
  p.AxisY = PickDouble(in);
  p.AxisZ = PickDouble(in);
  p.AngleDeg = PickDouble(in);
  const auto flags = in.ConsumeIntegral<std::uint8_t>();
  p.InvertU = flags & 1;
  p.InvertV = flags & 2;
  p.SwapUV = flags & 4;
  p.DeleteUV = (flags & 0x18) == 0x18;  // one run in four
  p.AcceptPoint = flags & 0x20;
  const int section_mode = (flags >> 6) & 3;
  // Both slice values are read in every section mode, so the mode does not shift where the script
  // ends.
  const auto slice_at = in.ConsumeIntegral<std::uint16_t>();
  const auto slice_length = in.ConsumeIntegralInRange<std::size_t>(0, 12);
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  if (section_mode == 2) {
    // The word after the first section marker, so that sections are found often.
    const std::string lower = Lower(bytes);
    const std::size_t marker = lower.find("#texbegin ");
    if (marker != std::string::npos) {
      std::string_view rest = std::string_view(bytes).substr(marker + 10);
      rest = rest.substr(0, rest.find_first_of(" \t\r\n"));
      // The added blank and tab make the engine trim the name itself. If no word follows the
      // marker, the name is all blanks and selects the whole file.
      p.SectionName = " " + std::string(rest) + "\t";
    }
  } else if (section_mode == 3 && !bytes.empty()) {
    const std::size_t at = slice_at % bytes.size();
    p.SectionName = bytes.substr(at, slice_length);
  }

  const LineList script = LineList::FromBytes(bytes);
  const Run first = MapOnce(script, p);
  if (first.threw) return 0;

  const std::vector<bool> workable = WorkableLines(script, p.AcceptPoint, p.SectionName);
  CHECK(first.out.size() == script.size(), "line count", script.size());
  std::size_t workable_count = 0;
  for (const bool w : workable) workable_count += w;
  for (const std::size_t i : first.reported) {
    CHECK(workable[i], "message for a line that is not a vertex or point line", i);
    CHECK(first.out[i] == script[i], "reported line changed", i);
  }

  // Delete mode needs no bounds. In the other modes, missing bounds mean that nothing may be
  // rewritten, so the counts below then require every workable line to be unreadable.
  const bool mapped = p.DeleteUV || first.summary.bounds.Valid;
  const std::size_t rewritten = first.summary.vertex_lines + first.summary.point_lines;
  CHECK(rewritten + first.summary.unreadable_lines == workable_count, "summary counts", 0);
  CHECK(first.summary.unreadable_lines == first.reported.size(), "unreadable count", 0);
  CHECK(mapped || rewritten == 0, "lines rewritten without bounds", 0);

  const bool check_range = !p.DeleteUV && Sane(p) && FiniteBounds(first.summary.bounds);
  // Cursor into the rising list of reported lines; it moves on only when its line is reached.
  std::size_t next_reported = 0;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const bool reported =
        next_reported < first.reported.size() && first.reported[next_reported] == i;
    if (reported) ++next_reported;
    if (!workable[i] || !mapped) {
      CHECK(first.out[i] == script[i], "a line that is not worked changed", i);
      continue;
    }
    if (reported || p.DeleteUV) continue;
    double u, v;
    CHECK(ReadUV(first.out[i], u, v), "worked line without a readable uv pair", i);
    if (check_range) {
      CheckRange(u, p.MinU, p.MaxU, i);
      CheckRange(v, p.MinV, p.MaxV, i);
    }
  }

  // Written and read back, the lines stay as many: none holds a line break.
  CHECK(LineList::FromBytes(first.out.ToBytes()).size() == script.size(), "line break in output",
        0);

  const Run second = MapOnce(first.out, p);
  CHECK(!second.threw, "second run failed", 0);
  CHECK(second.out.size() == script.size(), "line count of the second run", 0);
  // Reported lines were copied unchanged, so the second run must stumble over the same ones at the
  // same indexes.
  CHECK(second.reported == first.reported, "second run reports other lines", 0);
  for (std::size_t i = 0; i < script.size(); ++i) {
    CHECK(second.out[i] == first.out[i], "second run changed the line", i);
  }
  return 0;
}
