// The model preview's camera: it circles a target point, looking at it, with Y up.

#ifndef VANTEXER_SCENE_ORBIT_CAMERA_H_
#define VANTEXER_SCENE_ORBIT_CAMERA_H_

#include <array>

#include "base/geometry.h"

namespace vantexer {

// A 4 x 4 matrix for column vectors (p' = M p), stored row by row: m[row][column].
struct Mat4 {
  std::array<std::array<double, 4>, 4> m{};

  static Mat4 Identity();
  friend Mat4 operator*(const Mat4& a, const Mat4& b);
  // M p for the point p (w = 1), divided by the resulting w.
  Vec3 MapPoint(const Vec3& p) const;
};

class OrbitCamera {
 public:
  // The vertical field of view in perspective, in degrees. The orthogonal view shows the same
  // height at the target's distance, so switching keeps the model's size there.
  static constexpr double kFieldOfViewDeg = 35;
  // Degrees of turn per pixel dragged.
  static constexpr double kDegreesPerPixel = 0.4;
  // Each wheel step (120 units of a wheel event) brings the camera this much closer.
  static constexpr double kZoomPerStep = 0.85;

  // Looks at `box` from the front and a little above, from just far enough away that the box's
  // enclosing sphere fits the view of `aspect` (width over height) in both directions. An empty
  // or point-like box is treated as a box of size 1 around its place (around the origin when
  // empty).
  void Fit(const Box3& box, double aspect);

  // Turns the camera about the target: right by `dx` pixels, up by `dy` pixels; the elevation
  // stays within 89 degrees of the horizon.
  void Orbit(double dx, double dy);
  // Moves closer for positive `steps`, away for negative ones; the distance stays within
  // 1/1000 and 1000 times the fitted one.
  void Zoom(double steps);
  // Moves the target so that the point under the cursor follows a drag of (`dx`, `dy`) pixels
  // (right and down positive) in a view `view_height` pixels high.
  void Pan(double dx, double dy, int view_height);

  void SetPerspective(bool perspective) { perspective_ = perspective; }
  bool Perspective() const { return perspective_; }

  Vec3 Target() const { return target_; }
  double Distance() const { return distance_; }
  double YawDeg() const { return yaw_deg_; }
  double PitchDeg() const { return pitch_deg_; }
  Vec3 Eye() const;

  // World to camera: the camera at Eye() looking at Target() down its -Z axis with Y up.
  Mat4 View() const;
  // Camera to clip space for a view of `aspect` (width over height), OpenGL's convention
  // (depth from -1 at the near plane to 1 at the far one). Near and far enclose the fitted
  // sphere wherever the camera stands.
  Mat4 Projection(double aspect) const;

 private:
  Vec3 target_;
  double distance_ = 5;
  double fitted_distance_ = 5;
  double radius_ = 1;
  double yaw_deg_ = 0;    // 0 looks along -Z (from the front); positive turns the camera right
  double pitch_deg_ = 0;  // positive looks down from above
  bool perspective_ = true;
};

}  // namespace vantexer

#endif  // VANTEXER_SCENE_ORBIT_CAMERA_H_
