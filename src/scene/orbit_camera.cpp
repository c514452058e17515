#include "scene/orbit_camera.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace vantexer {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// A look from the front and somewhat above shows the model's top as well as its front.
constexpr double kFitYawDeg = 30;
constexpr double kFitPitchDeg = 25;

}  // namespace

Mat4 Mat4::Identity() {
  Mat4 r;
  for (std::size_t i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      double sum = 0;
      for (std::size_t k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

Vec3 Mat4::MapPoint(const Vec3& p) const {
  double out[4];
  for (std::size_t i = 0; i < 4; ++i) out[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
  const double w = out[3] != 0 ? out[3] : 1;
  return {out[0] / w, out[1] / w, out[2] / w};
}

void OrbitCamera::Fit(const Box3& box, double aspect) {
  target_ = box.valid ? box.Centre() : Vec3{};
  const double half_diagonal = box.valid ? Length(box.max - box.min) / 2 : 0;
  const bool sized = half_diagonal > 1e-9;
  radius_ = sized ? half_diagonal : 0.5;
  yaw_deg_ = kFitYawDeg;
  pitch_deg_ = kFitPitchDeg;
  distance_ = 1;  // the view's axes below do not depend on it

  const double tan_v = std::tan(kFieldOfViewDeg / 2 * kRadiansPerDegree);
  const double tan_h = tan_v * std::max(aspect, 1e-3);
  const Mat4 view = View();
  const Vec3 right{view.m[0][0], view.m[0][1], view.m[0][2]};
  const Vec3 up{view.m[1][0], view.m[1][1], view.m[1][2]};
  const Vec3 toward{view.m[2][0], view.m[2][1], view.m[2][2]};  // from the target to the eye
  const Vec3 half = sized ? (box.max - box.min) * 0.5 : Vec3{0.5, 0.5, 0.5};
  // A corner at (x, y) across the view and f toward the camera projects inside the view iff the
  // camera stands at least f + |x| / tan_h and f + |y| / tan_v from the target (perspective), or
  // |x| / tan_h and |y| / tan_v (orthogonal, which shows the target plane's height).
  double needed = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 offset{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                       corner & 4 ? half.z : -half.z};
    const double x = std::fabs(Dot(offset, right)) / tan_h;
    const double y = std::fabs(Dot(offset, up)) / tan_v;
    const double f = Dot(offset, toward);
    needed = std::max({needed, f + x, f + y, x, y});
  }
  // A margin of a tenth keeps the outline off the view's border.
  distance_ = fitted_distance_ = needed * 1.1;
}

void OrbitCamera::Orbit(double dx, double dy) {
  yaw_deg_ = std::remainder(yaw_deg_ + dx * kDegreesPerPixel, 360.0);
  pitch_deg_ = std::clamp(pitch_deg_ + dy * kDegreesPerPixel, -89.0, 89.0);
}

void OrbitCamera::Zoom(double steps) {
  distance_ = std::clamp(distance_ * std::pow(kZoomPerStep, steps), fitted_distance_ / 1000,
                         fitted_distance_ * 1000);
}

Vec3 OrbitCamera::Eye() const {
  const double yaw = yaw_deg_ * kRadiansPerDegree;
  const double pitch = pitch_deg_ * kRadiansPerDegree;
  // At yaw 0 and pitch 0 the camera stands on +Z and looks along -Z at the model's front.
  const Vec3 offset{std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                     std::cos(yaw) * std::cos(pitch)};
  return target_ + offset * distance_;
}

void OrbitCamera::Pan(double dx, double dy, int view_height) {
  const double height = std::max(view_height, 1);
  // What one pixel covers at the target's distance.
  const double per_pixel =
      2 * distance_ * std::tan(kFieldOfViewDeg / 2 * kRadiansPerDegree) / height;
  const Mat4 view = View();
  const Vec3 right{view.m[0][0], view.m[0][1], view.m[0][2]};
  const Vec3 up{view.m[1][0], view.m[1][1], view.m[1][2]};
  target_ = target_ - right * (dx * per_pixel) + up * (dy * per_pixel);
}

Mat4 OrbitCamera::View() const {
  const Vec3 eye = Eye();
  const Vec3 forward = Normalized(target_ - eye);
  // The elevation stays below 90 degrees, so Y up is never along the line of sight.
  const Vec3 right = Normalized(Cross(forward, Vec3{0, 1, 0}));
  const Vec3 up = Cross(right, forward);
  Mat4 r = Mat4::Identity();
  const Vec3 rows[3] = {right, up, forward * -1.0};
  for (std::size_t i = 0; i < 3; ++i) {
    r.m[i][0] = rows[i].x;
    r.m[i][1] = rows[i].y;
    r.m[i][2] = rows[i].z;
    r.m[i][3] = -Dot(rows[i], eye);
  }
  return r;
}

Mat4 OrbitCamera::Projection(double aspect) const {
  aspect = std::max(aspect, 1e-3);
  const double t = std::tan(kFieldOfViewDeg / 2 * kRadiansPerDegree);
  // The fitted sphere lies between distance - radius and distance + radius; the near plane
  // keeps a thousandth of the far one so that depth keeps its resolution.
  const double z_far = distance_ + 2 * radius_;
  const double z_near = std::max(distance_ - 2 * radius_, z_far / 1000);
  Mat4 r;
  if (perspective_) {
    const double top = z_near * t;
    const double right = top * aspect;
    r.m[0][0] = z_near / right;
    r.m[1][1] = z_near / top;
    r.m[2][2] = -(z_far + z_near) / (z_far - z_near);
    r.m[2][3] = -2 * z_far * z_near / (z_far - z_near);
    r.m[3][2] = -1;
    return r;
  }
  const double top = distance_ * t;
  const double right = top * aspect;
  // The orthogonal view sees what lies behind the camera too: a zoomed-in camera inside the
  // model still shows all of it.
  const double ortho_near = -z_far;
  r.m[0][0] = 1 / right;
  r.m[1][1] = 1 / top;
  r.m[2][2] = -2 / (z_far - ortho_near);
  r.m[2][3] = -(z_far + ortho_near) / (z_far - ortho_near);
  r.m[3][3] = 1;
  return r;
}

}  // namespace vantexer
