/*
 * Turns one scene into an image: the model and then the arrow are drawn into an offscreen
 * framebuffer, which is read back as a QImage. Draw runs the whole path and calls DrawMesh before
 * DrawArrow. Buffers and textures outlive a picture, and DrawMesh uploads a part again when the
 * scene brings a different object for it, so turning the camera costs no upload. Textures also
 * depend on the model_textures switch and the number of materials. A scene without a mesh empties
 * this store through LetModelGo. OpenGL state changed along the way, such as the colour and depth
 * masks, is put back because the next clear depends on it.
 */
#include "preview/model_renderer.h"

#include <stdexcept>
#include <string>

#include <QMatrix4x4>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

#include "scene/face_tints.h"

namespace vantexer {
namespace {

// Corner attributes of the geometry buffer: position, normal, wireframe edges.
constexpr int kGeometryFloats = 9;

// Positions reach the fragment shader untransformed, so they must be in the same space as u_eye
// for the light to come out right.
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

// The arrow has a program of its own because its points carry no normal, uv or tint.
constexpr char kLineVertexShader[] = R"(
attribute vec3 a_position;
uniform mat4 u_view_projection;
void main() { gl_Position = u_view_projection * vec4(a_position, 1.0); }
)";

constexpr char kLineFragmentShader[] = R"(
uniform vec4 u_color;
void main() { gl_FragColor = u_color; }
)";

// The first index of Mat4 is taken as the row, which is the order this QMatrix4x4 constructor
// expects. r[0][3] thus lands in row 0, column 3. Doubles are narrowed to float here.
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

// For u = 1.25, repeating samples at 0.25, mirroring at 0.75, and clamping at the edge of the
// image. A value outside the enum also ends up repeating.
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

ModelRenderer::ModelRenderer(QImage checker) {
  // Resolves the gl functions for the current context, so it has to come before any direct gl
  // call.
  initializeOpenGLFunctions();
  program_ = std::make_unique<QOpenGLShaderProgram>();
  program_->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
  program_->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
  // The result is not looked at here: a shader that failed to compile makes linking fail too, and
  // Ready reports that.
  program_->link();
  line_program_ = std::make_unique<QOpenGLShaderProgram>();
  line_program_->addShaderFromSourceCode(QOpenGLShader::Vertex, kLineVertexShader);
  line_program_->addShaderFromSourceCode(QOpenGLShader::Fragment, kLineFragmentShader);
  line_program_->link();
  // The usage pattern is a hint that takes effect at the next allocate. Geometry changes with the
  // model, while uv and tints can be replaced for the same model.
  for (QOpenGLBuffer* buffer : {&geometry_buffer_, &uv_buffer_, &tint_buffer_}) {
    buffer->create();
    buffer->setUsagePattern(buffer == &geometry_buffer_ ? QOpenGLBuffer::StaticDraw
                                                        : QOpenGLBuffer::DynamicDraw);
  }
  // The wrap mode belongs to the texture object, so the checker is made once per mode. The enum
  // values serve as indices and must stay within 0 to 2.
  for (AddressMode mode : {AddressMode::kWrap, AddressMode::kMirror, AddressMode::kClamp}) {
    checker_[static_cast<int>(mode)].reset(MakeTexture(checker, mode));
  }
  // An untextured face samples this one pixel. White times u_color is the colour itself, so the
  // same shader serves both kinds of face.
  QImage white(1, 1, QImage::Format_RGBA8888);
  white.fill(Qt::white);
  white_.reset(MakeTexture(white, AddressMode::kWrap));
}

// The textures, programs and framebuffer go after this body, when the members are destroyed, so
// the context must stay current until then too.
ModelRenderer::~ModelRenderer() {
  geometry_buffer_.destroy();
  uv_buffer_.destroy();
  tint_buffer_.destroy();
}

bool ModelRenderer::Ready() const { return program_->isLinked() && line_program_->isLinked(); }

