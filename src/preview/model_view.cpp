#include "preview/model_view.h"

#include <map>
#include <span>
#include <string>
#include <string_view>

#include <QFile>
#include <QKeyEvent>
#include <QMatrix4x4>
#include <QMouseEvent>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QWheelEvent>

#include "preview/checker_image.h"
#include "scene/face_tints.h"
#include "scene/texture_files.h"

namespace vantexer {
namespace {

// Corner attributes of the geometry buffer: position, normal, wireframe edges.
constexpr int kGeometryFloats = 9;

constexpr char kVertexShader[] = R"(
attribute vec3 a_position;
attribute vec3 a_normal;
attribute vec3 a_edges;
attribute vec2 a_uv;
attribute float a_tint;
uniform mat4 u_view_projection;
varying vec3 v_position;
varying vec3 v_normal;
varying vec3 v_edges;
varying vec2 v_uv;
varying float v_tint;
void main() {
  v_position = a_position;
  v_normal = a_normal;
  v_edges = a_edges;
  v_uv = a_uv;
  v_tint = a_tint;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Front faces run counter-clockwise. A single-sided face seen from behind is dropped, or tinted
// when asked; a double-sided one shows its texture from both sides. The light sits at the eye.
constexpr char kFragmentShader[] = R"(
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform bool u_has_mask;
uniform vec4 u_color;
uniform bool u_double_sided;
uniform bool u_tint_back;
uniform bool u_tint_flags;
uniform bool u_wireframe;
uniform vec3 u_tints[5];
uniform vec3 u_back_tint;
uniform vec3 u_eye;
varying vec3 v_position;
varying vec3 v_normal;
varying vec3 v_edges;
varying vec2 v_uv;
varying float v_tint;
void main() {
  bool back = !gl_FrontFacing;
  if (back && !u_double_sided && !u_tint_back) discard;
  if (u_has_mask && texture2D(u_mask, v_uv).r < 0.5) discard;
  vec4 base = texture2D(u_texture, v_uv) * u_color;
  vec3 n = normalize(v_normal) * (back ? -1.0 : 1.0);
  float light = 0.45 + 0.55 * abs(dot(n, normalize(u_eye - v_position)));
  vec3 color = base.rgb * light;
  int tint = int(v_tint + 0.5);
  if (u_tint_flags && tint > 0) color = mix(color, u_tints[tint], 0.65);
  if (back && !u_double_sided) color = mix(color, u_back_tint, 0.75);
  if (u_wireframe) {
    float edge = min(min(v_edges.x, v_edges.y), v_edges.z);
    if (edge < 1.5 * fwidth(edge)) color = vec3(0.05, 0.05, 0.05);
  }
  gl_FragColor = vec4(color, base.a);
}
)";

constexpr char kLineVertexShader[] = R"(
attribute vec3 a_position;
uniform mat4 u_view_projection;
void main() { gl_Position = u_view_projection * vec4(a_position, 1.0); }
)";

constexpr char kLineFragmentShader[] = R"(
uniform vec4 u_color;
void main() { gl_FragColor = u_color; }
)";

QMatrix4x4 ToQt(const Mat4& m) {
  const auto& r = m.m;
  return QMatrix4x4(
      static_cast<float>(r[0][0]), static_cast<float>(r[0][1]), static_cast<float>(r[0][2]),
      static_cast<float>(r[0][3]), static_cast<float>(r[1][0]), static_cast<float>(r[1][1]),
      static_cast<float>(r[1][2]), static_cast<float>(r[1][3]), static_cast<float>(r[2][0]),
      static_cast<float>(r[2][1]), static_cast<float>(r[2][2]), static_cast<float>(r[2][3]),
      static_cast<float>(r[3][0]), static_cast<float>(r[3][1]), static_cast<float>(r[3][2]),
      static_cast<float>(r[3][3]));
}

// The first frame of an animated texture: an image k times as high as it is wide holds k frames.
QImage FirstFrame(const QImage& image) {
  if (image.width() > 0 && image.height() > image.width() && image.height() % image.width() == 0) {
    return image.copy(0, 0, image.width(), image.width());
  }
  return image;
}

QImage LoadImageFile(std::span<const std::filesystem::path> folders, const std::string& name,
                     std::string_view extension) {
  if (name.empty()) return {};
  const auto found = FindTextureFileIn(folders, name, extension);
  if (!found) return {};
  QImage image(QFile::decodeName(found->string().c_str()));
  return FirstFrame(image);
}

QOpenGLTexture::WrapMode WrapOf(AddressMode mode) {
  switch (mode) {
    case AddressMode::kMirror:
      return QOpenGLTexture::MirroredRepeat;
    case AddressMode::kClamp:
      return QOpenGLTexture::ClampToEdge;
    case AddressMode::kWrap:
      break;
  }
  return QOpenGLTexture::Repeat;
}

}  // namespace

