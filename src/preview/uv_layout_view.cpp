#include "preview/uv_layout_view.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QWheelEvent>

#include "preview/checker_image.h"

namespace vantexer {
namespace {

// One notch of the wheel zooms by a quarter; the view spans from a 256th of the tile (a pixel
// of a 256-pixel texture over the whole pane) to kMaxUvTiles tiles, as far as the fitted view
// ever goes.
constexpr double kZoomPerNotch = 1.25;
constexpr double kMinViewSize = 1.0 / 256;

// How far from the tile a pan may take the view's centre: far enough for any layout a model
// holds, near enough that whole tiles still count one by one in doubles.
constexpr double kMaxViewCentre = 1e6;

QColor ColorOf(Rgba c) { return QColor(c.r, c.g, c.b, c.a); }

// `view` with its size and centre kept within reach.
UvRect Kept(const UvRect& view) {
  const double size = std::clamp(view.max_u - view.min_u, kMinViewSize, kMaxUvTiles);
  const double cu = std::clamp((view.min_u + view.max_u) / 2, -kMaxViewCentre, kMaxViewCentre);
  const double cv = std::clamp((view.min_v + view.max_v) / 2, -kMaxViewCentre, kMaxViewCentre);
  return {cu - size / 2, cv - size / 2, cu + size / 2, cv + size / 2};
}

}  // namespace

UvLayoutView::UvLayoutView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 160);
  setAutoFillBackground(true);
  setCursor(Qt::OpenHandCursor);
  setToolTip(QStringLiteral("Wheel: zoom; drag: pan; double click: fit"));
  fit_ = new QAction(QStringLiteral("Fit"), this);
  save_ = new QAction(QStringLiteral("Save as PNG..."), this);
  connect(fit_, &QAction::triggered, this, &UvLayoutView::Fit);
  connect(save_, &QAction::triggered, this, &UvLayoutView::AskAndSavePng);
  addAction(fit_);
  addAction(save_);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

UvLayoutView::~UvLayoutView() { renderer_.reset(); }

void UvLayoutView::SetLayout(UvLayout layout) {
  layout_ = std::make_shared<const UvLayout>(std::move(layout));
  ++layout_serial_;
  update();
}

void UvLayoutView::SetRange(const UvRect& range, bool shown) {
  range_ = range;
  range_shown_ = shown;
  update();
}

void UvLayoutView::SetTintsShown(bool shown) {
  tints_shown_ = shown;
  update();
}

UvRect UvLayoutView::ViewRect() const {
  if (zoomed_) return *zoomed_;
  return UvViewRect(*layout_, range_shown_ ? range_ : UvRect{0, 0, 1, 1});
}

void UvLayoutView::Fit() {
  zoomed_.reset();
  update();
}

UvLayoutView::Frame UvLayoutView::CurrentFrame() const {
  Frame frame;
  frame.view = ViewRect();
  frame.side = std::max(1, std::min(width(), height()) - 8);
  frame.scale = frame.side / (frame.view.max_u - frame.view.min_u);
  frame.origin = QPointF((width() - frame.side) / 2, (height() - frame.side) / 2);
  return frame;
}

QPointF UvLayoutView::UvAt(const QPointF& pixel) const {
  const Frame frame = CurrentFrame();
  return {frame.view.min_u + (pixel.x() - frame.origin.x()) / frame.scale,
          frame.view.min_v + (pixel.y() - frame.origin.y()) / frame.scale};
}

void UvLayoutView::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0) return;
  const Frame frame = CurrentFrame();
  const QPointF pointer = event->position();
  const QPointF fixed = UvAt(pointer);
  const double size =
      std::clamp((frame.view.max_u - frame.view.min_u) / std::pow(kZoomPerNotch, notches),
                 kMinViewSize, kMaxUvTiles);
  // The uv under the pointer stays under it.
  const double min_u = fixed.x() - (pointer.x() - frame.origin.x()) * size / frame.side;
  const double min_v = fixed.y() - (pointer.y() - frame.origin.y()) * size / frame.side;
  zoomed_ = Kept({min_u, min_v, min_u + size, min_v + size});
  event->accept();
  update();
}

void UvLayoutView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  drag_from_ = event->position();
  drag_view_ = ViewRect();
  setCursor(Qt::ClosedHandCursor);
}

void UvLayoutView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  const double scale = CurrentFrame().side / (drag_view_.max_u - drag_view_.min_u);
  const QPointF moved = (event->position() - drag_from_) / scale;
  // The layout follows the pointer.
  zoomed_ = Kept({drag_view_.min_u - moved.x(), drag_view_.min_v - moved.y(),
                  drag_view_.max_u - moved.x(), drag_view_.max_v - moved.y()});
  update();
}

void UvLayoutView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  setCursor(Qt::OpenHandCursor);
}

