#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "app/web_links.h"
#include "form_panel_fixture.h"
#include "preview/preview_widget.h"

namespace vantexer::testing_panel {
namespace {

// The window shown and active, so that its menu short-cuts and focus work as for a user.
class ShortcutsTest : public FormPanelTest {
 protected:
  void SetUp() override {
    FormPanelTest::SetUp();
    F().show();
    F().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&F()));
    F().GLCadencer1->stop();
  }

  // Presses `key` with `modifiers` in the focused control, as a user would.
  void Press(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }
};

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

TEST_F(ShortcutsTest, FirstPaintPutsTheFocusInMinUOnce) {
  EXPECT_EQ(QApplication::focusWidget(), F().editMinU);
  F().editAaX->setFocus();
  F().repaint();
  F().hide();
  F().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&F()));
  F().repaint();
  QApplication::processEvents();
  EXPECT_EQ(F().focusWidget(), F().editAaX) << "later paints leave the focus alone";
}

TEST_F(ShortcutsTest, MethodKeysSelectLikeAClickAndAreConsumed) {
  SetSync(false);
  const struct {
    Qt::Key key;
    int method;
    std::vector<int> bars;  // where the method's handler turns the calculator under "PYR"
  } kCases[] = {
      {Qt::Key_T, 2, {900, 0, 0}}, {Qt::Key_R, 5, {0, 2700, 0}},    {Qt::Key_B, 3, {2700, 0, 0}},
      {Qt::Key_L, 4, {0, 900, 0}}, {Qt::Key_K, 1, {1800, 0, 1800}}, {Qt::Key_F, 0, {0, 0, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.method);
    SetBars(1, 2, 3);
    F().editAaY->setFocus();
    KeySpy spy(F().editAaY);
    Press(c.key, kCtrl);
    EXPECT_EQ(Method(), c.method);
    EXPECT_EQ(Bars(), c.bars) << "the method's click handler ran";
    EXPECT_EQ(spy.presses, 0) << "the focused box never sees the key";
    EXPECT_EQ(QApplication::focusWidget(), F().editAaY);
  }
  // The key of the method already selected still runs its handler.
  SetBars(1, 2, 3);
  Press(Qt::Key_F, kCtrl);
  EXPECT_EQ(Bars(), (std::vector<int>{0, 0, 0}));
  // Also while "DELETE UV MAPPING" is checked.
  F().cbDeleteUV->setChecked(true);
  Press(Qt::Key_T, kCtrl);
  Press(Qt::Key_F, kCtrl);
  EXPECT_EQ(Method(), 0);

  // Ctrl+A selects "Axis && Angle" and then puts the focus in its X box.
  Press(Qt::Key_A, kCtrl);
  EXPECT_EQ(Method(), 6);
  EXPECT_EQ(QApplication::focusWidget(), F().editAaX);
}

TEST_F(ShortcutsTest, CtrlShiftLettersAreOtherKeys) {
  SetSync(false);
  const struct {
    Qt::Key key;
    QWidget* focus;  // nullptr: not the window's key
  } kCases[] = {
      {Qt::Key_P, F().tbX}, {Qt::Key_Y, F().tbY}, {Qt::Key_R, F().tbZ},
      {Qt::Key_T, nullptr}, {Qt::Key_F, nullptr}, {Qt::Key_U, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    F().editAaZ->setFocus();
    const int method = Method();
    KeySpy spy(F().editAaZ);
    Press(c.key, kCtrlShift);
    EXPECT_EQ(Method(), method);
    if (c.focus != nullptr) {
      EXPECT_EQ(QApplication::focusWidget(), c.focus);
      EXPECT_EQ(spy.presses, 0);
    } else {
      EXPECT_EQ(QApplication::focusWidget(), F().editAaZ);
      EXPECT_EQ(spy.presses, 1) << "passed on to the focused control";
    }
  }
  // Ctrl+U puts the focus in "min U".
  F().editAaZ->setFocus();
  Press(Qt::Key_U, kCtrl);
  EXPECT_EQ(QApplication::focusWidget(), F().editMinU);
}

TEST_F(ShortcutsTest, OtherModifierSetsAreNotLookedAt) {
  SetSync(false);
  const Qt::KeyboardModifiers kSets[] = {
      Qt::ControlModifier | Qt::AltModifier,  // AltGr on many keyboards
      Qt::AltModifier,
      Qt::ShiftModifier,
      Qt::NoModifier,
      Qt::ControlModifier | Qt::MetaModifier,
      Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
  };
  for (Qt::KeyboardModifiers modifiers : kSets) {
    SCOPED_TRACE(static_cast<int>(modifiers));
    F().editNamedSection->setFocus();
    KeySpy spy(F().editNamedSection);
    Press(Qt::Key_A, modifiers);
    Press(Qt::Key_T, modifiers);
    EXPECT_EQ(Method(), 0);
    EXPECT_EQ(spy.presses, 2);
    EXPECT_EQ(QApplication::focusWidget(), F().editNamedSection);
  }
}

TEST_F(ShortcutsTest, AxisKeysAndTheMenuShortCuts) {
  const auto axes = [&] { return std::vector<bool>{F().CubeAxes(), F().SceneAxes()}; };
  // Object axes shown, scene axes hidden: Ctrl+Shift+O hides both, again shows both.
  F().mnuShowSceneAxes->trigger();
  ASSERT_EQ(axes(), (std::vector<bool>{true, false}));
  Press(Qt::Key_O, kCtrlShift);
  EXPECT_EQ(axes(), (std::vector<bool>{false, false}));
  EXPECT_FALSE(F().mnuShowSceneAxes->isChecked());
  EXPECT_FALSE(F().GLSceneViewer1->CubeAxesVisible());
  Press(Qt::Key_O, kCtrlShift);
  EXPECT_EQ(axes(), (std::vector<bool>{true, true}));
  EXPECT_TRUE(F().mnuShowCubeAxes->isChecked());
  EXPECT_TRUE(F().GLSceneViewer1->SceneAxesVisible());

  // The menu's own short-cuts come first: Ctrl+O switches only the object axes.
  Press(Qt::Key_O, kCtrl);
  EXPECT_EQ(axes(), (std::vector<bool>{false, true}));
  Press(Qt::Key_S, kCtrl);
  EXPECT_EQ(axes(), (std::vector<bool>{false, false}));
  Press(Qt::Key_P, kCtrl);
  EXPECT_FALSE(F().Perspective());
  EXPECT_FALSE(F().GLSceneViewer1->Perspective());
}

TEST_F(ShortcutsTest, CommaAndFullStopCopyBothWays) {
  SetSync(true);
  ASSERT_FALSE(F().btnFromCalculator->isVisible());
  SetBoxes("0", "1", "0", "90");
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } kTo[] = {{Qt::Key_Period, kCtrl}, {Qt::Key_Greater, kCtrlShift}},
    kFrom[] = {{Qt::Key_Comma, kCtrl}, {Qt::Key_Less, kCtrlShift}};
  for (const auto& to : kTo) {
    SCOPED_TRACE(to.key);
    SetBars(0, 0, 0);
    Press(to.key, to.modifiers);
    EXPECT_EQ(Bars(), (std::vector<int>{0, 900, 0}));
  }
  Frame();  // the calculator now holds yaw 90, and the boxes its canonical form
  for (const auto& from : kFrom) {
    SCOPED_TRACE(from.key);
    SetBoxes("x", "x", "x", "x");
    // No frame runs after the typing: only the key copies (even with "<" hidden).
    Press(from.key, from.modifiers);
    EXPECT_EQ(Boxes(), Texts({"0.0", "1.0", "0.0", "90.0"}));
  }
  // A bad box reports through the same message as ">".
  SetBoxes("0", "", "0", "90");
  Press(Qt::Key_Period, kCtrl);
  ASSERT_EQ(services_->messages.size(), 1u);
  EXPECT_EQ(services_->messages[0], "'' is not a valid floating point value");
}

TEST_F(ShortcutsTest, CreditLabelsOpenTheirHints) {
  const struct {
    QLabel* label;
    const char* address;
  } kCases[] = {{F().lbCopyright, kMakerAddress}, {F().Label13, kSceneLibraryAddress}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.address);
    services_->urls.clear();
    EXPECT_EQ(c.label->toolTip(), QString::fromLatin1(c.address));
    EXPECT_EQ(c.label->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseDClick(c.label, Qt::LeftButton);
    ASSERT_EQ(services_->urls.size(), 1u);
    EXPECT_EQ(services_->urls[0], QString::fromLatin1(c.address));
  }
}

}  // namespace
}  // namespace vantexer::testing_panel
