// The model preview's uv layout: the worked faces drawn in uv space over the checker tile and
// its neighbours, with the range box of the settings and the report's tints.

#ifndef VANTEXER_PREVIEW_UV_LAYOUT_VIEW_H_
#define VANTEXER_PREVIEW_UV_LAYOUT_VIEW_H_

#include <QImage>
#include <QWidget>

#include "scene/uv_layout.h"

namespace vantexer {

class UvLayoutView : public QWidget {
 public:
  explicit UvLayoutView(QWidget* parent = nullptr);

  void SetLayout(UvLayout layout);
  // The box the settings' ranges span; hidden while `shown` is false (delete mode, bad numbers).
  void SetRange(const UvRect& range, bool shown);
  void SetTintsShown(bool shown);

  const UvLayout& Layout() const { return layout_; }
  // The part of uv space in view (UvViewRect).
  UvRect ViewRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  UvLayout layout_;
  UvRect range_;
  bool range_shown_ = false;
  bool tints_shown_ = true;
  QImage tile_;
};

}  // namespace vantexer

#endif  // VANTEXER_PREVIEW_UV_LAYOUT_VIEW_H_