ModelView::ModelView(QWidget* parent) : QOpenGLWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(200, 150);
}

ModelView::~ModelView() {
  ReleaseGl();
  if (context() != nullptr) disconnect(context(), nullptr, this, nullptr);
}

void ModelView::SetModel(std::shared_ptr<const PreviewMesh> mesh, std::vector<Material> materials,
                         const std::vector<std::filesystem::path>& texture_folders) {
  mesh_ = std::move(mesh);
  materials_ = std::move(materials);
  images_.assign(materials_.size(), {});
  textures_found_ = textures_named_ = 0;
  missing_textures_.clear();
  // Each name is looked up once (materials differ in more than their texture).
  std::map<std::string, QImage> textures, masks;
  const auto load = [&](std::map<std::string, QImage>& cache, const std::string& name,
                        std::string_view extension) {
    const std::string key = QString::fromStdString(name).toLower().toStdString();
    auto found = cache.find(key);
    if (found == cache.end()) {
      found = cache.emplace(key, LoadImageFile(texture_folders, name, extension)).first;
      if (found->second.isNull() && &cache == &textures) missing_textures_.push_back(name);
    }
    return found->second;
  };
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    const Material& m = materials_[i];
    if (m.texture.empty()) continue;
    images_[i].texture = load(textures, m.texture, kTextureExtension);
    if (!m.mask.empty()) images_[i].mask = load(masks, m.mask, kMaskExtension);
  }
  textures_named_ = static_cast<int>(textures.size());
  for (const auto& [name, image] : textures) textures_found_ += image.isNull() ? 0 : 1;
  corner_uv_.assign(2 * mesh_->CornerCount(), 0.0f);
  corner_tints_.assign(mesh_->CornerCount(), 0.0f);
  mesh_dirty_ = uv_dirty_ = tints_dirty_ = textures_dirty_ = true;
  Fit();
}

void ModelView::ClearModel() {
  mesh_.reset();
  materials_.clear();
  images_.clear();
  corner_uv_.clear();
  corner_tints_.clear();
  arrow_.clear();
  textures_found_ = textures_named_ = 0;
  missing_textures_.clear();
  mesh_dirty_ = uv_dirty_ = tints_dirty_ = textures_dirty_ = true;
  update();
}

void ModelView::SetCornerUv(std::vector<float> uv) {
  corner_uv_ = std::move(uv);
  uv_dirty_ = true;
  update();
}

void ModelView::SetCornerTints(std::vector<float> tints) {
  corner_tints_ = std::move(tints);
  tints_dirty_ = true;
  update();
}

void ModelView::SetArrow(std::vector<Vec3> segments) {
  arrow_ = std::move(segments);
  update();
}

void ModelView::SetSwitches(const ModelViewSwitches& switches) {
  if (switches.model_textures != switches_.model_textures) textures_dirty_ = true;
  switches_ = switches;
  camera_.SetPerspective(switches.perspective);
  update();
}

void ModelView::Fit() {
  // The model and the projection arrow, head and all.
  Box3 shown = mesh_ ? mesh_->bounds : Box3{};
  if (shown.valid) {
    for (const Vec3& p : arrow_) shown.Include(p);
  }
  camera_.Fit(shown, height() > 0 ? double(width()) / height() : 1.0);
  update();
}

void ModelView::ReleaseGl() {
  if (!gl_ready_) return;
  makeCurrent();
  program_.reset();
  line_program_.reset();
  geometry_buffer_.destroy();
  uv_buffer_.destroy();
  tint_buffer_.destroy();
  textures_.clear();
  masks_.clear();
  for (auto& checker : checker_) checker.reset();
  white_.reset();
  gl_ready_ = false;
  doneCurrent();
}

void ModelView::initializeGL() {
  ReleaseGl();
  initializeOpenGLFunctions();
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &ModelView::ReleaseGl,
          Qt::UniqueConnection);
  program_ = std::make_unique<QOpenGLShaderProgram>();
  program_->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
  program_->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
  program_->link();
  line_program_ = std::make_unique<QOpenGLShaderProgram>();
  line_program_->addShaderFromSourceCode(QOpenGLShader::Vertex, kLineVertexShader);
  line_program_->addShaderFromSourceCode(QOpenGLShader::Fragment, kLineFragmentShader);
  line_program_->link();
  for (QOpenGLBuffer* buffer : {&geometry_buffer_, &uv_buffer_, &tint_buffer_}) {
    buffer->create();
    buffer->setUsagePattern(buffer == &geometry_buffer_ ? QOpenGLBuffer::StaticDraw
                                                        : QOpenGLBuffer::DynamicDraw);
  }
  if (checker_image_.isNull()) checker_image_ = CheckerImage();
  for (AddressMode mode : {AddressMode::kWrap, AddressMode::kMirror, AddressMode::kClamp}) {
    checker_[static_cast<int>(mode)].reset(MakeTexture(checker_image_, mode));
  }
  QImage white(1, 1, QImage::Format_RGBA8888);
  white.fill(Qt::white);
  white_.reset(MakeTexture(white, AddressMode::kWrap));
  gl_ready_ = true;
  mesh_dirty_ = uv_dirty_ = tints_dirty_ = textures_dirty_ = true;
}

