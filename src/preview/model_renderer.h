// The model preview's 3D picture: one state of the view (the model, its uv and tints, the arrow,
// the camera) drawn with OpenGL shaders into an image. The view hands each state to a thread of
// its own that draws it, so that a large model never holds up the window.

#ifndef VANTEXER_PREVIEW_MODEL_RENDERER_H_
#define VANTEXER_PREVIEW_MODEL_RENDERER_H_

#include <memory>
#include <vector>

#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QSize>

#include "model/model.h"
#include "scene/orbit_camera.h"
#include "scene/preview_mesh.h"

class QOpenGLFramebufferObject;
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

// A material's pictures as found beside the model.
struct MaterialImages {
  QImage texture;  // null: the checker
  QImage mask;     // null: none
};

// Everything one picture shows. The large parts are shared, never copied: a part the renderer
// drew last time (the same object) is not uploaded again.
struct ModelViewScene {
  std::shared_ptr<const PreviewMesh> mesh;                    // null: nothing to draw
  std::shared_ptr<const std::vector<Material>> materials;     // indexed by the mesh's groups
  std::shared_ptr<const std::vector<MaterialImages>> images;  // per material
  std::shared_ptr<const std::vector<float>> corner_uv;        // 2 floats per corner
  std::shared_ptr<const std::vector<float>> corner_tints;     // FaceTint, 1 float per corner
  std::vector<Vec3> arrow;  // line segments (pairs of points), drawn over the model
  ModelViewSwitches switches;
  Mat4 view_projection;
  Vec3 eye;
  QSize pixels;              // the picture's size in device pixels
  double pixel_ratio = 1.0;  // device pixels per point
};

// Draws scenes with the OpenGL context current on the calling thread. Every call, the
// constructor and the destructor included, needs that same context current.
class ModelRenderer : protected QOpenGLFunctions {
 public:
  // `checker`: the picture of a texture not found (or not shown).
  explicit ModelRenderer(QImage checker);
  ~ModelRenderer();
  ModelRenderer(const ModelRenderer&) = delete;
  ModelRenderer& operator=(const ModelRenderer&) = delete;

  // False when the shaders did not build; Draw then gives the background alone.
  bool Ready() const;
  // The scene as an opaque picture of scene.pixels (format RGB32); none for no pixels. A scene
  // without a model lets the one drawn before go. Throws std::runtime_error when the driver
  // cannot give a picture of that size.
  QImage Draw(const ModelViewScene& scene);

 private:
  void LetModelGo();
  void UploadMesh(const PreviewMesh* mesh);
  void UploadTextures(const ModelViewScene& scene);
  QOpenGLTexture* MakeTexture(const QImage& image, AddressMode mode);
  void DrawMesh(const ModelViewScene& scene);
  void DrawArrow(const ModelViewScene& scene);

  std::unique_ptr<QOpenGLShaderProgram> program_;
  std::unique_ptr<QOpenGLShaderProgram> line_program_;
  std::unique_ptr<QOpenGLFramebufferObject> target_;
  QOpenGLBuffer geometry_buffer_{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer uv_buffer_{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer tint_buffer_{QOpenGLBuffer::VertexBuffer};
  std::vector<std::unique_ptr<QOpenGLTexture>> textures_;  // per material; null: the checker
  std::vector<std::unique_ptr<QOpenGLTexture>> masks_;     // per material; null: none
  std::unique_ptr<QOpenGLTexture> checker_[3];             // per AddressMode
  std::unique_ptr<QOpenGLTexture> white_;

  // What the buffers and textures hold: kept, so that none of them is another object at the
  // same address.
  std::shared_ptr<const PreviewMesh> uploaded_mesh_;
  std::shared_ptr<const std::vector<float>> uploaded_uv_;
  std::shared_ptr<const std::vector<float>> uploaded_tints_;
  std::shared_ptr<const std::vector<MaterialImages>> uploaded_images_;
  bool uploaded_model_textures_ = false;
  std::size_t uploaded_corners_ = 0;
};

}  // namespace vantexer

#endif  // VANTEXER_PREVIEW_MODEL_RENDERER_H_
