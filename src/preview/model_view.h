// The model preview's 3D view: the model's triangles textured with the uv it is given; the
// camera circles the model under the mouse. The pictures are drawn with OpenGL on a thread of
// their own (ModelRenderer), each of one whole state of the view; the view shows the newest
// drawn, so that neither a large model nor a slow renderer holds up the window.

#ifndef VANTEXER_PREVIEW_MODEL_VIEW_H_
#define VANTEXER_PREVIEW_MODEL_VIEW_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "model/model.h"
#include "preview/model_renderer.h"
#include "scene/orbit_camera.h"
#include "scene/preview_mesh.h"

namespace vantexer {

class ModelView : public QWidget {
  Q_OBJECT

 public:
  // Where the pictures are drawn: on a thread of their own where the platform can (the window
  // thread otherwise), or on the window's thread.
  enum class Drawing { kOwnThread, kWindowThread };

  explicit ModelView(QWidget* parent = nullptr, Drawing drawing = Drawing::kOwnThread);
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

  // The picture shown: the newest drawn, which may be of a state before the latest change.
  QImage Picture() const { return picture_.image; }
  // The picture of the latest state is not shown yet (PictureShown tells when it is).
  bool PicturePending() const;
  // Until the picture of the latest state is drawn and shown, waits (for tests and screenshots;
  // the window never waits). Returns at once while the view is hidden.
  void WaitForPicture();

  // Looks at the whole model again.
  void Fit();
  const OrbitCamera& Camera() const { return camera_; }

  // How many of the materials' textures were found as files (valid after SetModel).
  int TexturesFound() const { return textures_found_; }
  int TexturesNamed() const { return textures_named_; }
  // The textures not found, each once, as the model first names them.
  const std::vector<std::string>& MissingTextures() const { return missing_textures_; }

 signals:
  // The picture of the latest state is shown.
  void PictureShown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class RenderThread;
  struct DrawnPicture {
    std::uint64_t serial = 0;  // of the state drawn
    QImage image;
    QString error;  // the picture could not be drawn
  };

  // Something shown changed: its picture is asked for once control returns to the event loop,
  // so that the changes made together are drawn together.
  void Changed();
  void AskPicture();
  void PictureDrawn();

  std::shared_ptr<const PreviewMesh> mesh_;
  std::shared_ptr<const std::vector<Material>> materials_;
  std::shared_ptr<const std::vector<MaterialImages>> images_;
  std::shared_ptr<const std::vector<float>> corner_uv_;
  std::shared_ptr<const std::vector<float>> corner_tints_;
  std::vector<Vec3> arrow_;
  ModelViewSwitches switches_;
  OrbitCamera camera_;
  std::vector<std::string> missing_textures_;
  int textures_found_ = 0;
  int textures_named_ = 0;

  const Drawing drawing_;
  std::unique_ptr<RenderThread> renderer_;  // made when the first picture is asked for
  bool ask_scheduled_ = false;
  std::uint64_t asked_ = 0;  // the serial of the newest state asked for
  DrawnPicture picture_;     // the newest drawn

  QPoint last_mouse_;
};

}  // namespace vantexer

#endif  // VANTEXER_PREVIEW_MODEL_VIEW_H_
