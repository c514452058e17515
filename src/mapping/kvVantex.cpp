#include "mapping/kvVantex.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "mapping/line_text.h"
#include "mapping/model_line.h"
#include "mapping/number_text_internal.h"

namespace vantexer {

namespace {

// Reads the three fields; on failure returns the text of the first field that is not a number.
bool ReadPoint(const std::string_view (&fields)[3], Point3& p, std::string_view& bad_field) {
  double* const out[3] = {&p.x, &p.y, &p.z};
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

void AppendNumber(std::string& out, double value) {
  char buffer[internal::kFormatUVMaxLength];
  out.append(buffer, internal::FormatUVInto(value, buffer));
}

}  // namespace

void TkvVantexer::Reset() {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) Matrix[r][c] = r == c ? 1.0 : 0.0;
  }
  Axis[0] = 1;
  Axis[1] = 0;
  Axis[2] = 0;
  Angle = 0;
}

void TkvVantexer::SetRotation(double AxisX, double AxisY, double AxisZ, double AngleDeg) {
  Axis[0] = AxisX;
  Axis[1] = AxisY;
  Axis[2] = AxisZ;
  const Rotation rotation = MakeRotation(AxisX, AxisY, AxisZ, AngleDeg);
  Angle = rotation.Angle;
  std::memcpy(Matrix, rotation.Matrix, sizeof Matrix);
}

Point3 TkvVantexer::TransformPoint(const Point3& p) const {
  const auto& m = Matrix;
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

void TkvVantexer::MapUV(const LineList& InLines, LineList& OutLines, double MinU, double MaxU,
                        double MinV, double MaxV, double AxisX, double AxisY, double AxisZ,
                        double AngleDeg, bool InvertU, bool InvertV, bool SwapUV, bool DeleteUV,
                        bool AcceptPoint, std::string_view SectionName,
                        const MapMessageSink& on_message) {
  MapParameters params;
  params.MinU = MinU;
  params.MaxU = MaxU;
  params.MinV = MinV;
  params.MaxV = MaxV;
  params.AxisX = AxisX;
  params.AxisY = AxisY;
  params.AxisZ = AxisZ;
  params.AngleDeg = AngleDeg;
  params.InvertU = InvertU;
  params.InvertV = InvertV;
  params.SwapUV = SwapUV;
  params.DeleteUV = DeleteUV;
  params.AcceptPoint = AcceptPoint;
  params.SectionName = SectionName;
  MapUV(InLines, OutLines, params, on_message);
}

WorkedLines FindWorkedLines(const LineList& lines, const MapParameters& params,
                            const double (&matrix)[4][4], const LineSelection* selected_lines,
                            const MapMessageSink& on_message) {
  const bool delete_uv = params.DeleteUV;
  // A selection names vertex lines only: point lines are not face vertices.
  const bool accept_point = params.AcceptPoint && selected_lines == nullptr;
  const std::string_view section = Trim(params.SectionName);
  const bool use_section = !section.empty();
  bool in_section = !use_section;

  const std::size_t count = lines.size();
  WorkedLines worked;
  worked.marks.assign(count, WorkedLines::kCopy);
  std::string scratch;
  // The turned x' and y' of each marked line, in line order, which become its u and v once the
  // bounds are known: the second pass would read and turn the same numbers with the same matrix
  // again. Room for every line is only reserved; memory is taken as the vertices come.
  std::vector<UV>& turned = worked.uv;
  if (!delete_uv) turned.reserve(count);
  // And where its coordinates end in the raw line, when they could be read without cleaning
  // (kUnknownEnd otherwise), so that the second pass need not find them again.
  constexpr std::uint32_t kUnknownEnd = WorkedLines::kUnknownEnd;
  std::vector<std::uint32_t>& coordinate_ends = worked.coordinate_ends;
  if (!delete_uv) coordinate_ends.reserve(count);

  auto report = [&](std::string_view field, std::size_t index) {
    ++worked.unreadable_lines;
    if (on_message) on_message(NumberFormatMessage(field), index);
  };

  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view line = lines[i];
    const internal::LineHead head = internal::ReadLineHead(line, scratch);
    if (use_section) {
      if (in_section) {
        if (head.kind == internal::LineKind::kSectionEnd) {
          in_section = false;
          continue;
        }
      } else {
        if (head.kind == internal::LineKind::kSectionBegin) {
          std::string_view words[3];
          internal::FirstWords(head.rest, scratch, words);
          in_section = EqualsIgnoreCase(words[0], section);
        }
        continue;
      }
    }
    const bool vertex = head.kind == internal::LineKind::kVertex;
    if (!vertex && !(head.kind == internal::LineKind::kPoint && accept_point)) continue;
    if (selected_lines != nullptr && (i >= selected_lines->size() || (*selected_lines)[i] == 0)) {
      continue;
    }

    // A keyword broken by a dropped byte reads as a keyword here, but the rewrite takes the raw
    // bytes after the indentation as the keyword and would read part of it as the first number.
    // Such a line is reported and copied like any other unreadable line, so that it can never
    // end a run.
    if (!head.keyword_intact) {
      report(internal::BrokenKeywordField(line), i);
      continue;
    }
    if (!delete_uv) {
      // The fields come from the whole rest, comment included: a "#" glued to the third number
      // makes that field unreadable.
      std::string_view fields[3];
      std::size_t end = 0;
      std::string_view read_from;
      internal::FirstWords(head.rest, scratch, fields, &end, &read_from);
      Point3 p;
      std::string_view bad_field;
      if (!ReadPoint(fields, p, bad_field)) {
        report(bad_field, i);
        continue;
      }
      const PlanePoint r = TurnToPlane(matrix, p);
      worked.bounds.IncludePoint(r.x, r.y);
      turned.push_back({r.x, r.y});
      const std::size_t line_end = static_cast<std::size_t>(read_from.data() - line.data()) + end;
      const bool raw = !head.cleaned && read_from.data() == head.rest.data();
      coordinate_ends.push_back(raw && vertex && line_end < kUnknownEnd
                                    ? static_cast<std::uint32_t>(line_end)
                                    : kUnknownEnd);
    }
    worked.marks[i] = vertex ? WorkedLines::kVertex : WorkedLines::kPoint;
    ++worked.worked;
  }
  return worked;
}