void UvLayoutView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  Fit();
}

QString UvLayoutView::SavePng(const QString& path, int size) const {
  const UvPicture picture = DrawUvPicture(*layout_, size, tints_shown_);
  const QImage image(picture.rgba.data(), picture.size, picture.size, picture.size * 4,
                     QImage::Format_RGBA8888);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (!image.save(&file, "PNG")) {
    file.cancelWriting();
    return file.error() != QFileDevice::NoError
               ? file.errorString()
               : QStringLiteral("the picture could not be encoded");
  }
  if (!file.commit()) return file.errorString();
  return {};
}

void UvLayoutView::AskAndSavePng() {
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save as PNG"),
                                              QStringLiteral("uv-layout.png"),
                                              QStringLiteral("PNG pictures (*.png)"));
  if (path.isEmpty()) return;
  if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
  if (const QString why = SavePng(path); !why.isEmpty()) {
    QMessageBox::warning(this, QStringLiteral("Save as PNG"),
                         QStringLiteral("Cannot write %1: %2").arg(path, why));
  }
}

namespace {

// Draws the faces of `layout` where `at` puts uv on the painter's device; only what falls in
// `shown` for a large layout.
template <typename At>
void DrawFaces(QPainter& painter, const UvLayout& layout, bool tints, const QRectF& shown,
               const At& at) {
  // The colours of the saved picture (uv_picture.h): every face outlined, the flagged ones
  // filled with their tint and outlined in a darker shade of it. A large layout is drawn with
  // hairlines, without smoothing, and only where it is in view.
  const bool large = layout.FaceCount() >= UvLayoutView::kLargeLayout;
  painter.setRenderHint(QPainter::Antialiasing, !large);
  const double pen_width = large ? 0 : 1.5;  // 0: one pixel at any zoom
  QPainterPath plain;
  QPainterPath tinted[kTintCount];
  std::vector<QLineF> plain_edges, tinted_edges[kTintCount];
  // Filled one by one: filling one path of many thousand polygons takes seconds.
  std::vector<QPolygonF> tinted_faces[kTintCount];
  for (std::size_t f = 0; f < layout.FaceCount(); ++f) {
    QPolygonF polygon;
    for (std::uint32_t c = layout.starts[f]; c < layout.starts[f + 1]; ++c) {
      polygon << at(layout.uv[2 * c], layout.uv[2 * c + 1]);
    }
    if (polygon.isEmpty()) continue;
    const int tint = tints ? static_cast<int>(layout.tints[f]) : 0;
    if (large) {
      if (!shown.intersects(polygon.boundingRect().adjusted(-1, -1, 1, 1))) continue;
      std::vector<QLineF>& edges = tint == 0 ? plain_edges : tinted_edges[tint];
      for (qsizetype i = 0; i < polygon.size(); ++i) {
        edges.emplace_back(polygon[i], polygon[(i + 1) % polygon.size()]);
      }
      if (tint != 0) tinted_faces[tint].push_back(std::move(polygon));
      continue;
    }
    polygon << polygon.front();
    (tint == 0 ? plain : tinted[tint]).addPolygon(polygon);
  }
  painter.setPen(QPen(ColorOf(kUvOutlineColor), pen_width));
  if (large) {
    painter.drawLines(plain_edges.data(), static_cast<int>(plain_edges.size()));
  } else {
    painter.drawPath(plain);
  }
  for (int t = 1; t < kTintCount; ++t) {
    const auto tint = static_cast<FaceTint>(t);
    if (large) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(ColorOf(UvTintFill(tint)));
      for (const QPolygonF& face : tinted_faces[t]) painter.drawPolygon(face);
      painter.setPen(QPen(ColorOf(UvTintOutline(tint)), pen_width));
      painter.drawLines(tinted_edges[t].data(), static_cast<int>(tinted_edges[t].size()));
      continue;
    }
    painter.setPen(QPen(ColorOf(UvTintOutline(tint)), pen_width));
    painter.setBrush(ColorOf(UvTintFill(tint)));
    painter.drawPath(tinted[t]);
  }
  painter.setBrush(Qt::NoBrush);
  // Seams: where the projection cuts faces that share vertex lines apart.
  if (!layout.seams.empty()) {
    std::vector<QLineF> seams;
    for (std::size_t i = 0; i + 1 < layout.seams.size(); i += 2) {
      const std::uint32_t a = layout.seams[i], b = layout.seams[i + 1];
      seams.emplace_back(at(layout.uv[2 * a], layout.uv[2 * a + 1]),
                         at(layout.uv[2 * b], layout.uv[2 * b + 1]));
    }
    painter.setPen(QPen(QColor(255, 120, 0), large ? 0 : 1.5));
    painter.drawLines(seams.data(), static_cast<int>(seams.size()));
  }
}

}  // namespace