// The caller owns the returned texture and puts it into a unique_ptr.
QOpenGLTexture* ModelRenderer::MakeTexture(const QImage& image, AddressMode mode) {
  // Uploaded as it is: row 0, the image's top, is t = 0, where v = 0 lands.
  auto* texture = new QOpenGLTexture(image.convertToFormat(QImage::Format_RGBA8888),
                                     QOpenGLTexture::GenerateMipMaps);
  texture->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
  texture->setMagnificationFilter(QOpenGLTexture::Linear);
  texture->setWrapMode(WrapOf(mode));
  return texture;
}

// Weaves three arrays into 9 floats per corner. Corner 2 starts at float 18: position in 18 to 20,
// normal in 21 to 23, edges in 24 to 26. A null mesh leaves an empty buffer and zero corners.
void ModelRenderer::UploadMesh(const PreviewMesh* mesh) {
  const std::size_t corners = mesh ? mesh->CornerCount() : 0;
  std::vector<float> interleaved(kGeometryFloats * corners);
  for (std::size_t i = 0; i < corners; ++i) {
    float* out = &interleaved[kGeometryFloats * i];
    for (int k = 0; k < 3; ++k) {
      out[k] = mesh->positions[3 * i + k];
      out[3 + k] = mesh->normals[3 * i + k];
      out[6 + k] = mesh->edges[3 * i + k];
    }
  }
  geometry_buffer_.bind();
  // The size is in bytes: one triangle has 27 floats, or 108 bytes. The data is copied, so the
  // local vector may go afterwards.
  geometry_buffer_.allocate(interleaved.data(),
                            static_cast<int>(interleaved.size() * sizeof(float)));
  geometry_buffer_.release();
  uploaded_corners_ = corners;
}

void ModelRenderer::UploadTextures(const ModelViewScene& scene) {
  textures_.clear();
  masks_.clear();
  const std::size_t count = scene.materials ? scene.materials->size() : 0;
  // Sized even when nothing is loaded below, because DrawMesh indexes both lists by material and
  // compares this size. Entries left null mean the checker and no mask.
  textures_.resize(count);
  masks_.resize(count);
  if (!scene.switches.model_textures || !scene.images) return;
  // Materials beyond the end of the images list keep their null entries.
  for (std::size_t i = 0; i < count && i < scene.images->size(); ++i) {
    const MaterialImages& images = (*scene.images)[i];
    const AddressMode mode = (*scene.materials)[i].address_mode;
    if (!images.texture.isNull()) textures_[i].reset(MakeTexture(images.texture, mode));
    if (!images.mask.isNull()) masks_[i].reset(MakeTexture(images.mask, mode));
  }
}

// Drops this renderer's share of the model's parts and its graphics memory. The buffers themselves
// stay created, ready for the next model. With uploaded_mesh_ null, further empty scenes skip this
// work.
void ModelRenderer::LetModelGo() {
  uploaded_mesh_.reset();
  uploaded_uv_.reset();
  uploaded_tints_.reset();
  uploaded_images_.reset();
  textures_.clear();
  masks_.clear();
  for (QOpenGLBuffer* buffer : {&geometry_buffer_, &uv_buffer_, &tint_buffer_}) {
    buffer->bind();
    buffer->allocate(0);
    buffer->release();
  }
  uploaded_corners_ = 0;
}

