// The preview's scene as plain data: the cube of six picture faces, the two axis sets, the light
// and the camera. Coordinates are right-handed with Y up; the camera looks from +Z at the origin.

#ifndef VANTEXER_PREVIEW_CUBE_SCENE_H_
#define VANTEXER_PREVIEW_CUBE_SCENE_H_

#include <array>

namespace vantexer {

// The faces in the order of the mapping methods Front, bacK, Top, Bottom, Left, Right.
enum class CubeFace { kFront, kBack, kTop, kBottom, kLeft, kRight };
inline constexpr int kCubeFaceCount = 6;
inline constexpr std::array<CubeFace, kCubeFaceCount> kAllCubeFaces = {
    CubeFace::kFront,  CubeFace::kBack, CubeFace::kTop,
    CubeFace::kBottom, CubeFace::kLeft, CubeFace::kRight};

struct CubeVector {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const CubeVector&, const CubeVector&) = default;
};

// One face of the cube, seen from outside.
struct FaceQuad {
  CubeFace face = CubeFace::kFront;
  CubeVector normal;  // outward
  // Counter-clockwise seen from outside (so back-face culling keeps the outside), starting at
  // the picture's lower-left corner: lower-left, lower-right, upper-right, upper-left.
  std::array<CubeVector, 4> corners;
  // Texture coordinates (s, t) of the corners. t counts from the picture's top row, which is the
  // first row uploaded, so the picture reads the right way round from outside.
  std::array<std::array<float, 2>, 4> tex;
};

// One half of a scene or cube axis, from the origin outward.
struct AxisSegment {
  CubeVector to;
  std::array<float, 3> color;  // full intensity on the positive half, half on the negative one
};

// The cube of edge `edge` centred on the origin, and its axis lines.
class CubeGeometry {
 public:
  static constexpr float kEdge = 1.0f;
  static constexpr float kAxisReach = 100.0f;
  // The dash pattern of the axis lines, one pixel per bit.
  static constexpr unsigned short kAxisDashPattern = 0xCCCC;

  CubeGeometry();

  const std::array<FaceQuad, kCubeFaceCount>& Faces() const { return faces_; }
  const FaceQuad& Face(CubeFace face) const { return faces_[static_cast<int>(face)]; }

  // Six segments from the origin to +-kAxisReach along X (red), Y (green) and Z (blue).
  const std::array<AxisSegment, 6>& AxisSegments() const { return axes_; }

 private:
  std::array<FaceQuad, kCubeFaceCount> faces_;
  std::array<AxisSegment, 6> axes_;
};

// The point light of the scene.
struct SceneLight {
  static constexpr std::array<float, 4> kPosition = {4, 4, 4, 1};
  static constexpr std::array<float, 4> kAmbient = {0.05f, 0.05f, 0.05f, 1};
  static constexpr float kConstantAttenuation = 1;
  static constexpr float kSpotCutoff = 180;  // no spot cone
  // The faces' mid-grey material; the pictures replace it, so faces show unshaded.
  static constexpr std::array<float, 4> kFaceDiffuse = {0.5f, 0.5f, 0.5f, 1};
};

// The camera's projection for a view of `width` x `height` pixels. Distances are along the
// viewing direction, from the camera at (0, 0, kCameraDistance) looking at the origin.
struct ViewVolume {
  bool perspective = true;
  // Perspective: the extents of the near plane. Orthogonal: of the visible region.
  double left = 0, right = 0, bottom = 0, top = 0;
  double z_near = 0, z_far = 0;
};

inline constexpr double kCameraDistance = 7;

// Returns the projection of a camera with focal length 50 and depth of view 100 at the scene
// scale 1.8 (perspective) or 1.06 (orthogonal), which keep the cube at about half the view's
// width either way. A zero or negative size counts as 1 pixel.
ViewVolume PreviewViewVolume(int width, int height, bool perspective);

}  // namespace vantexer

#endif  // VANTEXER_PREVIEW_CUBE_SCENE_H_
