// The model preview's 3D view, whose pictures are drawn on a thread of their own: each picture
// is of the whole newest state and of the view's size, and the view can go while one is drawn.

#include "preview/model_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QApplication>
#include <QTest>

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

class ModelViewTest : public testing::Test {
 protected:
  void SetUp() override {
    view_->resize(320, 240);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  }

  QSize DevicePixels() const {
    return QSize(qRound(view_->width() * view_->devicePixelRatioF()),
                 qRound(view_->height() * view_->devicePixelRatioF()));
  }

  std::unique_ptr<ModelView> view_ = std::make_unique<ModelView>();
};

TEST_F(ModelViewTest, PicturesAreOfTheNewestStateAndTheViewsSize) {
  const auto sheet = Sheet(120);
  view_->SetModel(sheet, Grey(), {});
  view_->WaitForPicture();
  const QImage plain = view_->Picture();
  ASSERT_EQ(plain.size(), DevicePixels());
  EXPECT_EQ(ColouredPixels(plain), 0);

  // The tints and the camera changed in one go are drawn together; until then the view shows
  // the picture it had.
  view_->SetCornerTints(std::vector<float>(sheet->CornerCount(), float(FaceTint::kZeroArea)));
  view_->Fit();
  EXPECT_EQ(view_->Picture(), plain);
  view_->WaitForPicture();
  const QImage tinted = view_->Picture();
  EXPECT_GT(ColouredPixels(tinted), plain.width() * plain.height() / 10);
  // A picture's late notice never brings back an older one.
  QCoreApplication::processEvents();
  EXPECT_EQ(view_->Picture(), tinted);

  view_->resize(400, 180);
  view_->WaitForPicture();
  EXPECT_EQ(view_->Picture().size(), DevicePixels());
}

// Many changes in a row (a drag) end on the picture of the last state, the same as a view given
// that state alone draws.
TEST_F(ModelViewTest, QuickChangesEndOnTheLastState) {
  const auto sheet = Sheet(160);
  view_->SetModel(sheet, Grey(), {});
  for (int step = 0; step < 12; ++step) {
    std::vector<float> tints(sheet->CornerCount(), 0.0f);
    // A band of faces tinted, moving with each step.
    const std::size_t band = tints.size() / 12;
    std::fill(tints.begin() + step * band, tints.begin() + (step + 1) * band,
              float(FaceTint::kMirrored));
    view_->SetCornerTints(std::move(tints));
    view_->SetArrow({{0, 0, 0}, {0.1 * step, 0.5, 0.5}});
    QTest::qWait(15);
  }
  view_->WaitForPicture();

  ModelView alone;
  alone.resize(view_->size());
  alone.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
  alone.SetModel(sheet, Grey(), {});
  std::vector<float> tints(sheet->CornerCount(), 0.0f);
  const std::size_t band = tints.size() / 12;
  std::fill(tints.begin() + 11 * band, tints.begin() + 12 * band, float(FaceTint::kMirrored));
  alone.SetCornerTints(std::move(tints));
  alone.SetArrow({{0, 0, 0}, {1.1, 0.5, 0.5}});
  alone.WaitForPicture();
  EXPECT_GT(ColouredPixels(alone.Picture()), 1000);
  EXPECT_EQ(view_->Picture(), alone.Picture());
}

// Closing the preview while a large picture is drawn waits for it and lets everything go.
TEST_F(ModelViewTest, GoesWhileAPictureIsDrawn) {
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