void TkvVantexer::MapUV(const LineList& InLines, LineList& OutLines, const MapParameters& params,
                        const MapMessageSink& on_message, const LineSelection* selected_lines) {
  assert(&InLines != &OutLines);
  if (!params.scope.empty() && selected_lines == nullptr) {
    throw std::invalid_argument("a scoped mapping run needs the selection of its lines");
  }
  const bool delete_uv = params.DeleteUV;
  summary_ = {};
  OutLines.Clear();
  Reset();
  SetRotation(params.AxisX, params.AxisY, params.AxisZ, params.AngleDeg);

  WorkedLines worked = FindWorkedLines(InLines, params, Matrix, selected_lines, on_message);
  summary_.unreadable_lines = worked.unreadable_lines;
  summary_.bounds = worked.bounds;
  const std::size_t count = InLines.size();
  const std::vector<std::uint8_t>& marks = worked.marks;
  const std::size_t marked = worked.worked;
  std::vector<UV>& turned = worked.uv;
  const std::vector<std::uint32_t>& coordinate_ends = worked.coordinate_ends;
  constexpr std::uint32_t kUnknownEnd = WorkedLines::kUnknownEnd;
  std::string scratch;

  if (!summary_.bounds.Valid && !delete_uv) {
    // Nothing usable: the script stays as it is.
    OutLines = InLines;
    return;
  }
  if (!delete_uv) ProjectTurnedPoints(turned, summary_.bounds, ProjectionParametersOf(params));

  // Room for every line plus a new uv pair (" uv " and two numbers of about eight characters)
  // on each marked line, so that the buffer does not grow while the lines are added.
  OutLines.Reserve(count, InLines.ByteSize() + marked * 24);
  const UV* next_uv = turned.data();
  const std::uint32_t* next_end = coordinate_ends.data();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view line = InLines[i];
    if (marks[i] == WorkedLines::kCopy) {
      OutLines.Add(line);
      continue;
    }
    const bool vertex = marks[i] == WorkedLines::kVertex;
    std::size_t known_end = std::string_view::npos;
    if (!delete_uv && *next_end++ != kUnknownEnd) known_end = next_end[-1];
    const internal::RewritePieces pieces = vertex
                                               ? internal::SplitVertexLine(line, scratch, known_end)
                                               : internal::SplitPointLine(line, scratch);
    UV uv;
    if (delete_uv) {
      Point3 p;
      std::string_view bad_field;
      // The first pass has not read the numbers in delete mode.
      if (!ReadPoint(pieces.fields, p, bad_field)) throw MapLineError(bad_field, i);
    } else {
      uv = *next_uv++;
    }
    OutLines.AddBuilt([&](std::string& out) {
      out += pieces.prefix;
      if (pieces.spaced_fields) {
        for (const auto field : pieces.fields) {
          out += ' ';
          out += field;
        }
      } else {
        AppendTabsAsSpaces(out, pieces.coordinates);
      }
      if (!delete_uv) {
        out += " uv ";
        AppendNumber(out, uv.u);
        out += ' ';
        AppendNumber(out, uv.v);
      }
      if (!pieces.prelight.empty()) {
        out += ' ';
        AppendTabsAsSpaces(out, pieces.prelight);
      }
      if (!pieces.comment.empty()) {
        out += " #";
        if (vertex) {
          out += pieces.comment;
        } else {
          AppendTabsAsSpaces(out, pieces.comment);
        }
      }
    });
    ++(vertex ? summary_.vertex_lines : summary_.point_lines);
  }
}

}  // namespace vantexer