QImage ModelRenderer::Draw(const ModelViewScene& scene) {
  // Comes before the size test so that a hidden view, which asks for no pixels, still frees the
  // model.
  if (!scene.mesh && uploaded_mesh_) LetModelGo();
  if (scene.pixels.isEmpty()) return {};
  // The framebuffer is kept while the size stays the same. The old one goes first, so the two need
  // not fit in memory together. If the new one fails, target_ stays null and the next call tries
  // again.
  if (!target_ || target_->size() != scene.pixels) {
    target_.reset();
    auto target = std::make_unique<QOpenGLFramebufferObject>(
        scene.pixels, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!target->isValid()) {
      throw std::runtime_error("the graphics driver gave no picture of " +
                               std::to_string(scene.pixels.width()) + " x " +
                               std::to_string(scene.pixels.height()) + " pixels.");
    }
    target_ = std::move(target);
  }
  if (!target_->bind()) throw std::runtime_error("the graphics driver took no picture to draw.");
  glViewport(0, 0, scene.pixels.width(), scene.pixels.height());
  // glClear obeys the colour mask, so alpha must be writable here for the background to become
  // opaque.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // In bytes this is 204, 209, 217 (0.85 * 255 = 216.75, rounded), the same as kBackground in the
  // view. Change both together, or the view changes shade between its own fill and a picture.
  glClearColor(0.80f, 0.82f, 0.85f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (Ready()) {
    // The picture stays opaque: what is drawn over the background blends its colour only.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    DrawMesh(scene);
    DrawArrow(scene);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  // OpenGL counts rows from the bottom and QImage from the top, hence the flip asked for with
  // true.
  QImage picture = target_->toImage(true).convertToFormat(QImage::Format_RGB32);
  target_->release();
  if (picture.isNull()) throw std::runtime_error("the picture drawn could not be read back.");
  // This labels the image and leaves its pixels alone: 800 pixels at ratio 2 count as 400 points
  // wide.
  picture.setDevicePixelRatio(scene.pixel_ratio);
  return picture;
}

void ModelRenderer::DrawMesh(const ModelViewScene& scene) {
  // Compares the objects' addresses, not their contents. A changed mesh must therefore arrive as a
  // new object to be noticed.
  if (scene.mesh != uploaded_mesh_) {
    UploadMesh(scene.mesh.get());
    uploaded_mesh_ = scene.mesh;
  }
  // The size test catches a materials list of another length with the same images object. Without
  // it, the group loop could index past the end of textures_.
  if (scene.images != uploaded_images_ ||
      scene.switches.model_textures != uploaded_model_textures_ ||
      textures_.size() != (scene.materials ? scene.materials->size() : 0)) {
    UploadTextures(scene);
    uploaded_images_ = scene.images;
    uploaded_model_textures_ = scene.switches.model_textures;
  }
  const std::size_t corners = uploaded_corners_;
  const std::vector<float>* uv = scene.corner_uv.get();
  const std::vector<float>* tints = scene.corner_tints.get();
  // With 300 corners, uv must hold 600 floats and tints 300. Shorter arrays would let glDrawArrays
  // read past the buffers. On a mismatch the mesh is left out, and the background and arrow are
  // still drawn.
  if (corners == 0 || !uv || uv->size() != 2 * corners || !tints || tints->size() != corners) {
    return;
  }
  if (scene.corner_uv != uploaded_uv_) {
    uv_buffer_.bind();
    uv_buffer_.allocate(uv->data(), static_cast<int>(uv->size() * sizeof(float)));
    uploaded_uv_ = scene.corner_uv;
  }
  if (scene.corner_tints != uploaded_tints_) {
    tint_buffer_.bind();
    tint_buffer_.allocate(tints->data(), static_cast<int>(tints->size() * sizeof(float)));
    uploaded_tints_ = scene.corner_tints;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Backs must reach the fragment shader, which decides per face whether to drop, tint or texture
  // them.
  glDisable(GL_CULL_FACE);
  program_->bind();
  program_->setUniformValue("u_view_projection", ToQt(scene.view_projection));
  const Vec3& eye = scene.eye;
  program_->setUniformValue("u_eye", QVector3D(float(eye.x), float(eye.y), float(eye.z)));
  // Samplers take texture unit numbers, not texture ids: the image is bound to unit 0 and the mask
  // to unit 1 below.
  program_->setUniformValue("u_texture", 0);
  program_->setUniformValue("u_mask", 1);
  program_->setUniformValue("u_tint_back", scene.switches.tint_back);
  program_->setUniformValue("u_tint_flags", scene.switches.tint_flags);
  program_->setUniformValue("u_wireframe", scene.switches.wireframe);
  // Entry 0 stays a zero vector: the shader mixes in a tint for values above 0 only.
  QVector3D tint_colors[kTintCount];
  for (int t = 1; t < kTintCount; ++t) {
    const TintColor c = TintColorOf(static_cast<FaceTint>(t));
    tint_colors[t] = QVector3D(c.r, c.g, c.b);
  }
  program_->setUniformValueArray("u_tints", tint_colors, kTintCount);
  program_->setUniformValue("u_back_tint",
                            QVector3D(kBackFaceColor.r, kBackFaceColor.g, kBackFaceColor.b));

  // setAttributeBuffer ties an attribute to the buffer bound at that moment, so each buffer is
  // bound before its attributes are set. The stride is 36 bytes, with normals at byte 12 and edges
  // at byte 24.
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
  // Tints travel as floats and are interpolated over the face. The shader adds 0.5 before cutting
  // to an integer, so a 2 that arrives as 1.9999 still reads as 2.
  tint_buffer_.bind();
  program_->enableAttributeArray("a_tint");
  program_->setAttributeBuffer("a_tint", GL_FLOAT, 0, 1, 0);

  // Opaque groups first, then the see-through ones over them.
  const std::vector<Material>& materials = *scene.materials;
  for (int pass = 0; pass < 2; ++pass) {
    // See-through faces are still tested against the opaque depth but do not write their own, so
    // one does not block another behind it that is drawn later.
    if (pass == 1) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    for (const MeshGroup& group : scene.mesh->groups) {
      const Material& m = materials[group.material];
      // Each group is drawn in exactly one pass. Opacity 0.5 is skipped in pass 0 and drawn in
      // pass 1; opacity 1 goes the other way round.
      if ((m.opacity < 1) != (pass == 1)) continue;
      const bool textured = !m.texture.empty();
      // No texture name gives white, a loaded image gives itself, and a name without a loaded
      // image gives the checker in the material's own address mode.
      QOpenGLTexture* texture = !textured ? white_.get()
                                : textures_[group.material]
                                    ? textures_[group.material].get()
                                    : checker_[static_cast<int>(m.address_mode)].get();
      glActiveTexture(GL_TEXTURE0);
      texture->bind();
      QOpenGLTexture* mask = masks_[group.material].get();
      // Unit 0 is made active again after the mask is bound, leaving the unit selection as it was
      // before the branch.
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
      // first and count are in corners, not triangles: a count of 6 draws two triangles.
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(group.first),
                   static_cast<GLsizei>(group.count));
    }
  }
  // Without restoring the depth mask, the glClear of the next picture would leave the old depths
  // in place.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const char* name : {"a_position", "a_normal", "a_edges", "a_uv", "a_tint"}) {
    program_->disableAttributeArray(name);
  }
  // DrawArrow passes a plain memory pointer for its points. With a vertex buffer still bound,
  // OpenGL would take that pointer as an offset into the buffer.
  tint_buffer_.release();
  program_->release();
}

void ModelRenderer::DrawArrow(const ModelViewScene& scene) {
  if (scene.arrow.empty()) return;
  std::vector<float> points;
  for (const Vec3& p : scene.arrow) {
    points.insert(points.end(), {float(p.x), float(p.y), float(p.z)});
  }
  // Seen through the model: drawn last, without the depth test.
  glDisable(GL_DEPTH_TEST);
  line_program_->bind();
  line_program_->setUniformValue("u_view_projection", ToQt(scene.view_projection));
  line_program_->setUniformValue("u_color", QVector4D(0.95f, 0.25f, 0.05f, 1));
  line_program_->enableAttributeArray("a_position");
  // The points are read from this vector when glDrawArrays runs, so it must live and stay
  // unchanged until then.
  line_program_->setAttributeArray("a_position", points.data(), 3);
  glLineWidth(2);
  // The count is in points, and GL_LINES joins them in pairs: 6 points give 3 separate segments.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(scene.arrow.size()));
  line_program_->disableAttributeArray("a_position");
  line_program_->release();
}

}  // namespace vantexer
