/*
 * Lays out a finished ProjectionReport as plain text and translates between the flag lists of
 * `--fail-on` and FaceFlags. CheckText drives the report side: it writes the heading and both
 * count lines, then a table row per texture group, the notes and the flagged faces, taking its
 * wording from CountsText, SharePercent and the helpers of projection_text.h. ParseFailOn and
 * FailOnText work apart from it and share one table of names, so what one reads the other prints
 * in the same words. Nothing here changes the report or keeps state between calls.
 */
#include "report_text/check_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "mapping/line_text.h"
#include "mapping/number_text.h"
#include "report_text/projection_text.h"

namespace vantexer {

namespace {

// Rows of cells printed in columns as wide as their widest cell, each cell after two blanks;
// cells of a right-aligned column are padded on the left. Blanks at a line's end are dropped.
class TextTable {
 public:
  // The number of flags fixes the number of columns: a row may have fewer cells but never more,
  // because Text indexes the widths and flags by cell.
  explicit TextTable(std::vector<bool> right_aligned) : right_(std::move(right_aligned)) {}

  void AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

  // Needs all rows first, since one long cell widens its column in every line. Widths count bytes,
  // not displayed characters.
  std::string Text() const {
    std::vector<std::size_t> width(right_.size(), 0);
    for (const auto& row : rows_) {
      for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    }
    std::string text;
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        const std::size_t pad = width[c] - row[c].size();
        line += "  ";
        if (right_[c]) line.append(pad, ' ');
        line += row[c];
        if (!right_[c]) line.append(pad, ' ');
      }
      while (line.back() == ' ') line.pop_back();
      text += line + '\n';
    }
    return text;
  }

 private:
  std::vector<bool> right_;
  std::vector<std::vector<std::string>> rows_;
};

struct FlagName {
  std::string_view name;
  FaceFlag flag;
};
// The order here is the order FailOnText prints. The error message in ParseFailOn spells the names
// out again, so a new entry must be added there too.
constexpr std::array<FlagName, 3> kFailOnNames = {{
    {"zero-area", kFaceZeroArea},
    {"mirrored", kFaceMirrored},
    {"stretched", kFaceStretched},
}};

}  // namespace

std::string CountsText(const FlagCounts& counts, bool with_no_uv) {
  std::string text = std::to_string(counts.degenerate) + " degenerate, ";
  if (with_no_uv) text += std::to_string(counts.no_uv) + " without uv, ";
  text += std::to_string(counts.zero_area) + " zero-area, " + std::to_string(counts.mirrored) +
          " mirrored, " + std::to_string(counts.stretched) + " stretched, " +
          std::to_string(counts.fine) + " fine";
  return text;
}

std::string SharePercent(double share) {
  // Rounded down, after a nudge for shares such as 0.29 that a double holds just below their
  // value; a share advised to take more than one projection never shows the advice's percentage.
  double percent = std::floor(std::clamp(share, 0.0, 1.0) * 100 + 1e-9);
  // The nudge can lift a share just under the limit: 0.699999999999 gives 70 above, and this cap
  // brings it back to 69.
  if (share < kCleanShareAdvice) {
    percent = std::min(percent, std::ceil(kCleanShareAdvice * 100) - 1);
  }
  return std::to_string(static_cast<int>(percent)) + " %";
}

std::string CheckText(std::string_view file, const Model& model, const ProjectionReport& report,
                      const MapParameters& params, std::size_t faces_shown) {
  std::string text(file);
  text += ": " + std::to_string(report.faces.size()) +
          (report.faces.size() == 1 ? " face worked" : " faces worked");
  if (params.DeleteUV) text += " (delete mode writes no uv)";
  text += "\n";
  text += "  new uv:     " + CountsText(report.new_counts, false) + "\n";
  text += "  current uv: " + CountsText(report.current_counts, true) + "\n";

  if (!report.groups.empty()) {
    // One flag per heading below; the texture, the best method and the untitled advice column are
    // left-aligned.
    TextTable table({false, true, true, true, true, true, false, true, false});
    table.AddRow(
        {"texture", "faces", "zero-area", "mirrored", "stretched", "fine", "best", "clean", ""});
    for (const TextureGroup& group : report.groups) {
      table.AddRow(
          {group.texture ? *group.texture : std::string("(none)"), std::to_string(group.faces),
           std::to_string(group.new_counts.zero_area), std::to_string(group.new_counts.mirrored),
           std::to_string(group.new_counts.stretched), std::to_string(group.new_counts.fine),
           std::string(FixedMethodName(group.best_method)), SharePercent(group.clean_share),
           std::string(GroupAdvice(group))});
    }
    text += table.Text();
  }
  for (const std::string& note : ProjectionNotes(report)) text += "  note: " + note + "\n";

  std::size_t flagged = 0;
  for (const WorkedFace& worked : report.faces) {
    if (worked.new_flags == 0) continue;
    // Counting goes on past the limit so that the closing line knows the rest: with 13 flagged
    // faces and a limit of 10, ten are listed and "3 more" follows.
    if (++flagged > faces_shown) continue;
    // The stored line number counts from 0 and is printed from 1; widening it first keeps the
    // addition from wrapping.
    text += std::string(file) + ":" +
            std::to_string(std::uint64_t{model.faces[worked.face].line} + 1) + ": " +
            FaceLabel(model, worked.face) + ": " + FaceProblemText(model, report, worked, params) +
            "\n";
  }
  if (flagged > faces_shown) {
    text += "  ... and " + std::to_string(flagged - faces_shown) + " more flagged " +
            (flagged - faces_shown == 1 ? "face" : "faces") + "\n";
  }
  return text;
}

FailOnFlags ParseFailOn(std::string_view text) {
  FailOnFlags result;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma, substr takes the whole remainder. An empty name, as after a trailing comma,
    // matches no entry and ends in the error below.
    const std::string_view name = Trim(text.substr(0, comma));
    const auto known =
        std::find_if(kFailOnNames.begin(), kFailOnNames.end(),
                     [&](const FlagName& f) { return EqualsIgnoreCase(f.name, name); });
    if (known == kFailOnNames.end()) {
      // One unknown name rejects the whole list, dropping flags already gathered.
      return {0, "expected zero-area, mirrored or stretched, separated by commas, got '" +
                     std::string(name) + "'"};
    }
    result.flags = static_cast<FaceFlags>(result.flags | known->flag);
    if (comma == std::string_view::npos) return result;
    text.remove_prefix(comma + 1);
  }
}

// Expects at least one of the three named flags; other bits are ignored.
std::string FailOnText(FaceFlags flags) {
  std::vector<std::string_view> names;
  for (const FlagName& f : kFailOnNames) {
    if (flags & f.flag) names.push_back(f.name);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Only the last name is joined with "or": three names get ", " and then " or ", two get just "
    // or ".
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text + " uv";
}

}  // namespace vantexer
