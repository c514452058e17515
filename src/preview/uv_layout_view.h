// The model preview's uv layout: the worked faces drawn in uv space over the checker tile and
// its neighbours, each outlined, with the range box of the settings and the report's tints. The
// wheel zooms around the pointer, a drag pans, a double click (or "Fit" in the context menu)
// shows everything again; "Save as PNG..." writes the layout as `vantexer-cli uvlayout` draws
// it. A large layout is drawn on a thread of its own, so that painting never holds the window.

#ifndef VANTEXER_PREVIEW_UV_LAYOUT_VIEW_H_
#define VANTEXER_PREVIEW_UV_LAYOUT_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>

#include "scene/uv_layout.h"
#include "scene/uv_picture.h"

class QAction;

namespace vantexer {

class UvLayoutView : public QWidget {
 public:
  // From this many faces on the layout is drawn plainly: one-pixel outlines, no smoothing.
  static constexpr std::size_t kLargeLayout = 20000;

  explicit UvLayoutView(QWidget* parent = nullptr);
  ~UvLayoutView() override;

  // A new layout keeps the zoom; so does a new range.
  void SetLayout(UvLayout layout);
  // The box the settings' ranges span; hidden while `shown` is false (delete mode, bad numbers).
  void SetRange(const UvRect& range, bool shown);
  void SetTintsShown(bool shown);

  const UvLayout& Layout() const { return *layout_; }
  // The part of uv space in view: UvViewRect until the user zooms or pans.
  UvRect ViewRect() const;
  // The uv under `pixel` (widget coordinates).
  QPointF UvAt(const QPointF& pixel) const;
  // Shows the whole layout again.
  void Fit();
  bool Fitted() const { return !zoomed_.has_value(); }

  // Writes the layout as DrawUvPicture draws it, `size` pixels a side, with the tints as shown,
  // to the PNG file `path` (written anew beside it and moved there, so a failure leaves what was
  // at `path`). Returns why it failed; empty when it was written.
  QString SavePng(const QString& path, int size = kDefaultUvPictureSize) const;

  // The context menu's actions: "Fit" and "Save as PNG...".
  QAction* FitAction() const { return fit_; }
  QAction* SaveAction() const { return save_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Where uv space lands on the widget: uv (u, v) at origin + ((u, v) - view's least corner) *
  // scale, v growing downward.
  struct Frame {
    UvRect view;
    QPointF origin;
    double side = 0;   // of the square the view fills, in pixels
    double scale = 0;  // pixels per uv unit
  };
  Frame CurrentFrame() const;
  void AskAndSavePng();

  // A large layout as drawn for one view, size and tint switch.
  struct PictureKey {
    std::uint64_t layout = 0;  // SetLayout's count
    UvRect view;
    QPointF origin;
    double scale = 0;
    QSize size;
    bool tints = false;
    bool operator==(const PictureKey& other) const;
  };
  class Renderer;
  void PictureDrawn(const PictureKey& key, const QImage& picture);

  std::shared_ptr<const UvLayout> layout_ = std::make_shared<const UvLayout>();
  std::uint64_t layout_serial_ = 0;
  QImage picture_;
  PictureKey picture_key_, asked_key_;
  std::unique_ptr<Renderer> renderer_;  // started for the first large layout
  UvRect range_;
  bool range_shown_ = false;
  bool tints_shown_ = true;
  QImage tile_;
  std::optional<UvRect> zoomed_;  // the view the user chose; none: fitted
  bool dragging_ = false;
  QPointF drag_from_;
  UvRect drag_view_;
  QAction* fit_ = nullptr;
  QAction* save_ = nullptr;
};

}  // namespace vantexer

#endif  // VANTEXER_PREVIEW_UV_LAYOUT_VIEW_H_
