#include "preview/preview_widget.h"

#include <QColor>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPalette>

#include "preview/face_pictures.h"

namespace vantexer {

PreviewWidget::PreviewWidget(QWidget* parent) : QOpenGLWidget(parent) {
  setFixedSize(kWidth, kHeight);
}

PreviewWidget::~PreviewWidget() {
  ReleaseGl();
  // The base class destroys the context after this object is gone: no call back into it.
  if (context() != nullptr) disconnect(context(), nullptr, this, nullptr);
}

void PreviewWidget::SetCubeMatrix(const Matrix& matrix) {
  matrix_ = matrix;
  update();
}

void PreviewWidget::SetCubeAxesVisible(bool visible) {
  cube_axes_ = visible;
  update();
}

void PreviewWidget::SetSceneAxesVisible(bool visible) {
  scene_axes_ = visible;
  update();
}

void PreviewWidget::SetPerspective(bool perspective) {
  perspective_ = perspective;
  update();
}

void PreviewWidget::ReleaseGl() {
  if (gl_ == nullptr) return;
  // Runs from the destructor or just before the context goes (for instance when the view moves
  // to another window, which gives it a new context and a new initializeGL).
  makeCurrent();
  gl_->glDeleteTextures(kCubeFaceCount, textures_.data());
  textures_ = {};
  gl_ = nullptr;
  doneCurrent();
}

void PreviewWidget::initializeGL() {
  ReleaseGl();
  gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context());
  if (gl_ == nullptr) return;
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &PreviewWidget::ReleaseGl,
          Qt::UniqueConnection);

  gl_->glGenTextures(kCubeFaceCount, textures_.data());
  for (CubeFace face : kAllCubeFaces) {
    const QImage picture = FacePicture(face).convertToFormat(QImage::Format_RGBA8888);
    gl_->glBindTexture(GL_TEXTURE_2D, textures_[static_cast<int>(face)]);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows go up top row first, so t = 0 is the picture's top (see FaceQuad::tex).
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width(), picture.height(), 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, picture.constBits());
  }
  gl_->glBindTexture(GL_TEXTURE_2D, 0);
}

void PreviewWidget::paintGL() {
  const QColor background = palette().color(QPalette::Window);
  if (gl_ == nullptr) {
    // Without the fixed-function calls, show at least the background.
    auto* f = context()->functions();
    f->glClearColor(background.redF(), background.greenF(), background.blueF(), 1);
    f->glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  gl_->glClearColor(background.redF(), background.greenF(), background.blueF(), 1);
  gl_->glClearDepth(1);
  gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl_->glEnable(GL_DEPTH_TEST);
  gl_->glDepthFunc(GL_LEQUAL);

  const ViewVolume v = PreviewViewVolume(width(), height(), perspective_);
  gl_->glMatrixMode(GL_PROJECTION);
  gl_->glLoadIdentity();
  if (v.perspective) {
    gl_->glFrustum(v.left, v.right, v.bottom, v.top, v.z_near, v.z_far);
  } else {
    gl_->glOrtho(v.left, v.right, v.bottom, v.top, v.z_near, v.z_far);
  }
  gl_->glMatrixMode(GL_MODELVIEW);
  gl_->glLoadIdentity();
  // The camera at (0, 0, 7) looking down -Z with Y up.
  gl_->glTranslated(0, 0, -kCameraDistance);

  // A position with w = 1 is a point light, placed by the camera transform just loaded.
  gl_->glLightfv(GL_LIGHT0, GL_POSITION, SceneLight::kPosition.data());
  gl_->glLightfv(GL_LIGHT0, GL_AMBIENT, SceneLight::kAmbient.data());
  gl_->glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, SceneLight::kConstantAttenuation);
  gl_->glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, SceneLight::kSpotCutoff);
  gl_->glEnable(GL_LIGHT0);

  if (scene_axes_) DrawAxes();

  // Row-major for row vectors is the same sixteen floats as column-major for column vectors,
  // which is what OpenGL reads.
  GLfloat flat[16];
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) flat[row * 4 + column] = matrix_[row][column];
  }
  gl_->glPushMatrix();
  gl_->glMultMatrixf(flat);
  DrawFaces();
  if (cube_axes_) DrawAxes();
  gl_->glPopMatrix();
}

void PreviewWidget::DrawFaces() {
  gl_->glEnable(GL_LIGHTING);
  gl_->glMaterialfv(GL_FRONT, GL_DIFFUSE, SceneLight::kFaceDiffuse.data());
  gl_->glEnable(GL_CULL_FACE);
  gl_->glCullFace(GL_BACK);
  gl_->glFrontFace(GL_CCW);
  gl_->glEnable(GL_TEXTURE_2D);
  // The picture's colour replaces the lit surface colour.
  gl_->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  for (const FaceQuad& quad : geometry_.Faces()) {
    gl_->glBindTexture(GL_TEXTURE_2D, textures_[static_cast<int>(quad.face)]);
    gl_->glBegin(GL_QUADS);
    gl_->glNormal3f(quad.normal.x, quad.normal.y, quad.normal.z);
    for (int i = 0; i < 4; ++i) {
      gl_->glTexCoord2f(quad.tex[i][0], quad.tex[i][1]);
      gl_->glVertex3f(quad.corners[i].x, quad.corners[i].y, quad.corners[i].z);
    }
    gl_->glEnd();
  }
  gl_->glBindTexture(GL_TEXTURE_2D, 0);
  gl_->glDisable(GL_TEXTURE_2D);
  gl_->glDisable(GL_CULL_FACE);
  gl_->glDisable(GL_LIGHTING);
}

void PreviewWidget::DrawAxes() {
  gl_->glLineWidth(1);
  gl_->glEnable(GL_LINE_STIPPLE);
  gl_->glLineStipple(1, CubeGeometry::kAxisDashPattern);
  gl_->glBegin(GL_LINES);
  for (const AxisSegment& segment : geometry_.AxisSegments()) {
    gl_->glColor3f(segment.color[0], segment.color[1], segment.color[2]);
    gl_->glVertex3f(0, 0, 0);
    gl_->glVertex3f(segment.to.x, segment.to.y, segment.to.z);
  }
  gl_->glEnd();
  gl_->glDisable(GL_LINE_STIPPLE);
}

}  // namespace vantexer
