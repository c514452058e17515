#include "preview/uv_layout_view.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "preview/checker_image.h"

namespace vantexer {

UvLayoutView::UvLayoutView(QWidget* parent) : QWidget(parent) {
  setMinimumSize(160, 160);
  setAutoFillBackground(true);
}

void UvLayoutView::SetLayout(UvLayout layout) {
  layout_ = std::move(layout);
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
  return UvViewRect(layout_, range_shown_ ? range_ : UvRect{0, 0, 1, 1});
}

void UvLayoutView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(200, 204, 210));
  const UvRect view = ViewRect();
  const double side = std::min(width(), height()) - 8;
  if (side <= 0) return;
  const double scale = side / (view.max_u - view.min_u);
  const QPointF origin((width() - side) / 2, (height() - side) / 2);
  // v grows downward, as in the image: (u, v) lands where the texture's pixel (u, v) is.
  const auto at = [&](double u, double v) {
    return QPointF(origin.x() + (u - view.min_u) * scale, origin.y() + (v - view.min_v) * scale);
  };

  if (tile_.isNull()) tile_ = CheckerImage();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int first_u = static_cast<int>(std::floor(view.min_u));
  const int first_v = static_cast<int>(std::floor(view.min_v));
  painter.save();
  painter.setClipRect(QRectF(origin, QSizeF(side, side)));
  for (int tu = first_u; tu < view.max_u; ++tu) {
    for (int tv = first_v; tv < view.max_v; ++tv) {
      // The [0, 1] tile in full colour, its neighbours (where a wrapping texture repeats) paler.
      painter.setOpacity(tu == 0 && tv == 0 ? 0.55 : 0.22);
      painter.drawImage(QRectF(at(tu, tv), at(tu + 1, tv + 1)), tile_);
    }
  }
  painter.setOpacity(1);
  painter.setPen(QPen(QColor(40, 40, 40), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(at(0, 0), at(1, 1)));

  painter.setRenderHint(QPainter::Antialiasing, layout_.FaceCount() < 20000);
  QPainterPath plain;
  QPainterPath tinted[4];
  for (std::size_t f = 0; f < layout_.FaceCount(); ++f) {
    QPolygonF polygon;
    for (std::uint32_t c = layout_.starts[f]; c < layout_.starts[f + 1]; ++c) {
      polygon << at(layout_.uv[2 * c], layout_.uv[2 * c + 1]);
    }
    polygon << polygon.front();
    const int tint = tints_shown_ ? static_cast<int>(layout_.tints[f]) : 0;
    (tint == 0 ? plain : tinted[tint]).addPolygon(polygon);
  }
  painter.setPen(QPen(QColor(20, 20, 60), 1));
  painter.drawPath(plain);
  for (int t = 1; t < 4; ++t) {
    const TintColor c = TintColorOf(static_cast<FaceTint>(t));
    const QColor color = QColor::fromRgbF(c.r, c.g, c.b);
    painter.setPen(QPen(color.darker(150), 1.5));
    QColor fill = color;
    fill.setAlphaF(0.45f);
    painter.setBrush(fill);
    painter.drawPath(tinted[t]);
  }
  painter.setBrush(Qt::NoBrush);
  // Seams: where the projection cuts faces that share vertex lines apart.
  if (!layout_.seams.empty()) {
    QPainterPath seams;
    for (std::size_t i = 0; i + 1 < layout_.seams.size(); i += 2) {
      const std::uint32_t a = layout_.seams[i], b = layout_.seams[i + 1];
      seams.moveTo(at(layout_.uv[2 * a], layout_.uv[2 * a + 1]));
      seams.lineTo(at(layout_.uv[2 * b], layout_.uv[2 * b + 1]));
    }
    painter.setPen(QPen(QColor(255, 120, 0), 2.5));
    painter.drawPath(seams);
  }

  if (range_shown_) {
    painter.setPen(QPen(QColor(220, 30, 30), 2, Qt::DashLine));
    painter.drawRect(QRectF(at(range_.min_u, range_.min_v), at(range_.max_u, range_.max_v)).normalized());
  }
  painter.restore();
}

}  // namespace vantexer
