#include "preview/model_view.h"

#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QWheelEvent>

#include "preview/checker_image.h"
#include "scene/texture_files.h"

namespace vantexer {
namespace {

constexpr QColor kBackground(204, 209, 217);  // the renderer's clear colour

QString CannotDraw(const QString& why) {
  return QStringLiteral("The 3D view cannot be drawn: ") + why;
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

}  // namespace

// Draws the newest state asked for on a thread of its own, with an OpenGL context of its own
// (on the asking thread where the platform cannot draw on another one). A state asked for while
// one is drawn waits for it; the one before it, never drawn, is dropped.
class ModelView::RenderThread {
 public:
  RenderThread(ModelView* view, bool own_thread)
      : view_(view),
        checker_(CheckerImage()),
        surface_(std::make_unique<QOffscreenSurface>()),
        threaded_(own_thread && QOpenGLContext::supportsThreadedOpenGL()) {
    // The surface is made here: the platform wants it made on the window's thread.
    surface_->setFormat(QSurfaceFormat::defaultFormat());
    surface_->create();
    if (threaded_) thread_ = std::thread([this] { Run(); });
  }
  ~RenderThread() {
    if (threaded_) {
      {
        const std::lock_guard lock(mutex_);
        stop_ = true;
      }
      wake_.notify_one();
      thread_.join();
    } else {
      Stop();
    }
  }

  void Ask(std::uint64_t serial, ModelViewScene scene) {
    if (!threaded_) {
      DrawnPicture picture = Draw(serial, scene);
      const std::lock_guard lock(mutex_);
      newest_ = std::move(picture);
      return;
    }
    {
      const std::lock_guard lock(mutex_);
      job_.emplace(serial, std::move(scene));
    }
    wake_.notify_one();
  }

  DrawnPicture Newest() {
    const std::lock_guard lock(mutex_);
    return newest_;
  }

  void WaitFor(std::uint64_t serial) {
    std::unique_lock lock(mutex_);
    drawn_.wait(lock, [&] { return newest_.serial >= serial; });
  }

 private:
  void Run() {
    for (;;) {
      std::pair<std::uint64_t, ModelViewScene> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || job_.has_value(); });
        if (stop_) break;
        job = std::move(*job_);
        job_.reset();
      }
      DrawnPicture picture = Draw(job.first, job.second);
      job.second = {};  // the model's parts are let go here, not on the next state's arrival
      {
        const std::lock_guard lock(mutex_);
        newest_ = std::move(picture);
      }
      drawn_.notify_all();
      QMetaObject::invokeMethod(
          view_, [view = view_] { view->PictureDrawn(); }, Qt::QueuedConnection);
    }
    Stop();
  }

  DrawnPicture Draw(std::uint64_t serial, const ModelViewScene& scene) {
    DrawnPicture picture;
    picture.serial = serial;
    try {
      if (!context_ && error_.isEmpty()) Start();
      // Made current for each picture: on the window's thread other views use contexts of
      // their own in between.
      if (!renderer_ || !context_->makeCurrent(surface_.get())) {
        picture.error =
            error_.isEmpty() ? CannotDraw(QStringLiteral("OpenGL is not available here.")) : error_;
        return picture;
      }
      picture.image = renderer_->Draw(scene);
      if (!renderer_->Ready()) {
        picture.error = CannotDraw(QStringLiteral("its OpenGL shaders did not build."));
      }
    } catch (const std::exception& e) {  // memory, mostly: the next state may still fit
      picture.image = QImage();
      picture.error = CannotDraw(QString::fromUtf8(e.what()));
    }
    if (!threaded_ && context_) context_->doneCurrent();
    return picture;
  }

  void Start() {
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(surface_->requestedFormat());
    if (!surface_->isValid() || !context_->create() || !context_->makeCurrent(surface_.get())) {
      context_.reset();
      error_ = CannotDraw(QStringLiteral("OpenGL is not available here."));
      return;
    }
    renderer_ = std::make_unique<ModelRenderer>(checker_);
  }

  // Lets the OpenGL objects go with their context current, on the thread that made them.
  void Stop() {
    if (!context_) return;
    context_->makeCurrent(surface_.get());
    renderer_.reset();
    context_->doneCurrent();
    context_.reset();
  }

  ModelView* const view_;
  const QImage checker_;
  std::unique_ptr<QOffscreenSurface> surface_;
  const bool threaded_;
  // Made and used on the drawing thread only.
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<ModelRenderer> renderer_;
  QString error_;

  std::mutex mutex_;
  std::condition_variable wake_;   // a state asked for, or stop
  std::condition_variable drawn_;  // a picture drawn
  std::optional<std::pair<std::uint64_t, ModelViewScene>> job_;
  DrawnPicture newest_;
  bool stop_ = false;
  std::thread thread_;  // last: started once the rest is ready
};

ModelView::ModelView(QWidget* parent, Drawing drawing) : QWidget(parent), drawing_(drawing) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(200, 150);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

ModelView::~ModelView() = default;

