/*
 * Gives every corner of the worked faces its (u, v) under the chosen kind of projection.
 * FindModelWork first settles which lines and faces take part and the bounds of their raw
 * positions; ProjectWork then fills corner_uv from that result. The planar kind projects line by
 * line, while the other kinds go face by face and first store range-free values in corner_unit.
 * Those values are kept under unit_choice, so a change of ranges or switches only repeats the
 * finishing step.
 */
#include "model/model_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "base/mapping_method.h"
#include "model/model_scope.h"

namespace vantexer {

namespace {

constexpr double kPi = std::numbers::pi;
// How close to the largest component a normal's component must be to pick its axis, and how
// near to straight up or down a face must look to count as level.
constexpr double kAxisTolerance = 1e-9;

// Replaces each non-zero scale by the smallest non-zero magnitude among them, keeping its sign,
// so that the largest extent fills its range and one unit gives the same share everywhere.
void KeepAspect(std::span<double* const> scales) {
  // A zero scale stands for a flat extent, so it takes no part in the minimum and stays zero: 0.5,
  // 0 and -0.25 become 0.25, 0 and -0.25.
  double least = 0;
  for (const double* s : scales) {
    const double magnitude = std::fabs(*s);
    if (magnitude > 0 && (least == 0 || magnitude < least)) least = magnitude;
  }
  for (double* s : scales) {
    if (*s != 0) *s = std::copysign(least, *s);
  }
}

// The fixed fit of a tiled planar projection: x' from 0 to L, y' from -L to 0.
ProjectionBounds TileBounds(double tile) {
  // Both extents equal the tile, so a scale is the range over the tile length wherever the model
  // lies: tile 2 with a u range of 0 to 1 gives su = 0.5.
  ProjectionBounds bounds;
  bounds.IncludePoint(0, -tile);
  bounds.IncludePoint(tile, 0);
  return bounds;
}

// A whole number of repeats, at least one, so that the texture meets itself where a full turn
// closes. Length 7 with tile 2 gives 3.5, rounded to 4; length 0.3 with tile 1 rounds to 0 and is
// raised to 1.
double RepeatCount(double length, double tile) {
  return std::max(1.0, std::round(length / tile));
}

// The angle around the y axis as a share of the full turn, in [0, 1).
double TurnShare(double x, double z) {
  // Directions +z, +x and -x give 0.5, 0.75 and 0.25. The seam lies at -z, where atan2 can return
  // pi and so a share of 1, which is brought back to 0.
  double share = (std::atan2(x, z) + kPi) / (2 * kPi);
  if (share >= 1) share -= 1;
  return share;
}

// The û of one face's corners around an axis. `share` holds each corner's TurnShare, `regular`
// whether it has a direction (off the axis); `fixed` marks corners whose û is set already and
// left alone. The seam: when the regular corners span more than half a turn, those below one
// half go round once more. A corner on the axis takes the mean of its two neighbours, or, when a
// neighbour is on the axis too, the mean over the regular corners.
void WrapAroundAxis(std::span<double> share, std::span<const std::uint8_t> regular,
                    std::span<const std::uint8_t> fixed) {
  const std::size_t n = share.size();
  double low = 0, high = 0, sum = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!regular[i]) continue;
    low = count == 0 ? share[i] : std::min(low, share[i]);
    high = count == 0 ? share[i] : std::max(high, share[i]);
    ++count;
  }
  // Shares 0.9, 0.1 and 0.95 span 0.85, so 0.1 becomes 1.1 and the face stays in one piece across
  // the seam. A span of exactly one half is left as it is.
  if (count > 0 && high - low > 0.5) {
    for (std::size_t i = 0; i < n; ++i) {
      if (regular[i] && share[i] < 0.5) share[i] += 1;
    }
  }
  // Summed only after the seam shift; a mean of the unshifted shares could land on the far side of
  // the turn.
  for (std::size_t i = 0; i < n; ++i) {
    if (regular[i]) sum += share[i];
  }
  const double mean = count > 0 ? sum / static_cast<double>(count) : 0.5;
  // Only corners that are not regular are written and only regular neighbours are read, so working
  // in place does not depend on the order. A face without any regular corner gets 0.5 throughout.
  for (std::size_t i = 0; i < n; ++i) {
    if (regular[i] || fixed[i]) continue;
    const std::size_t before = i == 0 ? n - 1 : i - 1;
    const std::size_t after = i + 1 == n ? 0 : i + 1;
    share[i] = regular[before] && regular[after] ? (share[before] + share[after]) / 2 : mean;
  }
}

