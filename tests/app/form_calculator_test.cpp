/*
 * Drives the rotation calculator of the window through its bars, order buttons and menu items, and
 * checks the labels, the cube's matrix and the drawn picture. A change of bar or order raises
 * EulerChanged; the next Frame() recomputes axis, angle and cube and clears it, while the labels
 * beside the bars follow at once. Tests therefore set a state, call Frame() and only then compare
 * the axis and angle. Bar positions are tenths of a degree.
 */
#include <cstdlib>

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QTest>

#include "form_panel_fixture.h"
#include "preview/preview_widget.h"

namespace vantexer::testing_panel {
namespace {

using Matrix = PreviewWidget::Matrix;

// Compares all 16 entries with an absolute tolerance, which suits rotation matrices, whose entries
// lie between -1 and 1.
bool Near(const Matrix& a, const Matrix& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (std::abs(a[r][c] - b[r][c]) > 1e-5f) return false;
    }
  }
  return true;
}

using CalculatorPanelTest = FormPanelTest;

TEST_F(CalculatorPanelTest, StartUpShowsTheUnturnedCube) {
  EXPECT_TRUE(F().EulerChanged()) << "the first frame brings the panel up to date";
  // Until the first frame the labels still hold their own names, which shows that nothing was
  // computed earlier.
  EXPECT_EQ(Labels(), Texts({"lb_X", "lb_Y", "lb_Z", "lb_A"}));
  Frame();
  EXPECT_FALSE(F().EulerChanged());
  EXPECT_EQ(F().lbX->text(), "0");
  EXPECT_EQ(F().lbY->text(), "0");
  EXPECT_EQ(F().lbZ->text(), "0");
  // The identity has no axis of its own; the labels show (0, 1, 0).
  EXPECT_EQ(Labels(), Texts({"X = 0.0", "Y = 1.0", "Z = 0.0", "A = 0.0"}));
  EXPECT_TRUE(Near(F().GLSceneViewer1->CubeMatrix(), PreviewWidget::kIdentity));
}

TEST_F(CalculatorPanelTest, BarsTurnTheCubeAndFillTheLabels) {
  // Rows of the cube's matrix: where its own X, Y and Z axes point.
  const Matrix kYaw90 = {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}};
  const Matrix kPitch90 = {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}};
  // Exactly one bar is off zero in each row, which the choice of the label beside it relies on. A
  // null matrix leaves only the labels to check.
  const struct {
    int x, y, z;
    const char* value_label;  // beside the bar that moved
    std::vector<QString> labels;
    const Matrix* matrix;
  } kCases[] = {
      {0, 900, 0, "90", Texts({"X = 0.0", "Y = 1.0", "Z = 0.0", "A = 90.0"}), &kYaw90},
      {900, 0, 0, "90", Texts({"X = 1.0", "Y = 0.0", "Z = 0.0", "A = 90.0"}), &kPitch90},
      {1234, 0, 0, "123.4", Texts({"X = 1.0", "Y = 0.0", "Z = 0.0", "A = 123.4"}), nullptr},
      {0, 0, 3599, "359.9", Texts({"X = 0.0", "Y = 0.0", "Z = 1.0", "A = 359.9"}), nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    // Sets all three bars, so the turn of the previous case does not carry over.
    SetBars(c.x, c.y, c.z);
    EXPECT_TRUE(F().EulerChanged());
    QLabel* beside = c.x != 0 ? F().lbX : c.y != 0 ? F().lbY : F().lbZ;
    EXPECT_EQ(beside->text(), c.value_label);
    Frame();
    EXPECT_EQ(Labels(), c.labels);
    if (c.matrix != nullptr) {
      EXPECT_TRUE(Near(F().GLSceneViewer1->CubeMatrix(), *c.matrix));
    }
  }
}

