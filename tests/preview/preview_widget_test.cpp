#include "preview/preview_widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QTest>

#include "preview/face_pictures.h"

namespace vantexer {
namespace {

constexpr int kSize = kFacePictureSize;
const char* const kFaceNames[] = {"Front", "Back", "Top", "Bottom", "Left", "Right"};

bool IsYellow(QColor c) { return c.red() > 170 && c.green() > 170 && c.blue() < 110; }

// Yellow cells of a square picture, row by row.
using Mask = std::vector<bool>;

Mask YellowMask(const QImage& image) {
  const QImage square = image.scaled(kSize, kSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  Mask mask(kSize * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) mask[y * kSize + x] = IsYellow(square.pixelColor(x, y));
  }
  return mask;
}

// The eight ways to lay a square picture on a square: turns and mirrors.
Mask Transformed(const Mask& mask, int transform) {
  Mask out(mask.size());
  const int n = kSize - 1;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int sx = x, sy = y;
      if (transform & 4) std::swap(sx, sy);
      if (transform & 1) sx = n - sx;
      if (transform & 2) sy = n - sy;
      out[y * kSize + x] = mask[sy * kSize + sx];
    }
  }
  return out;
}

double Overlap(const Mask& a, const Mask& b) {
  int both = 0, either = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either == 0 ? 0 : static_cast<double>(both) / either;
}

QImage Crop(const QImage& image, const QRect& box) { return image.copy(box); }

// The box of pixels that differ from the background.
QRect DrawnBox(const QImage& image, QColor background) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int diff =
          std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                    std::abs(c.blue() - background.blue())});
      if (diff > 24) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(FacePictureTest, NamesInYellowOnTheirOwnSpeckles) {
  // Background class by the mean colour of the non-yellow pixels.
  enum Tone { kGrey, kGreen, kMagenta };
  const Tone kTones[] = {kGrey, kGrey, kGreen, kGreen, kMagenta, kMagenta};
  std::vector<Mask> masks;
  for (CubeFace face : kAllCubeFaces) {
    const int index = static_cast<int>(face);
    SCOPED_TRACE(kFaceNames[index]);
    const QImage picture = FacePicture(face);
    ASSERT_EQ(picture.size(), QSize(kSize, kSize));
    EXPECT_EQ(picture, FacePicture(face)) << "the same picture every time";

    long red = 0, green = 0, blue = 0, count = 0;
    int yellow = 0;
    int distinct_neighbours = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (IsYellow(c)) {
          ++yellow;
          continue;
        }
        red += c.red();
        green += c.green();
        blue += c.blue();
        ++count;
        if (x > 0 && picture.pixel(x - 1, y) != picture.pixel(x, y)) ++distinct_neighbours;
      }
    }
    EXPECT_GT(yellow, 80) << "the name is written large enough to read";
    EXPECT_GT(distinct_neighbours, count / 2) << "speckled, not flat";
    red /= count;
    green /= count;
    blue /= count;
    switch (kTones[index]) {
      case kGrey:
        EXPECT_LT(std::max({red, green, blue}) - std::min({red, green, blue}), 30);
        break;
      case kGreen:
        EXPECT_GT(green, red + 40);
        EXPECT_GT(green, blue + 40);
        break;
      case kMagenta:
        EXPECT_GT(red, green + 60);
        EXPECT_GT(blue, green + 60);
        break;
    }
    masks.push_back(YellowMask(picture));
  }
  // Bottom is "Bot-" over "tom": two bands of yellow rows with a gap between them.
  const Mask& bottom = masks[static_cast<int>(CubeFace::kBottom)];
  std::vector<bool> rows(kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) rows[y] = rows[y] || bottom[y * kSize + x];
  }
  int bands = 0;
  for (int y = 0; y < kSize; ++y) bands += rows[y] && (y == 0 || !rows[y - 1]);
  EXPECT_EQ(bands, 2);
  // Every picture can be told from every other one, also turned or mirrored. ("Front" and
  // "Right" share most letter positions, hence the loose bound.)
  for (int a = 0; a < kCubeFaceCount; ++a) {
    for (int b = 0; b < kCubeFaceCount; ++b) {
      for (int t = 0; t < 8; ++t) {
        if (a == b && t == 0) continue;
        SCOPED_TRACE(testing::Message() << kFaceNames[a] << " vs " << kFaceNames[b] << " t" << t);
        EXPECT_LT(Overlap(masks[a], Transformed(masks[b], t)), 0.75);
      }
    }
  }
}