// Draws large layouts on a thread of its own, the newest asked for first; a drawing superseded
// meanwhile is dropped.
class UvLayoutView::Renderer {
 public:
  struct Job {
    PictureKey key;
    std::shared_ptr<const UvLayout> layout;
  };

  explicit Renderer(UvLayoutView* view) : view_(view), thread_([this] { Run(); }) {}
  ~Renderer() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Ask(Job job) {
    {
      const std::lock_guard lock(mutex_);
      job_ = std::move(job);
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || job_.has_value(); });
        if (stop_) return;
        job = std::move(*job_);
        job_.reset();
      }
      QImage image(job.key.size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      {
        QPainter painter(&image);
        const PictureKey& k = job.key;
        DrawFaces(painter, *job.layout, k.tints, QRectF(QPointF(0, 0), QSizeF(k.size)),
                  [&k](double u, double v) {
                    return QPointF(k.origin.x() + (u - k.view.min_u) * k.scale,
                                   k.origin.y() + (v - k.view.min_v) * k.scale);
                  });
      }
      const std::lock_guard lock(mutex_);
      if (stop_) return;
      if (job_) continue;  // superseded
      QMetaObject::invokeMethod(
          view_,
          [view = view_, key = job.key, picture = std::move(image)] {
            view->PictureDrawn(key, picture);
          },
          Qt::QueuedConnection);
    }
  }

  UvLayoutView* const view_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> job_;
  bool stop_ = false;
  std::thread thread_;  // last: started once the rest is ready
};

bool UvLayoutView::PictureKey::operator==(const PictureKey& o) const {
  return layout == o.layout && view.min_u == o.view.min_u && view.min_v == o.view.min_v &&
         view.max_u == o.view.max_u && view.max_v == o.view.max_v && origin == o.origin &&
         scale == o.scale && size == o.size && tints == o.tints;
}

void UvLayoutView::PictureDrawn(const PictureKey& key, const QImage& picture) {
  picture_ = picture;
  picture_key_ = key;
  update();
}

void UvLayoutView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(200, 204, 210));
  const Frame frame = CurrentFrame();
  const UvRect& view = frame.view;
  // v grows downward, as in the image: (u, v) lands where the texture's pixel (u, v) is.
  const auto at = [&](double u, double v) {
    return QPointF(frame.origin.x() + (u - view.min_u) * frame.scale,
                   frame.origin.y() + (v - view.min_v) * frame.scale);
  };

  if (tile_.isNull()) tile_ = CheckerImage();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double first_u = std::floor(view.min_u);
  const double first_v = std::floor(view.min_v);
  painter.save();
  painter.setClipRect(QRectF(frame.origin, QSizeF(frame.side, frame.side)));
  for (double tu = first_u; tu < view.max_u; ++tu) {
    for (double tv = first_v; tv < view.max_v; ++tv) {
      // The [0, 1] tile in full colour, its neighbours (where a wrapping texture repeats) paler.
      painter.setOpacity(tu == 0 && tv == 0 ? 0.55 : 0.22);
      painter.drawImage(QRectF(at(tu, tv), at(tu + 1, tv + 1)), tile_);
    }
  }
  painter.setOpacity(1);
  painter.setPen(QPen(QColor(40, 40, 40), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(at(0, 0), at(1, 1)));

  if (layout_->FaceCount() < kLargeLayout) {
    DrawFaces(painter, *layout_, tints_shown_, rect(), at);
  } else {
    // Drawn on the renderer's thread; until it is, the picture of the same layout under the
    // view before (a zoom, a pan) is moved where that view puts it.
    const PictureKey key{layout_serial_, view, frame.origin, frame.scale, size(), tints_shown_};
    if (!picture_.isNull() && picture_key_.layout == key.layout) {
      const double s = frame.scale / picture_key_.scale;
      painter.save();
      painter.translate(frame.origin.x() + (picture_key_.view.min_u - view.min_u) * frame.scale -
                            picture_key_.origin.x() * s,
                        frame.origin.y() + (picture_key_.view.min_v - view.min_v) * frame.scale -
                            picture_key_.origin.y() * s);
      painter.scale(s, s);
      painter.drawImage(QPointF(0, 0), picture_);
      painter.restore();
    }
    if (!(picture_key_ == key) && !(asked_key_ == key)) {
      asked_key_ = key;
      if (!renderer_) renderer_ = std::make_unique<Renderer>(this);
      renderer_->Ask({key, layout_});
    }
  }

  if (range_shown_) {
    painter.setPen(QPen(QColor(220, 30, 30), 2, Qt::DashLine));
    painter.drawRect(
        QRectF(at(range_.min_u, range_.min_v), at(range_.max_u, range_.max_v)).normalized());
  }
  painter.restore();
}

}  // namespace vantexer