// Fills corner_unit for one non-planar kind, a single method call per kind. It keeps references to
// the model, the choice and the result, which must outlive it, and reuses its scratch vectors from
// face to face. The roles and, for cylinder and sphere, the bounds must have been found
// beforehand.
class Projector {
 public:
  Projector(const Model& model, const MapParameters& params, ModelProjection& result)
      : model_(model),
        choice_(params.projection),
        params_(ProjectionParametersOf(params)),
        result_(result) {}

  void Box();
  void Cylinder();
  void Sphere();
  void PerFace();

 private:
  // The corner span handed to `visit` points into corners_, which the next face overwrites, so it
  // must not be kept after the call.
  template <typename Visit>
  void ForEachWorkedFace(const Visit& visit) {
    for (std::size_t f = 0; f < model_.faces.size(); ++f) {
      if (result_.roles[f] != FaceRole::kWorked) continue;
      const ModelFace& face = model_.faces[f];
      visit(face, FaceCorners(model_, face, corners_));
    }
  }
  // The vertex lines the worked faces use, each once.
  std::vector<std::uint32_t> UsedVertices() const {
    std::vector<std::uint8_t> used(model_.vertices.size(), 0);
    std::vector<std::uint32_t> list;
    for (std::size_t f = 0; f < model_.faces.size(); ++f) {
      if (result_.roles[f] != FaceRole::kWorked) continue;
      for (const std::uint32_t v : model_.FaceVertices(model_.faces[f])) {
        if (!used[v]) {
          used[v] = 1;
          list.push_back(v);
        }
      }
    }
    return list;
  }
  // A negative or NaN tile length comes out as 0, which the methods take as no tiling.
  double Tile() const { return choice_.tile > 0 ? choice_.tile : 0; }

  const Model& model_;
  const ProjectionChoice& choice_;
  const ProjectionParameters params_;
  ModelProjection& result_;
  std::vector<Vec3> corners_;
  std::vector<double> share_;
  std::vector<std::uint8_t> regular_, fixed_;
};

void Projector::Box() {
  // Each worked face's side, and each of its corners turned by that side's method; the bounds of
  // every used vertex line under each method. None of it depends on the ranges or switches.
  Rotation rotations[kFixedMethodCount];
  for (int m = 0; m < kFixedMethodCount; ++m) {
    const AxisAngleDeg& r = MethodRow(m).rotation;
    rotations[m] = MakeRotation(r.AxisX, r.AxisY, r.AxisZ, r.AngleDeg);
    result_.side_bounds[static_cast<std::size_t>(m)] = ProjectionBounds{};
  }
  // Each method's bounds take in all used vertices, not just those of the faces on its side, so
  // faces of one side at different places share a single fit.
  for (const std::uint32_t v : UsedVertices()) {
    for (int m = 0; m < kFixedMethodCount; ++m) {
      const PlanePoint p = TurnToPlane(rotations[m].Matrix, model_.vertices[v].local);
      result_.side_bounds[static_cast<std::size_t>(m)].IncludePoint(p.x, p.y);
    }
  }
  result_.face_side.assign(model_.faces.size(), 0);
  for (std::size_t f = 0; f < model_.faces.size(); ++f) {
    if (result_.roles[f] != FaceRole::kWorked) continue;
    const ModelFace& face = model_.faces[f];
    const std::span<const Vec3> corners = FaceCorners(model_, face, corners_);
    const int side = BoxMethodOf(NewellNormal(corners));
    result_.face_side[f] = static_cast<std::uint8_t>(side);
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const PlanePoint p = TurnToPlane(rotations[side].Matrix, corners[i]);
      // For a box corner_unit holds the turned x' and y', not shares of a range; FinishBox needs
      // them together with side_bounds and face_side.
      result_.corner_unit[face.first + i] = {p.x, p.y};
    }
  }
}

