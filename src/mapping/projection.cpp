/*
 * Turns 3D positions about an axis and fits the rectangle their plane points fill to the wanted u
 * and v ranges. It takes two passes, since the scales need the finished bounds: ProjectPositions
 * first parks the turned points in the caller's uv array while the bounds grow, then
 * ProjectTurnedPoints overwrites each with its u and v.
 */
#include "mapping/projection.h"

#include <cassert>
#include <cmath>

#include "mapping/number_text.h"

namespace vantexer {

namespace {

// pi / 180 in extended precision (where long double has it), so that the product with the
// angle is rounded to double only once.
constexpr long double kDegToRad = 0.017453292519943295769236907684886127L;

double ScaleOver(double range, double extent) {
  // A flat extent gives scale 0 instead of a division by almost nothing, so that coordinate
  // becomes MinU or MinV for each point.
  return std::fabs(extent) <= kZeroThreshold ? 0.0 : range / extent;
}

}  // namespace

Rotation MakeRotation(double AxisX, double AxisY, double AxisZ, double AngleDeg) {
  Rotation r;
  r.Angle = static_cast<double>(-(static_cast<long double>(AngleDeg) * kDegToRad));

  double nx = AxisX, ny = AxisY, nz = AxisZ;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length > kZeroThreshold) {
    nx /= length;
    ny /= length;
    nz /= length;
  } else {
    // Also catches a NaN length: no direction to turn about, so the fallback axis.
    nx = 1;
    ny = 0;
    nz = 0;
  }

  // A quaternion holds the half angle. For axis (0, 0, 1) and 90 degrees, w is about 0.707 and z
  // about -0.707, so row 0 becomes (0, -1, 0) and row 1 (1, 0, 0).
  const double h = r.Angle / 2;
  const double s = std::sin(h);
  double w = std::cos(h);
  double x = nx * s, y = ny * s, z = nz * s;
  // Scaling back to unit length removes rounding drift; the matrix formulas below hold only for a
  // unit quaternion.
  const double q_length = std::sqrt(w * w + x * x + y * y + z * z);
  if (q_length > 0) {
    w /= q_length;
    x /= q_length;
    y /= q_length;
    z /= q_length;
  }

  auto& m = r.Matrix;
  m[0][0] = 1 - 2 * (y * y + z * z);
  m[0][1] = 2 * (x * y + z * w);
  m[0][2] = 2 * (x * z - y * w);
  m[1][0] = 2 * (x * y - z * w);
  m[1][1] = 1 - 2 * (x * x + z * z);
  m[1][2] = 2 * (y * z + x * w);
  m[2][0] = 2 * (x * z + y * w);
  m[2][1] = 2 * (y * z - x * w);
  m[2][2] = 1 - 2 * (x * x + y * y);
  for (int i = 0; i < 3; ++i) {
    m[i][3] = 0;
    m[3][i] = 0;
  }
  m[3][3] = 1;
  return r;
}

ProjectionParameters ProjectionParametersOf(const MapParameters& p) {
  // Filled by position, so the order here must match the fields of ProjectionParameters.
  return {p.MinU, p.MaxU, p.MinV, p.MaxV, p.InvertU, p.InvertV, p.SwapUV};
}

void ProjectionBounds::IncludePoint(double x, double y) {
  if (!Valid) {
    MinX = MaxX = x;
    MinY = MaxY = y;
    Valid = true;
    return;
  }
  if (x > MaxX) MaxX = x;
  if (x < MinX) MinX = x;
  if (y > MaxY) MaxY = y;
  if (y < MinY) MinY = y;
}

ProjectionScales ComputeScales(const ProjectionBounds& bounds, const ProjectionParameters& params) {
  const double ex = bounds.MaxX - bounds.MinX;
  const double ey = bounds.MaxY - bounds.MinY;
  const double ru = params.MaxU - params.MinU;
  const double rv = params.MaxV - params.MinV;
  if (params.SwapUV) return {ScaleOver(ru, ey), ScaleOver(rv, ex)};
  return {ScaleOver(ru, ex), ScaleOver(rv, ey)};
}

UV ProjectPoint(double x, double y, const ProjectionBounds& b, const ProjectionScales& s,
                const ProjectionParameters& p) {
  if (!p.SwapUV) {
    // With x from 2 to 6 and u from 0 to 1, su is 0.25: x = 3 gives 0.25, or 0.75 inverted. Plain
    // v is measured down from MaxY, so the top edge gets MinV.
    return {p.MinU + s.su * (p.InvertU ? b.MaxX - x : x - b.MinX),
            p.MinV + s.sv * (p.InvertV ? y - b.MinY : b.MaxY - y)};
  }
  // With the swap, u still starts at MinU and v at MinV, so each fills its own range.
  return {p.MinU + s.su * (p.InvertU ? b.MaxY - y : y - b.MinY),
          p.MinV + s.sv * (p.InvertV ? x - b.MinX : b.MaxX - x)};
}

void ProjectTurnedPoints(std::span<UV> points, const ProjectionBounds& bounds,
                         const ProjectionParameters& params) {
  assert(bounds.Valid);
  const ProjectionScales scales = ComputeScales(bounds, params);
  // On entry u and v still hold the turned x and y, so a second call would project them twice.
  for (UV& point : points) point = ProjectPoint(point.u, point.v, bounds, scales, params);
}

ProjectionBounds ProjectPositions(const MapParameters& params, std::span<const Point3> positions,
                                  std::span<UV> uv) {
  assert(uv.size() == positions.size());
  const Rotation rotation = MakeRotation(params.AxisX, params.AxisY, params.AxisZ, params.AngleDeg);
  ProjectionBounds bounds;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const PlanePoint turned = TurnToPlane(rotation.Matrix, positions[i]);
    bounds.IncludePoint(turned.x, turned.y);
    uv[i] = {turned.x, turned.y};
  }
  // Without positions the bounds stay invalid and are returned so.
  if (bounds.Valid) ProjectTurnedPoints(uv, bounds, ProjectionParametersOf(params));
  return bounds;
}

void KeepAsWritten(std::span<UV> uv) {
  // For example, 0.12345678 becomes 0.123457.
  for (UV& point : uv) point = {UVAsWritten(point.u), UVAsWritten(point.v)};
}

}  // namespace vantexer
