/*
 * Puts the orbit camera through fitting, turning, zooming and panning, and compares the numbers it
 * reports with expected ones. Each test calls Fit first, because the target and distance it sets
 * are the base the later moves are measured from. Where the picture itself matters, world points
 * go through the view and then the projection into clip space, whose visible range is -1 to 1 on
 * each axis.
 */
#include "scene/orbit_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vantexer {
namespace {

Box3 MakeBox(Vec3 a, Vec3 b) {
  Box3 box;
  box.Include(a);
  box.Include(b);
  return box;
}

// Clip-space position of a world point.
Vec3 ToClip(const OrbitCamera& camera, double aspect, const Vec3& p) {
  return (camera.Projection(aspect) * camera.View()).MapPoint(p);
}

TEST(OrbitCamera, FitShowsTheWholeBoxInEveryShapeAndMode) {
  const struct {
    const char* name;
    Box3 box;
  } boxes[] = {{"unit cube", MakeBox({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5})},
               {"tall thin tree", MakeBox({-1, 0, -1}, {1, 12, 1})},
               {"flat pavement far away", MakeBox({990, 0, -10}, {1010, 0.01, 10})},
               {"a point", MakeBox({3, 3, 3}, {3, 3, 3})}};
  for (const auto& row : boxes) {
    for (double aspect : {0.3, 1.0, 2.5}) {
      for (bool perspective : {true, false}) {
        SCOPED_TRACE(std::string(row.name) + " aspect " + std::to_string(aspect) +
                     (perspective ? " perspective" : " orthogonal"));
        OrbitCamera camera;
        camera.SetPerspective(perspective);
        camera.Fit(row.box, aspect);
        double widest = 0;
        for (int corner = 0; corner < 8; ++corner) {
          // The bits of the index pick min or max per axis: corner 5, binary 101, takes max x, min
          // y and max z.
          const Vec3 p{corner & 1 ? row.box.max.x : row.box.min.x,
                        corner & 2 ? row.box.max.y : row.box.min.y,
                        corner & 4 ? row.box.max.z : row.box.min.z};
          const Vec3 clip = ToClip(camera, aspect, p);
          EXPECT_LE(std::fabs(clip.x), 1.0);
          EXPECT_LE(std::fabs(clip.y), 1.0);
          // Strict, unlike x and y: a corner exactly on the near or far plane would already fail.
          EXPECT_LT(std::fabs(clip.z), 1.0);
          widest = std::fmax(widest, std::fmax(std::fabs(clip.x), std::fabs(clip.y)));
        }
        // Fitted, not lost in the distance: the box reaches well into the view (the orthogonal view
        // keeps the perspective distance, so that switching keeps the size at the target).
        if (row.box.max.x - row.box.min.x > 0) {
          // The single point has no width and cannot fill half the view, so it skips this check.
          EXPECT_GT(widest, 0.5);
        }
      }
    }
  }
}

TEST(OrbitCamera, OrbitTurnsAroundTheTargetAndStopsShortOfThePoles) {
  OrbitCamera camera;
  camera.Fit(MakeBox({-1, -1, -1}, {1, 1, 1}), 1);
  const double distance = camera.Distance();
  camera.Orbit(100, 0);
  // The fitted yaw is 30 and a drag of 100 adds 40, which is 0.4 degrees per unit.
  EXPECT_NEAR(camera.YawDeg(), 30 + 40, 1e-9);
  EXPECT_NEAR(Length(camera.Eye() - camera.Target()), distance, 1e-9);
  camera.Orbit(0, 10000);
  EXPECT_EQ(camera.PitchDeg(), 89);
  // Even from straight above, the view matrix stays a rotation (no vanishing "right" axis).
  const Mat4 view = camera.View();
  // The first row is the camera's right axis; its squared length would not be 1 if it collapsed
  // near the pole.
  EXPECT_NEAR(view.m[0][0] * view.m[0][0] + view.m[0][1] * view.m[0][1] + view.m[0][2] * view.m[0][2],
              1, 1e-9);
  camera.Orbit(0, -20000);
  EXPECT_EQ(camera.PitchDeg(), -89);
}

TEST(OrbitCamera, ZoomIsBoundedBothWays) {
  OrbitCamera camera;
  camera.Fit(MakeBox({-1, -1, -1}, {1, 1, 1}), 1);
  const double fitted = camera.Distance();
  camera.Zoom(1);
  EXPECT_NEAR(camera.Distance(), fitted * OrbitCamera::kZoomPerStep, 1e-12);
  camera.Zoom(-1);
  EXPECT_NEAR(camera.Distance(), fitted, 1e-12);
  camera.Zoom(1e6);
  // The step count is absurd on purpose: the distance has to stop at a thousandth of the fitted
  // one, and below at a thousand times it.
  EXPECT_NEAR(camera.Distance(), fitted / 1000, 1e-12);
  camera.Zoom(-1e6);
  EXPECT_NEAR(camera.Distance(), fitted * 1000, 1e-9);
}

TEST(OrbitCamera, PanKeepsTheGrabbedPointUnderTheCursor) {
  for (bool perspective : {true, false}) {
    SCOPED_TRACE(perspective ? "perspective" : "orthogonal");
    OrbitCamera camera;
    camera.SetPerspective(perspective);
    camera.Fit(MakeBox({-1, -1, -1}, {1, 1, 1}), 1);
    const Vec3 grabbed = camera.Target();
    const int height = 400;
    camera.Pan(40, -20, height);
    // The old target now sits 40 pixels right of and 20 pixels above the view's centre.
    const Vec3 clip = ToClip(camera, 1, grabbed);
    // Clip space runs from -1 to 1 over 400 pixels, so 40 pixels are 0.2 and 0.2 * 400 / 2 gives
    // 40 again. Aspect 1 lets the height serve for x too.
    EXPECT_NEAR(clip.x * height / 2, 40, 1e-6);
    // Pan's y grows downwards and clip y upwards, so a drag of -20 ends up as +20.
    EXPECT_NEAR(clip.y * height / 2, 20, 1e-6);
  }
}

}  // namespace
}  // namespace vantexer
