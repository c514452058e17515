#include "mapping/kvVantex.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "mapping/line_text.h"
#include "mapping/model_line.h"

namespace vantexer {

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
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) Matrix[r][c] = rotation.Matrix[r][c];
  }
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
  const internal::WorkRules rules{accept_point, !delete_uv, section};
  internal::WorkedRegion region(!section.empty());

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

  for (std::size_t i = 0; i < count; ++i) {
    std::string_view line = lines[i];
    if (i == 0) line.remove_prefix(internal::ByteOrderMarkLength(line));
    const internal::LineReading r = internal::ReadWorkLine(line, scratch, rules);
    if (!region.Takes(r.kind, r.opens_section) || !r.workable) continue;
    if (selected_lines != nullptr && (i >= selected_lines->size() || (*selected_lines)[i] == 0)) {
      continue;
    }
    if (!r.readable) {
      ++worked.unreadable_lines;
      if (on_message) on_message(NumberFormatMessage(r.bad_field), i);
      continue;
    }
    if (!delete_uv) {
      const PlanePoint p = TurnToPlane(matrix, r.position);
      worked.bounds.IncludePoint(p.x, p.y);
      turned.push_back({p.x, p.y});
      coordinate_ends.push_back(r.coordinates_end < kUnknownEnd
                                    ? static_cast<std::uint32_t>(r.coordinates_end)
                                    : kUnknownEnd);
    }
    worked.marks[i] =
        r.kind == internal::LineKind::kVertex ? WorkedLines::kVertex : WorkedLines::kPoint;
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
  if (!params.projection.LineForLine()) {
    throw std::invalid_argument("a whole-model projection needs the model's faces");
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
    std::string_view line = InLines[i];
    if (marks[i] == WorkedLines::kCopy) {
      OutLines.Add(line);
      continue;
    }
    // The first pass read the first line after its byte order mark, which stays before it.
    const std::string_view mark = line.substr(0, i == 0 ? internal::ByteOrderMarkLength(line) : 0);
    line.remove_prefix(mark.size());
    const bool vertex = marks[i] == WorkedLines::kVertex;
    std::size_t known_end = std::string_view::npos;
    if (!delete_uv && *next_end++ != kUnknownEnd) known_end = next_end[-1];
    const internal::RewritePieces pieces =
        internal::SplitWorkedLine(line, vertex, scratch, known_end);
    const UV* uv = nullptr;
    if (delete_uv) {
      Point3 p;
      std::string_view bad_field;
      // The first pass has not read the numbers in delete mode.
      if (!internal::ReadFields(pieces.fields, p, bad_field)) throw MapLineError(bad_field, i);
    } else {
      uv = next_uv++;
    }
    OutLines.AddBuilt([&](std::string& out) {
      out += mark;
      internal::AppendRewrittenLine(out, pieces, vertex, uv);
    });
    ++(vertex ? summary_.vertex_lines : summary_.point_lines);
  }
}

}  // namespace vantexer