QOpenGLTexture* ModelView::MakeTexture(const QImage& image, AddressMode mode) {
  // Uploaded as it is: row 0, the image's top, is t = 0, where v = 0 lands.
  auto* texture = new QOpenGLTexture(image.convertToFormat(QImage::Format_RGBA8888),
                                     QOpenGLTexture::GenerateMipMaps);
  texture->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
  texture->setMagnificationFilter(QOpenGLTexture::Linear);
  texture->setWrapMode(WrapOf(mode));
  return texture;
}

void ModelView::UploadMesh() {
  mesh_dirty_ = false;
  const std::size_t corners = mesh_ ? mesh_->CornerCount() : 0;
  std::vector<float> interleaved(kGeometryFloats * corners);
  for (std::size_t i = 0; i < corners; ++i) {
    float* out = &interleaved[kGeometryFloats * i];
    for (int k = 0; k < 3; ++k) {
      out[k] = mesh_->positions[3 * i + k];
      out[3 + k] = mesh_->normals[3 * i + k];
      out[6 + k] = mesh_->edges[3 * i + k];
    }
  }
  geometry_buffer_.bind();
  geometry_buffer_.allocate(interleaved.data(),
                            static_cast<int>(interleaved.size() * sizeof(float)));
  geometry_buffer_.release();
  uploaded_corners_ = corners;
}

void ModelView::UploadTextures() {
  textures_dirty_ = false;
  textures_.clear();
  masks_.clear();
  textures_.resize(materials_.size());
  masks_.resize(materials_.size());
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    if (switches_.model_textures && !images_[i].texture.isNull()) {
      textures_[i].reset(MakeTexture(images_[i].texture, materials_[i].address_mode));
    }
    if (switches_.model_textures && !images_[i].mask.isNull()) {
      masks_[i].reset(MakeTexture(images_[i].mask, materials_[i].address_mode));
    }
  }
}

void ModelView::resizeGL(int, int) {}

