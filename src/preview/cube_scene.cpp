#include "preview/cube_scene.h"

#include <algorithm>

namespace vantexer {

namespace {

CubeVector Add(CubeVector a, CubeVector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
CubeVector Scale(CubeVector a, float f) { return {a.x * f, a.y * f, a.z * f}; }

// A face from its outward normal and the directions of its picture's right and upper edges
// seen from outside; right x up = normal keeps the corners counter-clockwise from outside.
FaceQuad MakeFace(CubeFace face, CubeVector normal, CubeVector right, CubeVector up) {
  const float half = CubeGeometry::kEdge / 2;
  const CubeVector centre = Scale(normal, half);
  const CubeVector r = Scale(right, half);
  const CubeVector u = Scale(up, half);
  const CubeVector minus_r = Scale(r, -1);
  const CubeVector minus_u = Scale(u, -1);
  FaceQuad quad;
  quad.face = face;
  quad.normal = normal;
  quad.corners = {Add(Add(centre, minus_r), minus_u), Add(Add(centre, r), minus_u),
                  Add(Add(centre, r), u), Add(Add(centre, minus_r), u)};
  quad.tex = {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
  return quad;
}

}  // namespace

CubeGeometry::CubeGeometry() {
  // Side faces stand upright; the top picture's upper edge points to the back face (-Z), the
  // bottom picture's to the front face (+Z).
  faces_ = {
      MakeFace(CubeFace::kFront, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}),
      MakeFace(CubeFace::kBack, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}),
      MakeFace(CubeFace::kTop, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}),
      MakeFace(CubeFace::kBottom, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}),
      MakeFace(CubeFace::kLeft, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}),
      MakeFace(CubeFace::kRight, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}),
  };
  const float reach = kAxisReach;
  axes_ = {{
      {{reach, 0, 0}, {1, 0, 0}},
      {{-reach, 0, 0}, {0.5f, 0, 0}},
      {{0, reach, 0}, {0, 1, 0}},
      {{0, -reach, 0}, {0, 0.5f, 0}},
      {{0, 0, reach}, {0, 0, 1}},
      {{0, 0, -reach}, {0, 0, 0.5f}},
  }};
}

ViewVolume PreviewViewVolume(int width, int height, bool perspective) {
  constexpr double kFocalLength = 50;
  constexpr double kDepthOfView = 100;
  // The focal length is taken in millimetres at a fixed 96 dots per inch, whatever the display.
  constexpr double kDotsPerInch = 96;
  constexpr double kMillimetresPerInch = 25.4;

  const double w = std::max(width, 1);
  const double h = std::max(height, 1);
  const double d = std::max(w, h);
  const double scale = perspective ? 1.8 : 1.06;

  ViewVolume volume;
  volume.perspective = perspective;
  volume.z_near = kFocalLength * 2 * kDotsPerInch / (kMillimetresPerInch * d);
  volume.z_far = volume.z_near + kDepthOfView;
  // Orthogonal extents are the perspective ones times 100 / focal length (= 2).
  const double factor = perspective ? 1.0 : 100 / kFocalLength;
  volume.right = factor * w / (2 * d * scale);
  volume.top = factor * h / (2 * d * scale);
  volume.left = -volume.right;
  volume.bottom = -volume.top;
  return volume;
}

}  // namespace vantexer
