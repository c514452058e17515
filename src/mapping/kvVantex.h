#ifndef VANTEXER_MAPPING_KVVANTEX_H_
#define VANTEXER_MAPPING_KVVANTEX_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "mapping/number_text.h"
#include "mapping/projection.h"

namespace vantexer {

// Called once for each vertex or point line whose numbers cannot be read in
// the first pass, in line order: the message and the line's index (from 0).
using MapMessageSink = std::function<void(const std::string& message, std::size_t line_index)>;

// The conversion error of delete mode: NumberFormatError for the field, and the line (from 0)
// that held it.
class MapLineError : public NumberFormatError {
 public:
  MapLineError(std::string_view text, std::size_t line_index)
      : NumberFormatError(text), line_index_(line_index) {}
  std::size_t line_index() const { return line_index_; }

 private:
  std::size_t line_index_;
};

// What the latest MapUV run did.
struct MapSummary {
  std::size_t vertex_lines = 0;      // vertex lines rewritten
  std::size_t point_lines = 0;       // point lines rewritten
  std::size_t unreadable_lines = 0;  // vertex or point lines reported and copied unchanged
  ProjectionBounds bounds;           // of the rotated positions used; invalid in delete mode
};

// The first pass of a mapping run: which lines it works and, outside delete mode, the turned
// x' and y' of each (in `uv`, u holding x' and v holding y', until ProjectTurnedPoints makes them
// the run's u and v). MapUV writes from it; the projection report reads the same pass, so that
// what it reports is what is written.
struct WorkedLines {
  enum Mark : std::uint8_t { kCopy, kVertex, kPoint };
  std::vector<std::uint8_t> marks;  // one per line: copied, or worked as a vertex or point line
  std::size_t worked = 0;           // marks other than kCopy
  // One per worked line in line order (none in delete mode).
  std::vector<UV> uv;
  // Where each worked line's third coordinate ends in the raw line, when it could be read there
  // without cleaning (a vertex line only); kUnknownEnd otherwise. Empty in delete mode.
  std::vector<std::uint32_t> coordinate_ends;
  static constexpr std::uint32_t kUnknownEnd = 0xFFFFFFFF;
  std::size_t unreadable_lines = 0;
  ProjectionBounds bounds;  // of the turned positions; invalid in delete mode
};

// The lines MapUV(lines, ..., params, on_message, selected_lines) works, turned by `matrix` (the
// run's rotation); `on_message` hears of the unreadable ones as MapUV describes.
WorkedLines FindWorkedLines(const LineList& lines, const MapParameters& params,
                            const double (&matrix)[4][4], const LineSelection* selected_lines,
                            const MapMessageSink& on_message);

// The mapping engine: the rotation of one run and the rewrite of a model
// script's lines. Nothing lasts from one run to the next.
class TkvVantexer {
 public:
  void Reset();
  void SetRotation(double AxisX, double AxisY, double AxisZ, double AngleDeg);
  Point3 TransformPoint(const Point3& p) const;

  // Fills OutLines with one line for each line of InLines (see the model
  // script rules). `on_message` hears of each vertex or point line that is
  // copied unchanged because its numbers cannot be read, or because its
  // keyword has bytes inside that cleaning drops. In delete mode an
  // unreadable number raises MapLineError (a NumberFormatError), leaving
  // OutLines partly written. InLines and OutLines must be different lists.
  void MapUV(const LineList& InLines, LineList& OutLines, double MinU, double MaxU, double MinV,
             double MaxV, double AxisX, double AxisY, double AxisZ, double AngleDeg, bool InvertU,
             bool InvertV, bool SwapUV, bool DeleteUV, bool AcceptPoint,
             std::string_view SectionName, const MapMessageSink& on_message = {});

  // MapUV with its arguments in one value. With `selected_lines`, only the vertex lines whose
  // entry is non-zero may be worked (and no point line, whatever AcceptPoint says); the bounds
  // come from the worked lines only, and the named section must hold as well. A non-empty
  // params.scope needs its selection (the model reader makes it): without one, MapUV throws
  // std::invalid_argument before it starts.
  void MapUV(const LineList& in, LineList& out, const MapParameters& params,
             const MapMessageSink& on_message = {}, const LineSelection* selected_lines = nullptr);

  // The counts and bounds of the latest MapUV run (of the part that ran, after a failure).
  const MapSummary& Summary() const { return summary_; }

  double Matrix[4][4] = {};
  double Axis[3] = {};
  double Angle = 0;

 private:
  MapSummary summary_;
};

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_KVVANTEX_H_