TEST_F(CalculatorPanelTest, OrderButtonAloneTurnsTheCubeToAnotherOrientation) {
  SetLocked(false);
  SetBars(900, 900, 0);
  Frame();
  ASSERT_EQ(Order(), 0);
  const std::vector<QString> pyr = Labels();
  const Matrix pyr_matrix = F().GLSceneViewer1->CubeMatrix();
  // Two quarter turns make one turn of 120 degrees: the half angle has the cosine cos 45 * cos 45
  // = 0.5, so it is 60, and each axis component is 0.5 / sin 60 = 0.57735. Swapping the order of
  // the turns flips only the sign of Z.
  EXPECT_EQ(pyr, Texts({"X = 0.57735", "Y = 0.57735", "Z = 0.57735", "A = 120.0"}));

  F().ro2->click();  // "YPR"
  ASSERT_EQ(Order(), 2);
  EXPECT_TRUE(F().EulerChanged());
  Frame();
  EXPECT_EQ(Bars(), (std::vector<int>{900, 900, 0}));
  EXPECT_EQ(Labels(), Texts({"X = 0.57735", "Y = 0.57735", "Z = -0.57735", "A = 120.0"}));
  EXPECT_FALSE(Near(F().GLSceneViewer1->CubeMatrix(), pyr_matrix));

  // The orientation follows from bars and order alone, so going back to the first order restores
  // the first labels.
  F().ro0->click();
  Frame();
  EXPECT_EQ(Labels(), pyr);
}

TEST_F(CalculatorPanelTest, ManyMovesBetweenTwoFramesGiveOneRecomputation) {
  Frame();
  for (int position : {10, 20, 30, 40, 900}) F().tbY->setValue(position);
  EXPECT_EQ(F().lbY->text(), "90") << "the value labels follow every move";
  EXPECT_EQ(F().lb_A->text(), "A = 0.0") << "the axis and angle wait for the frame";
  Frame();
  EXPECT_EQ(F().lb_A->text(), "A = 90.0");
  // A frame without a change does nothing at all.
  F().lb_A->setText(QStringLiteral("untouched"));
  Frame();
  Frame();
  // A recomputation would have overwritten the marker text.
  EXPECT_EQ(F().lb_A->text(), "untouched");
  // Setting a bar to the position it has is no change.
  F().tbY->setValue(900);
  EXPECT_FALSE(F().EulerChanged());
}

TEST_F(CalculatorPanelTest, FrameTimerRunsTheUpdateEveryTenMilliseconds) {
  EXPECT_EQ(F().GLCadencer1->interval(), 10);
  // The timer fires only while events are processed, which qWaitFor does. It returns as soon as
  // the label is right, so the two seconds are a limit, not a delay.
  F().GLCadencer1->start();
  F().tbX->setValue(900);
  EXPECT_TRUE(QTest::qWaitFor([&] { return F().lb_A->text() == "A = 90.0"; }, 2000));
  EXPECT_FALSE(F().EulerChanged());
}

TEST_F(CalculatorPanelTest, LockFreezesTheOrderButtons) {
  F().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&F()));
  // From here the test calls Frame() itself: a timer tick during the simulated clicks could clear
  // EulerChanged before it is checked.
  F().GLCadencer1->stop();
  SetLocked(false);
  EXPECT_FALSE(F().mnuLockRotationOrder->isChecked());
  EXPECT_EQ(F().lbRotationOrder->text(), "Rotation Order");

  F().mnuLockRotationOrder->trigger();
  EXPECT_TRUE(F().mnuLockRotationOrder->isChecked());
  EXPECT_EQ(F().lbRotationOrder->text(), "Rotation Order (locked)");
  // Clears any pending change, so that the flag checked after the click can only come from the
  // click.
  Frame();
  QTest::mouseClick(F().ro4, Qt::LeftButton);
  EXPECT_EQ(Order(), 0) << "a locked button takes no click";
  EXPECT_FALSE(F().EulerChanged());

  F().mnuLockRotationOrder->trigger();
  EXPECT_FALSE(F().mnuLockRotationOrder->isChecked());
  EXPECT_EQ(F().lbRotationOrder->text(), "Rotation Order");
  QTest::mouseClick(F().ro4, Qt::LeftButton);
  EXPECT_EQ(Order(), 4);
  EXPECT_TRUE(F().EulerChanged());
}