// Rotation matrices in the row-vector convention (rows = the turned X, Y, Z axes), built here
// independently of the calculator.
PreviewWidget::Matrix Turn(char axis, double degrees) {
  const double r = degrees * std::numbers::pi / 180;
  const float c = static_cast<float>(std::cos(r));
  const float s = static_cast<float>(std::sin(r));
  switch (axis) {
    case 'X':
      return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
    case 'Y':
      return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
    default:
      return {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  }
}

class PreviewWidgetTest : public testing::Test {
 protected:
  void SetUp() override {
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }

  QImage Render(const PreviewWidget::Matrix& matrix) {
    view_.SetCubeMatrix(matrix);
    QImage image = view_.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    return image;
  }

  // Saves `image` when VANTEXER_PREVIEW_SHOTS names a folder (for the documentation).
  static void Keep(const QImage& image, const char* name) {
    const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS");
    if (folder == nullptr || *folder == '\0') return;
    image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
  }

  QColor Background() const { return view_.palette().color(QPalette::Window); }

  PreviewWidget view_;
};

TEST_F(PreviewWidgetTest, TheFaceTowardTheViewerReadsTheRightWayRound) {
  const struct {
    const char* name;
    PreviewWidget::Matrix matrix;
    CubeFace face;
    const char* shot;
  } kCases[] = {
      {"unturned", PreviewWidget::kIdentity, CubeFace::kFront, "preview-front.png"},
      {"yaw 90", Turn('Y', 90), CubeFace::kLeft, "preview-left.png"},
      {"pitch 90", Turn('X', 90), CubeFace::kTop, "preview-top.png"},
      {"yaw 180", Turn('Y', 180), CubeFace::kBack, nullptr},
      {"yaw -90", Turn('Y', -90), CubeFace::kRight, nullptr},
      {"pitch -90", Turn('X', -90), CubeFace::kBottom, nullptr},
  };
  ASSERT_TRUE(view_.CanDraw());
  std::vector<Mask> pictures;
  for (CubeFace face : kAllCubeFaces) pictures.push_back(YellowMask(FacePicture(face)));

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const QImage image = Render(c.matrix);
    if (c.shot != nullptr) Keep(image, c.shot);
    EXPECT_EQ(image.pixelColor(0, 0), Background());
    const QRect box = DrawnBox(image, Background());
    // A face looked at straight on is a square of about 105 pixels in the middle.
    EXPECT_NEAR(box.width(), 105, 4);
    EXPECT_NEAR(box.height(), 105, 4);
    EXPECT_NEAR(box.center().x(), image.width() / 2, 2);
    EXPECT_NEAR(box.center().y(), image.height() / 2, 2);

    const Mask seen = YellowMask(Crop(image, box));
    int best_face = -1, best_transform = -1;
    double best = -1;
    for (int f = 0; f < kCubeFaceCount; ++f) {
      for (int t = 0; t < 8; ++t) {
        const double overlap = Overlap(seen, Transformed(pictures[f], t));
        if (overlap > best) {
          best = overlap;
          best_face = f;
          best_transform = t;
        }
      }
    }
    EXPECT_EQ(best_face, static_cast<int>(c.face)) << "shows " << kFaceNames[best_face];
    EXPECT_EQ(best_transform, 0) << "turned or mirrored";
    EXPECT_GT(best, 0.5);
  }
}

TEST_F(PreviewWidgetTest, OrthogonalViewKeepsAboutTheSameSize) {
  const QImage perspective = Render(Turn('Y', 30));
  view_.SetPerspective(false);
  EXPECT_FALSE(view_.Perspective());
  const QImage orthogonal = Render(Turn('Y', 30));
  Keep(orthogonal, "preview-orthogonal.png");
  const QRect a = DrawnBox(perspective, Background());
  const QRect b = DrawnBox(orthogonal, Background());
  EXPECT_NEAR(static_cast<double>(b.width()) / a.width(), 1.0, 0.1);
  EXPECT_NEAR(static_cast<double>(b.height()) / a.height(), 1.0, 0.1);
  // Without perspective the turned cube shows its side as wide at the back as at the front:
  // the drawn box is symmetric about the middle.
  EXPECT_NEAR(b.center().y(), orthogonal.height() / 2, 1);
}

// Counts the pixels of `colour` (within a small tolerance) in `area`.
int CountColour(const QImage& image, const QRect& area, QColor colour) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
           std::abs(c.blue() - colour.blue()) < 12;
    }
  }
  return n;
}

TEST_F(PreviewWidgetTest, AxisSetsAreDashedAndFollowTheirSwitches) {
  const QColor kRed(255, 0, 0), kDarkRed(128, 0, 0), kGreen(0, 255, 0), kDarkGreen(0, 128, 0);
  const int w = view_.width(), h = view_.height();
  // Strips beyond the cube, through the middle: right, left, above, below.
  const QRect right(w - 40, h / 2 - 3, 40, 6), left(0, h / 2 - 3, 40, 6);
  const QRect above(w / 2 - 3, 0, 6, 30), below(w / 2 - 3, h - 30, 6, 30);
  // The cube turned 90 degrees about Z: its own X axis points up, its Y axis to the left.
  const PreviewWidget::Matrix kRolled = Turn('Z', 90);

  const QImage none = Render(kRolled);
  for (const QRect& strip : {right, left, above, below}) {
    EXPECT_EQ(CountColour(none, strip, kRed) + CountColour(none, strip, kGreen), 0);
  }

  view_.SetSceneAxesVisible(true);
  const QImage scene = Render(kRolled);
  Keep(scene, "preview-scene-axes.png");
  EXPECT_GT(CountColour(scene, right, kRed), 10);
  EXPECT_GT(CountColour(scene, left, kDarkRed), 10);
  EXPECT_GT(CountColour(scene, above, kGreen), 10);
  EXPECT_GT(CountColour(scene, below, kDarkGreen), 10);
  EXPECT_EQ(CountColour(scene, above, kRed), 0);
  // Dashes of two pixels with gaps of two: about half of the line's 40 pixels are lit.
  EXPECT_LT(CountColour(scene, right, kRed), 30);

  view_.SetSceneAxesVisible(false);
  view_.SetCubeAxesVisible(true);
  const QImage cube = Render(kRolled);
  EXPECT_GT(CountColour(cube, above, kRed), 10);
  EXPECT_GT(CountColour(cube, below, kDarkRed), 10);
  EXPECT_GT(CountColour(cube, left, kGreen), 10);
  EXPECT_EQ(CountColour(cube, right, kRed), 0);
}

}  // namespace
}  // namespace vantexer

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