void ModelView::paintGL() {
  glClearColor(0.80f, 0.82f, 0.85f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!gl_ready_ || !program_->isLinked()) return;
  if (mesh_dirty_) UploadMesh();
  if (textures_dirty_) UploadTextures();
  const std::size_t corners = uploaded_corners_;
  if (uv_dirty_) {
    uv_dirty_ = false;
    uv_buffer_.bind();
    if (corner_uv_.size() == 2 * corners) {
      uv_buffer_.allocate(corner_uv_.data(), static_cast<int>(corner_uv_.size() * sizeof(float)));
    }
    uv_buffer_.release();
  }
  if (tints_dirty_) {
    tints_dirty_ = false;
    tint_buffer_.bind();
    if (corner_tints_.size() == corners) {
      tint_buffer_.allocate(corner_tints_.data(),
                            static_cast<int>(corner_tints_.size() * sizeof(float)));
    }
    tint_buffer_.release();
  }

  const double aspect = height() > 0 ? double(width()) / height() : 1.0;
  const QMatrix4x4 view_projection = ToQt(camera_.Projection(aspect) * camera_.View());
  if (corners > 0 && corner_uv_.size() == 2 * corners && corner_tints_.size() == corners) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    program_->bind();
    program_->setUniformValue("u_view_projection", view_projection);
    const Vec3 eye = camera_.Eye();
    program_->setUniformValue("u_eye", QVector3D(float(eye.x), float(eye.y), float(eye.z)));
    program_->setUniformValue("u_texture", 0);
    program_->setUniformValue("u_mask", 1);
    program_->setUniformValue("u_tint_back", switches_.tint_back);
    program_->setUniformValue("u_tint_flags", switches_.tint_flags);
    program_->setUniformValue("u_wireframe", switches_.wireframe);
    QVector3D tints[kTintCount];
    for (int t = 1; t < kTintCount; ++t) {
      const TintColor c = TintColorOf(static_cast<FaceTint>(t));
      tints[t] = QVector3D(c.r, c.g, c.b);
    }
    program_->setUniformValueArray("u_tints", tints, kTintCount);
    program_->setUniformValue("u_back_tint",
                              QVector3D(kBackFaceColor.r, kBackFaceColor.g, kBackFaceColor.b));

    geometry_buffer_.bind();
    const int stride = kGeometryFloats * sizeof(float);
    program_->enableAttributeArray("a_position");
    program_->setAttributeBuffer("a_position", GL_FLOAT, 0, 3, stride);
    program_->enableAttributeArray("a_normal");
    program_->setAttributeBuffer("a_normal", GL_FLOAT, 3 * sizeof(float), 3, stride);
    program_->enableAttributeArray("a_edges");
    program_->setAttributeBuffer("a_edges", GL_FLOAT, 6 * sizeof(float), 3, stride);
    uv_buffer_.bind();
    program_->enableAttributeArray("a_uv");
    program_->setAttributeBuffer("a_uv", GL_FLOAT, 0, 2, 0);
    tint_buffer_.bind();
    program_->enableAttributeArray("a_tint");
    program_->setAttributeBuffer("a_tint", GL_FLOAT, 0, 1, 0);

    // Opaque groups first, then the see-through ones over them.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
      for (const MeshGroup& group : mesh_->groups) {
        const Material& m = materials_[group.material];
        if ((m.opacity < 1) != (pass == 1)) continue;
        const bool textured = !m.texture.empty();
        QOpenGLTexture* texture = !textured ? white_.get()
                                  : textures_[group.material]
                                      ? textures_[group.material].get()
                                      : checker_[static_cast<int>(m.address_mode)].get();
        glActiveTexture(GL_TEXTURE0);
        texture->bind();
        QOpenGLTexture* mask = masks_[group.material].get();
        if (mask != nullptr) {
          glActiveTexture(GL_TEXTURE1);
          mask->bind();
          glActiveTexture(GL_TEXTURE0);
        }
        program_->setUniformValue("u_has_mask", mask != nullptr);
        // A textured face shows its image (the checker: its cells) unshaded by the colour.
        const QVector4D color = textured ? QVector4D(1, 1, 1, float(m.opacity))
                                         : QVector4D(float(m.color.x), float(m.color.y),
                                                     float(m.color.z), float(m.opacity));
        program_->setUniformValue("u_color", color);
        program_->setUniformValue("u_double_sided", m.double_sided);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(group.first),
                     static_cast<GLsizei>(group.count));
      }
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const char* name : {"a_position", "a_normal", "a_edges", "a_uv", "a_tint"}) {
      program_->disableAttributeArray(name);
    }
    tint_buffer_.release();
    program_->release();
  }
  DrawArrow(view_projection);
}

void ModelView::DrawArrow(const QMatrix4x4& view_projection) {
  if (arrow_.empty() || !line_program_->isLinked()) return;
  std::vector<float> points;
  for (const Vec3& p : arrow_) {
    points.insert(points.end(), {float(p.x), float(p.y), float(p.z)});
  }
  // Seen through the model: drawn last, without the depth test.
  glDisable(GL_DEPTH_TEST);
  line_program_->bind();
  line_program_->setUniformValue("u_view_projection", view_projection);
  line_program_->setUniformValue("u_color", QVector4D(0.95f, 0.25f, 0.05f, 1));
  line_program_->enableAttributeArray("a_position");
  line_program_->setAttributeArray("a_position", points.data(), 3);
  glLineWidth(2);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(arrow_.size()));
  line_program_->disableAttributeArray("a_position");
  line_program_->release();
}

void ModelView::mousePressEvent(QMouseEvent* event) {
  last_mouse_ = event->position().toPoint();
  setFocus(Qt::MouseFocusReason);
}

void ModelView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint now = event->position().toPoint();
  const QPoint delta = now - last_mouse_;
  last_mouse_ = now;
  const bool pan =
      (event->buttons() & Qt::MiddleButton) ||
      ((event->buttons() & Qt::LeftButton) && (event->modifiers() & Qt::ShiftModifier));
  if (pan) {
    camera_.Pan(delta.x(), delta.y(), height());
  } else if (event->buttons() & Qt::LeftButton) {
    // Dragging right turns the model right: the camera goes the other way.
    camera_.Orbit(-delta.x(), delta.y());
  } else {
    return;
  }
  update();
}

void ModelView::wheelEvent(QWheelEvent* event) {
  camera_.Zoom(event->angleDelta().y() / 120.0);
  update();
}

void ModelView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F && event->modifiers() == Qt::NoModifier) {
    Fit();
    return;
  }
  QOpenGLWidget::keyPressEvent(event);
}

}  // namespace vantexer

// Compiled here rather than with the other meta-object code of the library, where the scene
// types of the calculator's cube would meet the model's.
#include "moc_model_view.cpp"
