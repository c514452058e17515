// The model preview's 3D view, whose pictures are drawn on a thread of their own (or on the
// window's): each picture is of the whole newest state and of the view's size, nothing of a
// cleared model stays, and the view can go while a picture is drawn.

#include "preview/model_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTest>
#include <QWheelEvent>

#include "scene/face_tints.h"

namespace vantexer {
namespace {

// A flat sheet of side x side vertices facing +z, two triangles per cell, in one material.
std::shared_ptr<const PreviewMesh> Sheet(int side) {
  auto mesh = std::make_shared<PreviewMesh>();
  const auto corner = [&](int column, int row) {
    mesh->positions.insert(mesh->positions.end(),
                           {float(column) / (side - 1), float(row) / (side - 1), 0.0f});
    mesh->normals.insert(mesh->normals.end(), {0.0f, 0.0f, 1.0f});
    mesh->edges.insert(mesh->edges.end(), {1.0f, 1.0f, 1.0f});
    mesh->corner_vertex.push_back(static_cast<std::uint32_t>(row * side + column));
    mesh->corner_face.push_back(0);
    mesh->corner_face_vertex.push_back(0);
  };
  for (int row = 0; row + 1 < side; ++row) {
    for (int column = 0; column + 1 < side; ++column) {
      corner(column, row), corner(column + 1, row), corner(column + 1, row + 1);
      corner(column, row), corner(column + 1, row + 1), corner(column, row + 1);
    }
  }
  const auto corners = static_cast<std::uint32_t>(mesh->CornerCount());
  mesh->groups = {{0, 0, corners}};
  mesh->bounds.Include({0, 0, 0});
  mesh->bounds.Include({1, 1, 0});
  mesh->faces_drawn = corners / 3;
  return mesh;
}

std::vector<Material> Grey() {
  Material m;
  m.color = {0.5, 0.5, 0.5};
  m.double_sided = true;
  return {m};
}

// Pixels of `image` in a colour, not a grey: the tints and the arrow (the sheet and the
// background are grey).
int ColouredPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int spread =
          std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
      if (spread > 60) ++count;
    }
  }
  return count;
}

// Pixels of `image` in the green the stray widget below clears to.
int GreenPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.green() > c.red() + 100 && c.green() > c.blue() + 100) ++count;
    }
  }
  return count;
}

// Another OpenGL view of the window, with a context of its own.
class GreenWidget : public QOpenGLWidget, protected QOpenGLFunctions {
 protected:
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

void Wheel(QWidget& widget, int notches) {
  const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
  QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&widget, &event);
}

// Each case runs with the pictures drawn on their own thread and on the window's.
class ModelViewTest : public testing::TestWithParam<ModelView::Drawing> {
 protected:
  void SetUp() override { Show(*view_); }