// Box: each side fitted and projected as the design method it is, over the turned corners.
void FinishBox(const Model& model, const MapParameters& params, ModelProjection& work) {
  const ProjectionParameters pp = ProjectionParametersOf(params);
  const ProjectionChoice& choice = params.projection;
  ProjectionBounds bounds[kFixedMethodCount];
  ProjectionScales scales[kFixedMethodCount];
  for (int m = 0; m < kFixedMethodCount; ++m) {
    bounds[m] = choice.tile > 0 ? TileBounds(choice.tile) : work.side_bounds[static_cast<std::size_t>(m)];
    if (bounds[m].Valid) scales[m] = ComputeScales(bounds[m], pp);
  }
  // The scales of all sides go in together, so a unit of length takes the same share on every
  // side. With a tile the fixed extent already sets the size, and the aspect choice is not
  // applied.
  if (choice.keep_aspect && !(choice.tile > 0)) {
    double* both[2 * kFixedMethodCount];
    for (int m = 0; m < kFixedMethodCount; ++m) {
      both[2 * m] = &scales[m].su;
      both[2 * m + 1] = &scales[m].sv;
    }
    KeepAspect(both);
  }
  for (std::size_t f = 0; f < model.faces.size(); ++f) {
    if (work.roles[f] != FaceRole::kWorked) continue;
    const ModelFace& face = model.faces[f];
    const int side = work.face_side[f];
    for (std::uint32_t c = face.first; c < face.first + face.count; ++c) {
      work.corner_uv[c] =
          ProjectPoint(work.corner_unit[c].u, work.corner_unit[c].v, bounds[side], scales[side], pp);
    }
  }
}

void Projector::Cylinder() {
  const Box3& bounds = result_.bounds;
  const double cx = bounds.Centre().x, cz = bounds.Centre().z;
  const double min_y = bounds.min.y, max_y = bounds.max.y;
  // The radius is the distance of the farthest used vertex from the vertical axis through the
  // centre of the bounds. It can exceed half the width of the bounds, as the corners of a square
  // block show.
  double radius = 0;
  for (const std::uint32_t v : UsedVertices()) {
    const Vec3& p = model_.vertices[v].local;
    const double x = (p.x - cx) + 0.0, z = p.z - cz;
    radius = std::max(radius, std::sqrt(x * x + z * z));
  }
  const double tile = Tile();
  const double around = tile > 0 ? RepeatCount(2 * kPi * radius, tile) : 1;
  // The tolerance grows with the radius, so whether a corner counts as on the axis does not depend
  // on the size of the model.
  const double axis_limit = kAxisTolerance * radius;
  ForEachWorkedFace([&](const ModelFace& face, std::span<const Vec3> corners) {
    const Vec3 n = NewellNormal(corners);
    const std::size_t count = corners.size();
    UV* uv = &result_.corner_unit[face.first];
    // A cap is a face whose normal is more than 45 degrees from the horizontal: (1, 2, 0)
    // qualifies since 4 > 1, while (1, 1, 0) is still mapped as part of the side.
    if (choice_.caps && n.y * n.y > n.x * n.x + n.z * n.z) {
      // The sign turns v round on downward caps, so that a texture reads unmirrored from outside
      // on both ends.
      const double side = n.y > 0 ? 1 : -1;
      for (std::size_t i = 0; i < count; ++i) {
        const double x = (corners[i].x - cx) + 0.0, z = corners[i].z - cz;
        double u_hat = 0.5, v_hat = 0.5;
        // Tiled caps are measured from the axis, so their values start at 0 there and go negative
        // on one side. Without a tile the axis sits at 0.5 and a corner at x = radius gets 1.
        if (tile > 0) {
          u_hat = x / tile;
          v_hat = side * z / tile;
        } else if (radius > 0) {
          u_hat = 0.5 + x / (2 * radius);
          v_hat = 0.5 + side * z / (2 * radius);
        }
        uv[i] = {u_hat, v_hat};
      }
      return;
    }
    share_.assign(count, 0);
    regular_.assign(count, 0);
    fixed_.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      // Adding 0.0 turns a negative zero into a positive one, so atan2, which tells the two apart,
      // sees a single zero.
      const double x = (corners[i].x - cx) + 0.0, z = corners[i].z - cz;
      regular_[i] = !(x * x + z * z <= axis_limit * axis_limit);
      if (regular_[i]) share_[i] = TurnShare(x, z);
    }
    WrapAroundAxis(share_, regular_, fixed_);
    const double height = max_y - min_y;
    for (std::size_t i = 0; i < count; ++i) {
      // Measured downwards from the top, so v starts at 0 there: 1 below the top of a height of 4
      // gives 0.25. With keep_aspect the circumference is the divisor instead, and a tall cylinder
      // can pass 1. Tiling is not rounded in this direction, as there is no seam to close.
      const double drop = max_y - corners[i].y;
      double v_hat;
      if (tile > 0) {
        v_hat = drop / tile;
      } else if (choice_.keep_aspect) {
        v_hat = radius > 0 ? drop / (2 * kPi * radius) : 0.5;
      } else {
        v_hat = height != 0 ? drop / height : 0.5;
      }
      // With 3 repeats a share of 1.1 gives 3.3, the same place in the texture as 0.3 because the
      // repeat count is whole.
      uv[i] = {share_[i] * around, v_hat};
    }
  });
}