void ModelView::SetModel(std::shared_ptr<const PreviewMesh> mesh, std::vector<Material> materials,
                         const std::vector<std::filesystem::path>& texture_folders) {
  mesh_ = std::move(mesh);
  std::vector<MaterialImages> images(materials.size());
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
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const Material& m = materials[i];
    if (m.texture.empty()) continue;
    images[i].texture = load(textures, m.texture, kTextureExtension);
    if (!m.mask.empty()) images[i].mask = load(masks, m.mask, kMaskExtension);
  }
  textures_named_ = static_cast<int>(textures.size());
  for (const auto& [name, image] : textures) textures_found_ += image.isNull() ? 0 : 1;
  materials_ = std::make_shared<const std::vector<Material>>(std::move(materials));
  images_ = std::make_shared<const std::vector<MaterialImages>>(std::move(images));
  corner_uv_ = std::make_shared<const std::vector<float>>(2 * mesh_->CornerCount(), 0.0f);
  corner_tints_ = std::make_shared<const std::vector<float>>(mesh_->CornerCount(), 0.0f);
  Fit();
}

void ModelView::ClearModel() {
  mesh_.reset();
  materials_.reset();
  images_.reset();
  corner_uv_.reset();
  corner_tints_.reset();
  arrow_.clear();
  textures_found_ = textures_named_ = 0;
  missing_textures_.clear();
  // Nothing of the model is shown again, not even a picture of it still on its way.
  picture_ = {asked_, QImage(), QString()};
  update();
  Changed();
}

void ModelView::SetCornerUv(std::vector<float> uv) {
  corner_uv_ = std::make_shared<const std::vector<float>>(std::move(uv));
  Changed();
}

void ModelView::SetCornerTints(std::vector<float> tints) {
  corner_tints_ = std::make_shared<const std::vector<float>>(std::move(tints));
  Changed();
}

void ModelView::SetArrow(std::vector<Vec3> segments) {
  arrow_ = std::move(segments);
  Changed();
}

void ModelView::SetSwitches(const ModelViewSwitches& switches) {
  switches_ = switches;
  camera_.SetPerspective(switches.perspective);
  Changed();
}

void ModelView::Fit() {
  // The model and the projection arrow, head and all.
  Box3 shown = mesh_ ? mesh_->bounds : Box3{};
  if (shown.valid) {
    for (const Vec3& p : arrow_) shown.Include(p);
  }
  camera_.Fit(shown, height() > 0 ? double(width()) / height() : 1.0);
  Changed();
}

void ModelView::Changed() {
  if (ask_scheduled_) return;
  ask_scheduled_ = true;
  QMetaObject::invokeMethod(this, &ModelView::AskPicture, Qt::QueuedConnection);
}

void ModelView::AskPicture() {
  if (!ask_scheduled_) return;  // asked for already, by WaitForPicture
  ask_scheduled_ = false;
  // A hidden view is drawn once shown; a hidden view without a model still tells the renderer,
  // which then lets the model it drew go.
  const bool shown = isVisible() && width() > 0 && height() > 0;
  if (!shown && (mesh_ || !renderer_)) return;
  ModelViewScene scene;
  scene.mesh = mesh_;
  scene.materials = materials_;
  scene.images = images_;
  scene.corner_uv = corner_uv_;
  scene.corner_tints = corner_tints_;
  scene.arrow = arrow_;
  scene.switches = switches_;
  scene.view_projection = camera_.Projection(double(width()) / height()) * camera_.View();
  scene.eye = camera_.Eye();
  scene.pixel_ratio = devicePixelRatioF();
  if (shown) {
    scene.pixels = QSize(qRound(width() * scene.pixel_ratio), qRound(height() * scene.pixel_ratio));
  }
  if (!renderer_) {
    renderer_ = std::make_unique<RenderThread>(this, drawing_ == Drawing::kOwnThread);
  }
  renderer_->Ask(++asked_, std::move(scene));
  PictureDrawn();  // drawn already where the platform draws on this thread
}

void ModelView::PictureDrawn() {
  if (!renderer_) return;
  DrawnPicture newest = renderer_->Newest();
  if (newest.serial <= picture_.serial) return;
  picture_ = std::move(newest);
  update();
  if (!PicturePending()) emit PictureShown();
}

bool ModelView::PicturePending() const { return ask_scheduled_ || picture_.serial < asked_; }

void ModelView::WaitForPicture() {
  AskPicture();
  if (!renderer_ || picture_.serial >= asked_) return;
  renderer_->WaitFor(asked_);
  PictureDrawn();
}

void ModelView::paintEvent(QPaintEvent*) {
  // A picture for another pixel density (the window moved to another screen) is drawn again.
  if (!picture_.image.isNull() && picture_.image.devicePixelRatio() != devicePixelRatioF()) {
    Changed();
  }
  QPainter painter(this);
  if (picture_.image.isNull()) {
    painter.fillRect(rect(), kBackground);
  } else {
    // Until the picture of a new size is drawn, the last one is stretched over the view.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), picture_.image);
  }
  if (!picture_.error.isEmpty()) {
    painter.setPen(QColor(40, 40, 40));  // on the view's own light grey, whatever the theme
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                     picture_.error);
  }
}

void ModelView::resizeEvent(QResizeEvent*) { Changed(); }

void ModelView::showEvent(QShowEvent*) { Changed(); }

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
  Changed();
}

void ModelView::wheelEvent(QWheelEvent* event) {
  camera_.Zoom(event->angleDelta().y() / 120.0);
  Changed();
}

void ModelView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F && event->modifiers() == Qt::NoModifier) {
    Fit();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace vantexer

// Compiled here rather than with the other meta-object code of the library, where the scene
// types of the calculator's cube would meet the model's.
#include "moc_model_view.cpp"