  std::unique_ptr<ModelView> NewView() const {
    return std::make_unique<ModelView>(nullptr, GetParam());
  }
  static void Show(ModelView& view, QSize size = QSize(320, 240)) {
    view.resize(size);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  QSize DevicePixels() const {
    return QSize(qRound(view_->width() * view_->devicePixelRatioF()),
                 qRound(view_->height() * view_->devicePixelRatioF()));
  }
  // The picture a new view of `view_`'s size draws of the sheet in one go.
  QImage DrawnAlone(const std::shared_ptr<const PreviewMesh>& sheet, std::vector<float> tints,
                    std::vector<Vec3> arrow, int wheel_notches) const {
    const std::unique_ptr<ModelView> alone = NewView();
    Show(*alone, view_->size());
    alone->SetModel(sheet, Grey(), {});
    alone->SetCornerTints(std::move(tints));
    alone->SetArrow(std::move(arrow));
    Wheel(*alone, wheel_notches);
    alone->WaitForPicture();
    return alone->Picture();
  }

  std::unique_ptr<ModelView> view_ = NewView();
};

std::string DrawingName(const testing::TestParamInfo<ModelView::Drawing>& drawing) {
  return drawing.param == ModelView::Drawing::kOwnThread ? "OwnThread" : "WindowThread";
}

INSTANTIATE_TEST_SUITE_P(Drawing, ModelViewTest,
                         testing::Values(ModelView::Drawing::kOwnThread,
                                         ModelView::Drawing::kWindowThread),
                         DrawingName);

TEST_P(ModelViewTest, PicturesAreOfTheNewestStateAndTheViewsSize) {
  const auto sheet = Sheet(120);
  view_->SetModel(sheet, Grey(), {});
  view_->WaitForPicture();
  const QImage plain = view_->Picture();
  ASSERT_EQ(plain.size(), DevicePixels());
  EXPECT_EQ(ColouredPixels(plain), 0);

  // The tints and the camera changed in one go are drawn together; until then the view shows
  // the picture it had.
  const std::vector<float> tints(sheet->CornerCount(), float(FaceTint::kZeroArea));
  view_->SetCornerTints(tints);
  Wheel(*view_, 2);
  EXPECT_TRUE(view_->PicturePending());
  EXPECT_EQ(view_->Picture(), plain);
  view_->WaitForPicture();
  EXPECT_FALSE(view_->PicturePending());
  const QImage tinted = view_->Picture();
  EXPECT_GT(ColouredPixels(tinted), plain.width() * plain.height() / 10);
  EXPECT_EQ(tinted, DrawnAlone(sheet, tints, {}, 2));

  // Another OpenGL view drawn in between takes nothing of the next picture.
  GreenWidget green;
  green.resize(200, 200);
  green.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&green));
  ASSERT_GT(GreenPixels(green.grabFramebuffer()), 0);
  view_->resize(400, 180);
  view_->WaitForPicture();
  const QImage wider = view_->Picture();
  EXPECT_EQ(wider.size(), DevicePixels());
  EXPECT_EQ(GreenPixels(wider), 0);
  EXPECT_EQ(wider, DrawnAlone(sheet, tints, {}, 2));
}

// Many changes in a row (a drag) end on the picture of the last state, the same as a view given
// that state alone draws.
TEST_P(ModelViewTest, QuickChangesEndOnTheLastState) {
  const auto sheet = Sheet(160);
  view_->SetModel(sheet, Grey(), {});
  const auto tints_of = [&](int step) {
    // A band of faces tinted, moving with each step.
    std::vector<float> tints(sheet->CornerCount(), 0.0f);
    const std::size_t band = tints.size() / 12;
    std::fill(tints.begin() + step * band, tints.begin() + (step + 1) * band,
              float(FaceTint::kMirrored));
    return tints;
  };
  for (int step = 0; step < 12; ++step) {
    view_->SetCornerTints(tints_of(step));
    view_->SetArrow({{0, 0, 0}, {0.1 * step, 0.5, 0.5}});
    if (step % 4 == 0) Wheel(*view_, -1);
    QCoreApplication::processEvents();
  }
  view_->WaitForPicture();
  const QImage alone = DrawnAlone(sheet, tints_of(11), {{0, 0, 0}, {1.1, 0.5, 0.5}}, -3);
  EXPECT_GT(ColouredPixels(alone), 1000);
  EXPECT_EQ(view_->Picture(), alone);
}

// A view cleared while hidden (the preview closed) never shows the model again, not even the
// picture it had, once shown with another.
TEST_P(ModelViewTest, ClearedViewShowsNothingOfItsModel) {
  const auto sheet = Sheet(60);
  view_->SetModel(sheet, Grey(), {});
  view_->SetCornerTints(std::vector<float>(sheet->CornerCount(), float(FaceTint::kMirrored)));
  view_->WaitForPicture();
  ASSERT_GT(ColouredPixels(view_->Picture()), 1000);
  view_->hide();
  view_->ClearModel();
  view_->WaitForPicture();
  EXPECT_TRUE(view_->Picture().isNull());
  view_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  EXPECT_EQ(ColouredPixels(view_->grab().toImage()), 0);
  view_->WaitForPicture();
  EXPECT_FALSE(view_->Picture().isNull());
  EXPECT_EQ(ColouredPixels(view_->Picture()), 0);
}

// Closing the preview while a large picture may be drawn waits for it and lets everything go:
// nothing to assert but that the sanitizers stay quiet and nothing hangs.
TEST_P(ModelViewTest, GoesWhileAPictureIsDrawn) {
  view_->SetModel(Sheet(300), Grey(), {});
  QCoreApplication::processEvents();  // the picture asked for
  view_.reset();
  QCoreApplication::processEvents();  // its notice, if posted, finds no view
}

}  // namespace
}  // namespace vantexer

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