void Projector::Sphere() {
  const Vec3 centre = result_.bounds.Centre();
  double radius = 0;
  for (const std::uint32_t v : UsedVertices()) {
    radius = std::max(radius, Length(model_.vertices[v].local - centre));
  }
  const double tile = Tile();
  // The radius only serves these counts. One turn at the equator is 2 pi r long and the way from
  // pole to pole pi r: radius 1 with tile 1 gives 6 and 3 repeats.
  const double around = tile > 0 ? RepeatCount(2 * kPi * radius, tile) : 1;
  const double down = tile > 0 ? RepeatCount(kPi * radius, tile) : 1;
  ForEachWorkedFace([&](const ModelFace& face, std::span<const Vec3> corners) {
    const std::size_t count = corners.size();
    share_.assign(count, 0);
    regular_.assign(count, 0);
    fixed_.assign(count, 0);
    UV* uv = &result_.corner_unit[face.first];
    for (std::size_t i = 0; i < count; ++i) {
      const Vec3 d = corners[i] - centre;
      const double length = Length(d);
      // A corner at the centre has no direction at all. It is pinned to the middle of the range,
      // unaffected by the repeat counts, and listed in centre_corners.
      if (length == 0) {
        fixed_[i] = 1;
        share_[i] = 0.5;
        result_.centre_corners.push_back(face.first + static_cast<std::uint32_t>(i));
        continue;
      }
      const double x = d.x + 0.0;
      // Scaled by the corner's own distance from the centre, so the limit is an angle from the
      // pole, the same for near and far corners.
      const double pole_limit = kAxisTolerance * length;
      regular_[i] = !(x * x + d.z * d.z <= pole_limit * pole_limit);
      if (regular_[i]) share_[i] = TurnShare(x, d.z);
    }
    WrapAroundAxis(share_, regular_, fixed_);
    for (std::size_t i = 0; i < count; ++i) {
      if (fixed_[i]) {
        uv[i] = {0.5, 0.5};
        continue;
      }
      const Vec3 d = corners[i] - centre;
      // Rounding can push the quotient just past 1, where acos would give NaN, hence the clamp.
      // The top pole gives 0, the equator 0.5 and the bottom pole 1. Corners of zero length were
      // dealt with above.
      const double v_hat = std::acos(std::clamp(d.y / Length(d), -1.0, 1.0)) / kPi;
      uv[i] = {share_[i] * around, v_hat * down};
    }
  });
}

void Projector::PerFace() {
  const double tile = Tile();
  ForEachWorkedFace([&](const ModelFace& face, std::span<const Vec3> corners) {
    const Vec3 n = Normalized(NewellNormal(corners));
    // `up` is the world's y axis laid into the face's plane. For a level face that projection
    // vanishes and cannot be normalized, so a fixed z direction replaces it.
    Vec3 up;
    if (n.y >= 1 - kAxisTolerance) {
      up = {0, 0, -1};
    } else if (n.y <= -(1 - kAxisTolerance)) {
      up = {0, 0, 1};
    } else {
      up = Normalized(Vec3{0, 1, 0} - n * n.y);
    }
    // Points to the right for a viewer facing the front of the face: normal (0, 0, 1) and up (0,
    // 1, 0) give (1, 0, 0).
    const Vec3 across = Cross(up, n);
    double min_s = 0, max_s = 0, min_t = 0, max_t = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const double s = Dot(corners[i], across), t = Dot(corners[i], up);
      min_s = i == 0 ? s : std::min(min_s, s);
      max_s = i == 0 ? s : std::max(max_s, s);
      min_t = i == 0 ? t : std::min(min_t, t);
      max_t = i == 0 ? t : std::max(max_t, t);
    }
    // A face 4 wide and 2 high fills 0 to 1 both ways by default. With keep_aspect both extents
    // become 4 and v stops at 0.5; with tile 2, which takes precedence, u reaches 2 and v reaches
    // 1.
    double extent_s = max_s - min_s, extent_t = max_t - min_t;
    if (tile > 0) {
      extent_s = extent_t = tile;
    } else if (choice_.keep_aspect) {
      extent_s = extent_t = std::max(extent_s, extent_t);
    }
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const double s = Dot(corners[i], across), t = Dot(corners[i], up);
      const double u_hat = extent_s != 0 ? (s - min_s) / extent_s : 0;
      const double v_hat = extent_t != 0 ? (max_t - t) / extent_t : 0;
      result_.corner_unit[face.first + i] = {u_hat, v_hat};
    }
  });
}