TEST_F(CalculatorPanelTest, ViewMenuSwitchesReachTheView) {
  // Each row ties a menu item to the getters of the form and of the view, so that one trigger is
  // checked on both.
  const struct {
    QAction* item;
    bool (TFormVantex::*form_switch)() const;
    bool (PreviewWidget::*view_switch)() const;
  } kCases[] = {
      {F().mnuShowCubeAxes, &TFormVantex::CubeAxes, &PreviewWidget::CubeAxesVisible},
      {F().mnuShowSceneAxes, &TFormVantex::SceneAxes, &PreviewWidget::SceneAxesVisible},
      {F().mnuShowPerspective, &TFormVantex::Perspective, &PreviewWidget::Perspective},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.item->text().toStdString());
    // Defaults: all three on.
    EXPECT_TRUE((F().*c.form_switch)());
    EXPECT_TRUE((F().GLSceneViewer1->*c.view_switch)());
    EXPECT_TRUE(c.item->isChecked());
    // Off first, as the item starts on; the second trigger turns it on again, the state the checks
    // after the loop start from.
    for (bool expected : {false, true}) {
      c.item->trigger();
      EXPECT_EQ((F().*c.form_switch)(), expected);
      EXPECT_EQ((F().GLSceneViewer1->*c.view_switch)(), expected);
      EXPECT_EQ(c.item->isChecked(), expected);
    }
  }
  // Each item touches only its own switch.
  F().mnuShowCubeAxes->trigger();
  EXPECT_FALSE(F().GLSceneViewer1->CubeAxesVisible());
  EXPECT_TRUE(F().GLSceneViewer1->SceneAxesVisible());
  EXPECT_TRUE(F().GLSceneViewer1->Perspective());
}

// The mean colour of the view's middle, which the face toward the viewer fills.
QColor MiddleTone(const QImage& image) {
  long r = 0, g = 0, b = 0, n = 0;
  // A square of 80 by 80 pixels round the centre, so the image must be at least that large.
  for (int y = image.height() / 2 - 40; y < image.height() / 2 + 40; ++y) {
    for (int x = image.width() / 2 - 40; x < image.width() / 2 + 40; ++x) {
      const QColor c = image.pixelColor(x, y);
      // Bright red and green with little blue is yellow; counting it would pull the mean away from
      // the face's colour.
      if (c.red() > 170 && c.green() > 170 && c.blue() < 110) continue;  // lettering
      r += c.red();
      g += c.green();
      b += c.blue();
      ++n;
    }
  }
  return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

// Saves `widget`'s picture when VANTEXER_PREVIEW_SHOTS names a folder (for the documentation).
void Keep(const QImage& image, const char* name) {
  const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS");
  if (folder == nullptr || *folder == '\0') return;
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
}

TEST_F(CalculatorPanelTest, TheViewShowsTheFaceOfTheBars) {
  F().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&F()));
  ASSERT_TRUE(F().GLSceneViewer1->CanDraw());
  // Opposite faces share a tone, so it tells the pair of faces, not which of the two is shown.
  enum Tone { kGrey, kGreen, kMagenta };
  const struct {
    int x, y, z;
    Tone tone;
    const char* shot;
  } kCases[] = {
      {0, 0, 0, kGrey, "calculator-front.png"},      // Front
      {0, 900, 0, kMagenta, "calculator-left.png"},  // Left
      {900, 0, 0, kGreen, "calculator-top.png"},     // Top
      {0, 2700, 0, kMagenta, nullptr},               // Right
      {2700, 0, 0, kGreen, nullptr},                 // Bottom
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    SetBars(c.x, c.y, c.z);
    Frame();
    const QImage image = F().GLSceneViewer1->grabFramebuffer();
    Keep(F().gbCalculator->grab().toImage(), c.shot);
    const QColor tone = MiddleTone(image);
    switch (c.tone) {
      case kGrey:
        // The tones are told apart by gaps between channels, not by exact colours, which leaves
        // room for shading.
        EXPECT_LT(std::abs(tone.red() - tone.green()), 30);
        break;
      case kGreen:
        EXPECT_GT(tone.green(), tone.red() + 40);
        break;
      case kMagenta:
        EXPECT_GT(tone.red(), tone.green() + 60);
        break;
    }
    // The view's background is the window's face colour.
    EXPECT_EQ(image.pixelColor(2, 2), F().GLSceneViewer1->palette().color(QPalette::Window));
  }
  // The last two pictures are kept without a check: the cube turned 30 and 45 degrees, then the
  // same after the perspective switch is triggered.
  SetBars(300, 450, 0);
  Frame();
  Keep(F().gbCalculator->grab().toImage(), "calculator-turned.png");
  F().mnuShowPerspective->trigger();
  Keep(F().gbCalculator->grab().toImage(), "calculator-orthogonal.png");
}

}  // namespace
}  // namespace vantexer::testing_panel
