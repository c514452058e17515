#ifndef VANTEXER_MAPPING_KVVANTEX_H_
#define VANTEXER_MAPPING_KVVANTEX_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "mapping/line_list.h"

namespace vantexer {

// Called once for each vertex or point line whose numbers cannot be read in
// the first pass, in line order: the message and the line's index (from 0).
using MapMessageSink = std::function<void(const std::string& message, std::size_t line_index)>;

struct Point3 {
  double x = 0, y = 0, z = 0;
};

// The mapping engine: the rotation of one run and the rewrite of a model
// script's lines. Nothing lasts from one run to the next.
class TkvVantexer {
 public:
  void Reset();
  void SetRotation(double AxisX, double AxisY, double AxisZ, double AngleDeg);
  Point3 TransformPoint(const Point3& p) const;

  // Fills OutLines with one line for each line of InLines (see the model
  // script rules). In delete mode an unreadable number raises
  // NumberFormatError, leaving OutLines partly written.
  void MapUV(const LineList& InLines, LineList& OutLines, double MinU, double MaxU, double MinV,
             double MaxV, double AxisX, double AxisY, double AxisZ, double AngleDeg, bool InvertU,
             bool InvertV, bool SwapUV, bool DeleteUV, bool AcceptPoint,
             std::string_view SectionName, const MapMessageSink& on_message = {});

  double Matrix[4][4] = {};
  double Axis[3] = {};
  double Angle = 0;
};

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_KVVANTEX_H_
