#ifndef VANTEXER_MAPPING_PROJECTION_H_
#define VANTEXER_MAPPING_PROJECTION_H_

namespace vantexer {

// A length or extent whose absolute value is at most this counts as zero: the single-precision
// value nearest 1e-10, as the mapping has always used.
inline constexpr double kZeroThreshold = static_cast<double>(1e-10f);

// The mapping parameters that shape u and v (MapUV's arguments 3 to 6 and 11 to 13).
struct ProjectionParameters {
  double MinU = 0, MaxU = 1, MinV = 0, MaxV = 1;
  bool InvertU = false, InvertV = false, SwapUV = false;
};

// The bounds of the rotated x' and y' of the vertices a run used.
struct ProjectionBounds {
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  bool Valid = false;  // false until the first point is included

  // The first call sets all four bounds; later calls widen them (an equal value changes nothing).
  void IncludePoint(double x, double y);
};

struct ProjectionScales {
  double su = 0, sv = 0;
};

struct UV {
  double u = 0, v = 0;
};

// su and sv: the range over the extent it is taken from (x for u and y for v, the other way round
// with SwapUV), or 0 when that extent is at most kZeroThreshold. `bounds` must be valid.
ProjectionScales ComputeScales(const ProjectionBounds& bounds, const ProjectionParameters& params);

// u and v of a rotated position. Without inversion u grows with x' and v grows as y' falls;
// with SwapUV, u grows with y' and v as x' falls. u starts at MinU and v at MinV in both cases.
UV ProjectPoint(double x, double y, const ProjectionBounds& bounds, const ProjectionScales& scales,
                const ProjectionParameters& params);

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_PROJECTION_H_