// The planar kind: the run's own rotation and fit over every worked line, line for line, as MapUV
// computes it, with the aspect and tile choices; each corner takes its line's (u, v).
void ProjectPlanar(const Model& model, const MapParameters& params, ModelProjection& result) {
  WorkedLines& lines = result.lines;
  const ProjectionChoice& choice = params.projection;
  const ProjectionParameters pp = ProjectionParametersOf(params);
  const ProjectionBounds bounds = choice.tile > 0 ? TileBounds(choice.tile) : lines.bounds;
  // Without any bounds to fit, the zeros that ProjectWork has put in corner_uv and scales stay.
  if (!bounds.Valid) return;
  ProjectionScales scales = ComputeScales(bounds, pp);
  if (choice.keep_aspect && !(choice.tile > 0)) {
    double* both[] = {&scales.su, &scales.sv};
    KeepAspect(both);
  }
  result.scales = scales;
  // An entry must hold its line's turned x' and y' here and is overwritten by its (u, v), so the
  // turned positions have to be put back before another planar pass.
  for (UV& uv : lines.uv) uv = ProjectPoint(uv.u, uv.v, bounds, scales, pp);
  // lines.uv is packed, with one entry per line not marked kCopy: marks copy, vertex, copy, vertex
  // lead to none, 0, none, 1. Corners of worked faces lie on kVertex lines, so their lookup finds
  // an entry.
  std::vector<std::uint32_t> uv_of_line(lines.marks.size(), kNoIndex);
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < lines.marks.size(); ++i) {
    if (lines.marks[i] != WorkedLines::kCopy) uv_of_line[i] = next++;
  }
  for (std::size_t f = 0; f < model.faces.size(); ++f) {
    if (result.roles[f] != FaceRole::kWorked) continue;
    const ModelFace& face = model.faces[f];
    const auto corners = model.FaceVertices(face);
    for (std::size_t i = 0; i < corners.size(); ++i) {
      result.corner_uv[face.first + i] = lines.uv[uv_of_line[model.vertices[corners[i]].line]];
    }
  }
}

}  // namespace

UV FinishUnitPair(double u_hat, double v_hat, const ProjectionParameters& params) {
  // The swap comes first, so InvertU and InvertV act on the final u and v. The pair (0.25, 1)
  // swaps to (0, 0.75); InvertU makes u 1, and a u range of 0 to 2 then gives 2.
  if (params.SwapUV) {
    const double u = 1 - v_hat;
    v_hat = 1 - u_hat;
    u_hat = u;
  }
  if (params.InvertU) u_hat = 1 - u_hat;
  if (params.InvertV) v_hat = 1 - v_hat;
  return {params.MinU + u_hat * (params.MaxU - params.MinU),
          params.MinV + v_hat * (params.MaxV - params.MinV)};
}

int BoxMethodOf(const Vec3& n) {
  const double largest = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
  // Components this close to the largest count as tied, so rounding does not scatter equal slopes
  // over different sides. Ties go to y, then z, then x: (1, 1, 0) is Top and (1, 0, 1) is Front.
  const double least = largest * (1 - kAxisTolerance);
  // Method indices: 0 Front, 1 Back, 2 Top, 3 Bottom, 4 Left, 5 Right.
  if (std::fabs(n.y) >= least) return n.y > 0 ? 2 : 3;
  if (std::fabs(n.z) >= least) return n.z > 0 ? 0 : 1;
  return n.x > 0 ? 5 : 4;
}

// The result is a view of `scratch` and holds until that vector is next changed. The positions are
// the raw ones of the lines, without any placement.
std::span<const Vec3> FaceCorners(const Model& model, const ModelFace& face,
                                  std::vector<Vec3>& scratch) {
  scratch.clear();
  for (const std::uint32_t v : model.FaceVertices(face)) scratch.push_back(model.vertices[v].local);
  return scratch;
}

