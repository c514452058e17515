#ifndef VANTEXER_MAPPING_KVVANTEX_H_
#define VANTEXER_MAPPING_KVVANTEX_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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
