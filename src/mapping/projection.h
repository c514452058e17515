#ifndef VANTEXER_MAPPING_PROJECTION_H_
#define VANTEXER_MAPPING_PROJECTION_H_

#include <span>

#include "base/geometry.h"
#include "mapping/map_parameters.h"

namespace vantexer {

// The projection of a mapping run as one pure step: the raw positions of the worked lines are
// turned by the run's rotation, the bounds of the turned x' and y' give the scales, and each
// turned position gives its (u, v). MapUV writes exactly these numbers (through FormatUV), and
// the report and the preview compute them with the same functions, so what is shown is what is
// written.

// A length or extent whose absolute value is at most this counts as zero: the single-precision
// value nearest 1e-10, as the mapping has always used.
inline constexpr double kZeroThreshold = static_cast<double>(1e-10f);

// A raw position, as written on a vertex line.
using Point3 = Vec3;

// A position turned by the run's rotation, of which the projection uses x' and y'.
struct PlanePoint {
  double x = 0, y = 0;
};

struct UV {
  double u = 0, v = 0;
};

// The rotation of a run: about the axis (AxisX, AxisY, AxisZ) of any length by AngleDeg degrees,
// the sign turned (Angle is -AngleDeg in radians). A zero or NaN axis turns about x. Matrix is
// applied to columns (x, y, z, 1); its last row and column are those of the identity.
struct Rotation {
  double Matrix[4][4] = {};
  double Angle = 0;
};
Rotation MakeRotation(double AxisX, double AxisY, double AxisZ, double AngleDeg);

// x' and y' of a raw position: the first two rows of `matrix` (TkvVantexer::Matrix) applied to
// (x, y, z, 1).
inline PlanePoint TurnToPlane(const double (&matrix)[4][4], const Point3& p) {
  const auto& m = matrix;
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]};
}

// The mapping parameters that shape u and v (MapUV's arguments 3 to 6 and 11 to 13).
struct ProjectionParameters {
  double MinU = 0, MaxU = 1, MinV = 0, MaxV = 1;
  bool InvertU = false, InvertV = false, SwapUV = false;
};
ProjectionParameters ProjectionParametersOf(const MapParameters& params);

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

// su and sv: the range over the extent it is taken from (x for u and y for v, the other way round
// with SwapUV), or 0 when that extent is at most kZeroThreshold. `bounds` must be valid.
ProjectionScales ComputeScales(const ProjectionBounds& bounds, const ProjectionParameters& params);

// u and v of a rotated position. Without inversion u grows with x' and v grows as y' falls;
// with SwapUV, u grows with y' and v as x' falls. u starts at MinU and v at MinV in both cases.
UV ProjectPoint(double x, double y, const ProjectionBounds& bounds, const ProjectionScales& scales,
                const ProjectionParameters& params);

// The second half of the step, in place: each element holds a turned position on entry (x' in u,
// y' in v) and its (u, v) on return. `bounds` must be valid (taken over the turned positions of
// the run, which may be more than `points`).
void ProjectTurnedPoints(std::span<UV> points, const ProjectionBounds& bounds,
                         const ProjectionParameters& params);

// The whole step: uv[i] becomes the (u, v) of positions[i] under `params`, the bounds taken over
// all of `positions`; returns those bounds (invalid, and `uv` untouched, when `positions` is
// empty). `uv` must have the size of `positions`. Takes no memory. The scope, the section, point
// lines and delete mode are not its business: pass the positions of the lines the run works.
ProjectionBounds ProjectPositions(const MapParameters& params, std::span<const Point3> positions,
                                  std::span<UV> uv);

// Each u and v replaced by the value it is written as (see UVAsWritten), for reports that show
// the numbers a rewrite writes.
void KeepAsWritten(std::span<UV> uv);

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_PROJECTION_H_
