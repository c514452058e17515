// The model preview's 3D view: the model's triangles textured with the uv it is given, drawn
// with shaders; the camera circles the model under the mouse.

#ifndef VANTEXER_PREVIEW_MODEL_VIEW_H_
#define VANTEXER_PREVIEW_MODEL_VIEW_H_

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPoint>
#include <QString>

#include "model/model.h"
#include "scene/orbit_camera.h"
#include "scene/preview_mesh.h"

class QOpenGLShaderProgram;
class QOpenGLTexture;

namespace vantexer {

struct ModelViewSwitches {
  bool model_textures = true;  // the model's own images where found, else the checker
  bool tint_flags = true;      // faces the report flags in their tint
  bool tint_back = false;      // backs of single-sided faces in a tint (else not drawn)
  bool wireframe = false;      // the faces' outlines over the surface
  bool perspective = true;
  friend bool operator==(const ModelViewSwitches&, const ModelViewSwitches&) = default;
};

class ModelView : public QOpenGLWidget, protected QOpenGLFunctions {
  Q_OBJECT

 public:
  explicit ModelView(QWidget* parent = nullptr);
  ~ModelView() override;

  // A new model: its mesh, its materials (indexed by the mesh's groups) and the folders its
  // images are looked for in, in order (TextureFolders). Fits the camera to it.
  void SetModel(std::shared_ptr<const PreviewMesh> mesh, std::vector<Material> materials,
                const std::vector<std::filesystem::path>& texture_folders);
  // Nothing to draw.
  void ClearModel();

  // The uv of every corner of the mesh (2 floats per corner), taken as it is.
  void SetCornerUv(std::vector<float> uv);
  // The FaceTint of every corner (1 float per corner).
  void SetCornerTints(std::vector<float> tints);
  // Line segments (pairs of points, world coordinates) drawn over the model; empty for none.
  void SetArrow(std::vector<Vec3> segments);

  void SetSwitches(const ModelViewSwitches& switches);
  const ModelViewSwitches& Switches() const { return switches_; }

  // Looks at the whole model again.
  void Fit();
  const OrbitCamera& Camera() const { return camera_; }

  // How many of the materials' textures were found as files (valid after SetModel).
  int TexturesFound() const { return textures_found_; }
  int TexturesNamed() const { return textures_named_; }
  // The textures not found, each once, as the model first names them.
  const std::vector<std::string>& MissingTextures() const { return missing_textures_; }

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct GroupImages {
    QImage texture;  // null: the checker
    QImage mask;     // null: none
  };
  void ReleaseGl();
  void UploadMesh();
  void UploadTextures();
  QOpenGLTexture* MakeTexture(const QImage& image, AddressMode mode);
  void DrawArrow(const QMatrix4x4& view_projection);

  std::shared_ptr<const PreviewMesh> mesh_;
  std::vector<Material> materials_;
  std::vector<GroupImages> images_;  // per material
  std::vector<float> corner_uv_;
  std::vector<float> corner_tints_;
  std::vector<Vec3> arrow_;
  ModelViewSwitches switches_;
  OrbitCamera camera_;
  std::vector<std::string> missing_textures_;
  int textures_found_ = 0;
  int textures_named_ = 0;

  bool gl_ready_ = false;
  bool mesh_dirty_ = false;
  bool uv_dirty_ = false;
  bool tints_dirty_ = false;
  bool textures_dirty_ = false;
  std::unique_ptr<QOpenGLShaderProgram> program_;
  std::unique_ptr<QOpenGLShaderProgram> line_program_;
  QOpenGLBuffer geometry_buffer_{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer uv_buffer_{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer tint_buffer_{QOpenGLBuffer::VertexBuffer};
  std::vector<std::unique_ptr<QOpenGLTexture>> textures_;  // per material; null: the checker
  std::vector<std::unique_ptr<QOpenGLTexture>> masks_;     // per material; null: none
  std::unique_ptr<QOpenGLTexture> checker_[3];             // per AddressMode
  std::unique_ptr<QOpenGLTexture> white_;
  QImage checker_image_;
  std::size_t uploaded_corners_ = 0;

  QPoint last_mouse_;
};

}  // namespace vantexer

#endif  // VANTEXER_PREVIEW_MODEL_VIEW_H_
