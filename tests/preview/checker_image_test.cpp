#include "preview/checker_image.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QTransform>

namespace vantexer {
namespace {

// The share of pixels that differ between two images of one size.
double Differing(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  }
  return static_cast<double>(differing) / (a.width() * a.height());
}

TEST(CheckerImage, CellsNamedByColumnLetterAndRowNumber) {
  EXPECT_EQ(CheckerCellName(0, 0), "A1");
  EXPECT_EQ(CheckerCellName(7, 0), "H1");
  EXPECT_EQ(CheckerCellName(0, 7), "A8");
  EXPECT_EQ(CheckerCellName(3, 5), "D6");
}

TEST(CheckerImage, EveryTurnAndMirrorShows) {
  const QImage image = CheckerImage();
  ASSERT_EQ(image.size(), QSize(kCheckerPixels, kCheckerPixels));
  // The first cell (where uv (0, 0) lands) has a colour of its own at the top left.
  const QColor first = image.pixelColor(kCheckerCellPixels / 2, 4);
  const QColor second = image.pixelColor(kCheckerCellPixels + kCheckerCellPixels / 2, 4);
  const QColor diagonal =
      image.pixelColor(kCheckerCellPixels + kCheckerCellPixels / 2, kCheckerCellPixels + 4);
  EXPECT_NE(first, second);
  EXPECT_NE(first, diagonal);
  EXPECT_NE(second, diagonal);  // B1 and B2: the checker alternates

  // Mirrored either way, or turned by any quarter, the picture is another one: the captions
  // and the first cell give it away.
  const QImage variants[] = {image.mirrored(true, false),
                             image.mirrored(false, true),
                             image.transformed(QTransform().rotate(90)),
                             image.transformed(QTransform().rotate(180)),
                             image.transformed(QTransform().rotate(270)),
                             image.transformed(QTransform().rotate(90)).mirrored(true, false)};
  for (const QImage& variant : variants) EXPECT_GT(Differing(image, variant), 0.05);
  // And it is the same picture each time.
  EXPECT_EQ(Differing(image, CheckerImage()), 0);
}

}  // namespace
}  // namespace vantexer

int main(int argc, char** argv) {
  // Fonts need the toolkit, not a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
