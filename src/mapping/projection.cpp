#include "mapping/projection.h"

#include <cmath>

namespace vantexer {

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

namespace {

double ScaleOver(double range, double extent) {
  return std::fabs(extent) <= kZeroThreshold ? 0.0 : range / extent;
}

}  // namespace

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
    return {p.MinU + s.su * (p.InvertU ? b.MaxX - x : x - b.MinX),
            p.MinV + s.sv * (p.InvertV ? y - b.MinY : b.MaxY - y)};
  }
  // With the swap, u still starts at MinU and v at MinV, so each fills its own range.
  return {p.MinU + s.su * (p.InvertU ? b.MaxY - y : y - b.MinY),
          p.MinV + s.sv * (p.InvertV ? x - b.MinX : b.MaxX - x)};
}

}  // namespace vantexer
