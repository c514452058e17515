// The model preview's uv layout as a user drives it: the wheel, a drag, a double click, the
// context menu's actions and its PNG; and the preview window keeping the width of that pane.

#include "preview/uv_layout_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include "preview/model_preview_window.h"
#include "scene/uv_picture.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

// Two faces: a plain square over the middle of the tile, a mirrored triangle at its corner.
UvLayout TwoFaces() {
  UvLayout layout;
  layout.uv = {0.25f, 0.25f, 0.75f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f, 0, 0, 0.2f, 0, 0, 0.2f};
  layout.starts = {0, 4, 7};
  layout.tints = {FaceTint::kNone, FaceTint::kMirrored};
  layout.extent = {0, 0, 0.75, 0.75};
  return layout;
}

void Wheel(QWidget& widget, QPointF at, int notches) {
  QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&widget, &event);
}

double Size(const UvRect& r) { return r.max_u - r.min_u; }

void ExpectNear(QPointF a, QPointF b) {
  EXPECT_NEAR(a.x(), b.x(), 1e-6);
  EXPECT_NEAR(a.y(), b.y(), 1e-6);
}

// Pixels of `image` close to `color`.
int CountNear(const QImage& image, QColor color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
              std::abs(c.blue() - color.blue()) <
          30) {
        ++count;
      }
    }
  }
  return count;
}

class UvLayoutViewTest : public testing::Test {
 protected:
  void SetUp() override {
    view_.resize(408, 408);  // a 400-pixel square for uv space
    view_.SetLayout(TwoFaces());
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }

  UvLayoutView view_;
};

TEST_F(UvLayoutViewTest, WheelZoomsAroundThePointerDragPansDoubleClickFits) {
  const UvRect fitted = view_.ViewRect();
  EXPECT_TRUE(view_.Fitted());
  const QPointF pointer(150, 260);
  const QPointF under = view_.UvAt(pointer);
  Wheel(view_, pointer, 2);
  EXPECT_FALSE(view_.Fitted());
  EXPECT_NEAR(Size(view_.ViewRect()), Size(fitted) / (1.25 * 1.25), 1e-9);
  ExpectNear(view_.UvAt(pointer), under);
  Wheel(view_, pointer, -1);
  EXPECT_NEAR(Size(view_.ViewRect()), Size(fitted) / 1.25, 1e-9);
  ExpectNear(view_.UvAt(pointer), under);
  // Zooming out stops at kMaxUvTiles, in at a 256th of the tile.
  Wheel(view_, pointer, -100);
  EXPECT_NEAR(Size(view_.ViewRect()), kMaxUvTiles, 1e-9);
  Wheel(view_, pointer, 100);
  EXPECT_NEAR(Size(view_.ViewRect()), 1.0 / 256, 1e-12);

  // A drag carries the point under the pointer along with it.
  Wheel(view_, pointer, -40);
  const QPoint from(100, 100), to(180, 140);
  const QPointF grabbed = view_.UvAt(from);
  QTest::mousePress(&view_, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&view_, (from + to) / 2);
  QTest::mouseMove(&view_, to);
  QTest::mouseRelease(&view_, Qt::LeftButton, Qt::NoModifier, to);
  ExpectNear(view_.UvAt(to), grabbed);

  QTest::mouseDClick(&view_, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_TRUE(view_.Fitted());
  EXPECT_EQ(view_.ViewRect().min_u, fitted.min_u);
  Wheel(view_, pointer, 1);
  view_.FitAction()->trigger();
  EXPECT_TRUE(view_.Fitted());

  // The context menu offers both actions; every face is outlined, the flagged one in its tint.
  EXPECT_EQ(view_.contextMenuPolicy(), Qt::ActionsContextMenu);
  ASSERT_EQ(view_.actions().size(), 2);
  EXPECT_EQ(view_.actions()[0]->text(), QStringLiteral("Fit"));
  EXPECT_EQ(view_.actions()[1]->text(), QStringLiteral("Save as PNG..."));
  const QImage frame = view_.grab().toImage();
  if (const char* out = std::getenv("VANTEXER_SCREENSHOT")) frame.save(QString::fromLocal8Bit(out));
  const Rgba outline = kUvOutlineColor, tinted = UvTintOutline(FaceTint::kMirrored);
  EXPECT_GT(CountNear(frame, QColor(outline.r, outline.g, outline.b)), 100);
  EXPECT_GT(CountNear(frame, QColor(tinted.r, tinted.g, tinted.b)), 20);
}

// A layout of more than kLargeLayout faces: a grid of side x side squares over the tile, those of
// its left half mirrored.
UvLayout GridFaces(int side) {
  UvLayout layout;
  layout.starts.push_back(0);
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      const float u = static_cast<float>(column) / static_cast<float>(side);
      const float v = static_cast<float>(row) / static_cast<float>(side);
      const float d = 1.0f / static_cast<float>(side);
      layout.uv.insert(layout.uv.end(), {u, v, u + d, v, u + d, v + d, u, v + d});
      layout.starts.push_back(static_cast<std::uint32_t>(layout.uv.size() / 2));
      layout.tints.push_back(column < side / 2 ? FaceTint::kMirrored : FaceTint::kNone);
    }
  }
  layout.extent = {0, 0, 1, 1};
  return layout;
}

