#include "scene/projection_arrow.h"

#include <cmath>

#include "mapping/kvVantex.h"

namespace vantexer {

Vec3 ProjectionDirection(double axis_x, double axis_y, double axis_z, double angle_deg) {
  // The same rotation the mapping uses: its row 2 is the raw direction whose rotated z' is 1,
  // the side the projection is seen from.
  TkvVantexer mapper;
  mapper.Reset();
  mapper.SetRotation(axis_x, axis_y, axis_z, angle_deg);
  return Vec3{mapper.Matrix[2][0], mapper.Matrix[2][1], mapper.Matrix[2][2]} * -1.0;
}

std::vector<Vec3> ArrowSegments(const Vec3& direction, const Box3& box) {
  if (!box.valid) return {};
  const Vec3 d = Normalized(direction);
  if (Length(d) == 0) return {};
  // Sized from the model, whatever its size, so that its head stays in a fitted view.
  double half = Length(box.max - box.min) / 2;
  if (!(half > 0) || !std::isfinite(half)) half = 0.5;
  const double reach = 1.3 * half;
  const Vec3 centre = box.Centre();
  const Vec3 tail = centre - d * reach;
  const Vec3 tip = centre + d * reach;
  // Two directions across the shaft for the head.
  const Vec3 helper = std::fabs(d.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  const Vec3 a = Normalized(Cross(d, helper));
  const Vec3 b = Cross(d, a);
  const double head = 0.25 * reach;
  std::vector<Vec3> segments{tail, tip};
  for (const Vec3& side : {a, a * -1.0, b, b * -1.0}) {
    segments.push_back(tip);
    segments.push_back(tip - d * head + side * (head * 0.4));
  }
  return segments;
}

namespace {
constexpr std::size_t kCountedTurns = 256;
}  // namespace

ArrowFrames WorkedFaceFrames(const Model& model,
                             const std::function<bool(std::uint32_t)>& worked) {
  ArrowFrames frames;
  const auto linear = [](const Matrix4& m) {
    Matrix4 r = m;
    r.m[0][3] = r.m[1][3] = r.m[2][3] = 0;
    return r;
  };
  std::vector<Matrix4> seen;
  ForEachDrawnFace(model, [&](const DrawnFace& drawn) {
    if (!worked(drawn.face)) return;
    const ModelFace& face = model.faces[drawn.face];
    const auto corners = model.FaceVertices(face);
    if (corners.empty()) return;
    for (const std::uint32_t v : corners) {
      const ModelVertex& vertex = model.vertices[v];
      if (vertex.readable && vertex.placed) {
        frames.bounds.Include(drawn.placement->Apply(model.World(vertex)));
      }
    }
    const Matrix4 turn =
        linear(*drawn.placement * model.frames[model.vertices[corners[0]].frame]);
    for (const Matrix4& known : seen) {
      if (known == turn) return;
    }
    // Past a few hundred turns the count is only told as "many".
    if (seen.size() >= kCountedTurns) return;
    seen.push_back(turn);
    if (frames.turns.size() < ArrowFrames::kMaxTurns) frames.turns.push_back(turn);
  });
  frames.distinct = seen.size();
  return frames;
}

std::vector<Vec3> WorldArrowSegments(const Vec3& direction, const ArrowFrames& frames) {
  std::vector<Vec3> segments;
  std::vector<Vec3> drawn;
  for (const Matrix4& turn : frames.turns) {
    const Vec3 world = Normalized(turn.Apply(direction));
    if (!(Length(world) > 0)) continue;
    bool known = false;
    for (const Vec3& d : drawn) known = known || Length(d - world) < 1e-6;
    if (known) continue;
    drawn.push_back(world);
    const std::vector<Vec3> arrow = ArrowSegments(world, frames.bounds);
    segments.insert(segments.end(), arrow.begin(), arrow.end());
  }
  return segments;
}

}  // namespace vantexer
