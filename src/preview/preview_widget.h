// The calculator's 3D view: the picture cube turned to an orientation, with the cube's own axes
// and the fixed scene axes, drawn with OpenGL's fixed-function pipeline.

#ifndef VANTEXER_PREVIEW_PREVIEW_WIDGET_H_
#define VANTEXER_PREVIEW_PREVIEW_WIDGET_H_

#include <array>

#include <QOpenGLWidget>

#include "preview/cube_scene.h"

class QOpenGLFunctions_1_1;

namespace vantexer {

class PreviewWidget : public QOpenGLWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 196;
  static constexpr int kHeight = 172;

  // A 4 x 4 matrix, row-major, for row vectors: rows 0, 1 and 2 are the cube's X, Y and Z axes
  // in scene coordinates, row 3 its centre.
  // The calculator's matrix type has the same shape.
  using Matrix = std::array<std::array<float, 4>, 4>;
  static constexpr Matrix kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

  // Starts unturned, without axes, in perspective, at 196 x 172 pixels.
  explicit PreviewWidget(QWidget* parent = nullptr);
  ~PreviewWidget() override;

  void SetCubeMatrix(const Matrix& matrix);
  const Matrix& CubeMatrix() const { return matrix_; }

  void SetCubeAxesVisible(bool visible);
  bool CubeAxesVisible() const { return cube_axes_; }
  void SetSceneAxesVisible(bool visible);
  bool SceneAxesVisible() const { return scene_axes_; }
  void SetPerspective(bool perspective);
  bool Perspective() const { return perspective_; }

  // True once the view has a context with the fixed-function calls it draws with; false before
  // the first show, and on a context without them (the view then shows its background only).
  bool CanDraw() const { return gl_ != nullptr; }

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  void ReleaseGl();
  void DrawFaces();
  void DrawAxes();

  CubeGeometry geometry_;
  Matrix matrix_ = kIdentity;
  bool cube_axes_ = false;
  bool scene_axes_ = false;
  bool perspective_ = true;

  QOpenGLFunctions_1_1* gl_ = nullptr;  // owned by the context
  std::array<unsigned int, kCubeFaceCount> textures_{};
};

}  // namespace vantexer

#endif  // VANTEXER_PREVIEW_PREVIEW_WIDGET_H_