// A large layout is drawn on a thread of its own: the paint that asks for it returns without
// its faces, which show once drawn; a zoom moves the picture drawn until the new one comes.
TEST_F(UvLayoutViewTest, LargeLayoutIsDrawnOffTheGuiThread) {
  const UvLayout grid = GridFaces(160);
  ASSERT_GE(grid.FaceCount(), UvLayoutView::kLargeLayout);
  const Rgba outline = kUvOutlineColor, tinted = UvTintOutline(FaceTint::kMirrored);
  const auto outlined = [&] {
    return CountNear(view_.grab().toImage(), QColor(outline.r, outline.g, outline.b));
  };
  const auto tinted_pixels = [&] {
    return CountNear(view_.grab().toImage(), QColor(tinted.r, tinted.g, tinted.b));
  };
  const int tile_only = outlined();
  view_.SetLayout(grid);
  EXPECT_LE(outlined(), tile_only) << "drawn on the GUI thread";
  EXPECT_TRUE(QTest::qWaitFor([&] { return outlined() > tile_only + 5000; }, 60000));
  EXPECT_GT(tinted_pixels(), 5000);

  Wheel(view_, QPointF(200, 200), 2);
  EXPECT_GT(outlined(), tile_only + 5000) << "the picture before the zoom is not shown meanwhile";
  EXPECT_TRUE(QTest::qWaitFor([&] { return outlined() > tile_only + 5000; }, 60000));

  // A small layout after it is drawn at once, without the large one's picture.
  view_.SetLayout(TwoFaces());
  EXPECT_LT(tinted_pixels(), 2000);
}

TEST_F(UvLayoutViewTest, SavesThePictureTheCommandLineDraws) {
  const testing_support::TempFolder folder;
  const QString path = QString::fromStdString((folder.path() / "layout.png").string());
  Wheel(view_, QPointF(200, 200), 3);  // the zoom does not change the picture
  ASSERT_EQ(view_.SavePng(path, 64), QString());
  const QImage saved = QImage(path).convertToFormat(QImage::Format_RGBA8888);
  ASSERT_EQ(saved.size(), QSize(64, 64));
  const UvPicture expected = DrawUvPicture(TwoFaces(), 64);
  int differing = 0;
  for (int y = 0; y < 64; ++y) {
    const uchar* row = saved.constScanLine(y);
    for (int x = 0; x < 64 * 4; ++x) differing += row[x] != expected.rgba[y * 64 * 4 + x];
  }
  EXPECT_EQ(differing, 0);
  EXPECT_NE(expected.At(16, 30), Rgba{});  // not empty: the square's left edge

  // A folder that is not there: the reason, and nothing written.
  const QString nowhere = QString::fromStdString((folder.path() / "no/layout.png").string());
  EXPECT_NE(view_.SavePng(nowhere, 64), QString());
  EXPECT_FALSE(QFile::exists(nowhere));
}

TEST(ModelPreviewSidePane, KeptInTheSettingsAndRestored) {
  PreviewSettings settings;
  settings.HasGeometry = true;
  settings.Left = 20;
  settings.Top = 30;
  settings.Width = 900;
  settings.Height = 500;
  settings.SidePane = 333;
  ModelPreviewWindow window;
  window.ApplySettings(settings);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.Tabs()->width(), 333);
  EXPECT_EQ(window.CurrentSettings().SidePane, 333);

  const QList<int> sizes = window.Splitter()->sizes();
  window.Splitter()->setSizes({sizes[0] + sizes[1] - 250, 250});
  EXPECT_EQ(window.CurrentSettings().SidePane, 250);
  // Without a kept width the splitter keeps its own.
  ModelPreviewWindow fresh;
  settings.SidePane = 0;
  fresh.ApplySettings(settings);
  fresh.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
  EXPECT_GT(fresh.CurrentSettings().SidePane, 100);
}

}  // namespace
}  // namespace vantexer

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