ModelProjection FindModelWork(const LineList& lines, const Model& model,
                              const MapParameters& params, const MapMessageSink& on_message) {
  ModelProjection result;
  std::vector<bool> in_scope;
  const bool scoped = !params.scope.empty();
  if (scoped) {
    in_scope = FacesInScope(model, params.scope);
    result.selection = SelectScope(model, params.scope);
  }
  const Rotation rotation = MakeRotation(params.AxisX, params.AxisY, params.AxisZ, params.AngleDeg);
  result.lines = FindWorkedLines(lines, params, rotation.Matrix,
                                 scoped ? &result.selection.lines : nullptr, on_message);
  const std::vector<std::uint8_t>& marks = result.lines.marks;

  result.roles.assign(model.faces.size(), FaceRole::kOutside);
  std::vector<Vec3> scratch;
  for (std::size_t f = 0; f < model.faces.size(); ++f) {
    const ModelFace& face = model.faces[f];
    if (!face.valid || (!in_scope.empty() && !in_scope[f])) continue;
    const auto corners = model.FaceVertices(face);
    // One corner on a line not marked kVertex keeps the whole face outside, so a worked face has
    // all its corners on lines being worked.
    const bool all_worked = std::all_of(corners.begin(), corners.end(), [&](std::uint32_t v) {
      const std::uint32_t line = model.vertices[v].line;
      return line < marks.size() && marks[line] == WorkedLines::kVertex;
    });
    if (!all_worked) continue;
    // Sorted out before the bounds are widened, so a face without a usable normal cannot shift the
    // centre that cylinder and sphere use.
    if (IsDegenerateFace(FaceCorners(model, face, scratch))) {
      result.roles[f] = FaceRole::kDegenerate;
      continue;
    }
    result.roles[f] = FaceRole::kWorked;
    ++result.worked_faces;
    for (const std::uint32_t v : corners) result.bounds.Include(model.vertices[v].local);
  }
  return result;
}

// Can be called again on the same `work` with other parameters. The cache check compares only the
// choice, so `work` must stay with the model and positions it was found from.
void ProjectWork(const Model& model, const MapParameters& params, ModelProjection& work) {
  work.corner_uv.assign(model.face_vertices.size(), UV{});
  work.scales = {};
  const ProjectionChoice& choice = params.projection;
  if (choice.kind == ProjectionKind::kPlanar) {
    // These two are cleared together: if unit_choice survived, a later return to the sphere could
    // skip the pass that lists the centre corners.
    work.centre_corners.clear();
    work.unit_choice.reset();
    ProjectPlanar(model, params, work);
    return;
  }
  // The unit pairs (for box, the turned corners) depend on the positions and the choice alone:
  // the ranges and switches only finish them.
  if (!work.unit_choice || !work.unit_choice->SameShape(choice)) {
    work.centre_corners.clear();
    work.corner_unit.assign(model.face_vertices.size(), UV{});
    Projector projector(model, params, work);
    switch (choice.kind) {
      case ProjectionKind::kBox: projector.Box(); break;
      case ProjectionKind::kCylinder: projector.Cylinder(); break;
      case ProjectionKind::kSphere: projector.Sphere(); break;
      default: projector.PerFace(); break;
    }
    work.unit_choice = choice;
  }
  if (choice.kind == ProjectionKind::kBox) {
    FinishBox(model, params, work);
    return;
  }
  const ProjectionParameters finish = ProjectionParametersOf(params);
  for (std::size_t f = 0; f < model.faces.size(); ++f) {
    if (work.roles[f] != FaceRole::kWorked) continue;
    const ModelFace& face = model.faces[f];
    for (std::uint32_t c = face.first; c < face.first + face.count; ++c) {
      work.corner_uv[c] = FinishUnitPair(work.corner_unit[c].u, work.corner_unit[c].v, finish);
    }
  }
}

// With DeleteUV set, the roles, bounds and worked lines are still found, but corner_uv is not
// filled.
ModelProjection ProjectModel(const LineList& lines, const Model& model,
                             const MapParameters& params, const MapMessageSink& on_message) {
  ModelProjection result = FindModelWork(lines, model, params, on_message);
  if (!params.DeleteUV) ProjectWork(model, params, result);
  return result;
}

}  // namespace vantexer
