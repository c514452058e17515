/*
 * Drives a real main window to check how values pass between the calculator's three bars and the
 * four axis and angle boxes, and how the method buttons take part. Bars count tenths of a degree,
 * so 900 is 90 degrees, while boxes hold text in degrees. With synchronisation off, the boxes
 * change only when the test fills them or clicks "<"; with it on, a changed calculator reaches
 * them in the next frame. A test therefore calls Frame() between moving a bar and reading the
 * boxes or the method.
 */
#include <QTest>
#include <QToolButton>

#include "form_panel_fixture.h"

namespace vantexer::testing_panel {
namespace {

using MethodExchangeTest = FormPanelTest;

// The last rows show what the parser accepts and how angles wrap: blanks and a tab around a number
// are ignored, 450 - 360 gives 90, and "-2.7e2" is -270, which + 360 is 90 again, so each ends at
// 900.
TEST_F(MethodExchangeTest, ToCalculatorSendsTheBoxesToTheBars) {
  SetSync(false);
  const struct {
    const char *x, *y, *z, *a;
    std::vector<int> bars;
  } kCases[] = {
      // The decomposition gives 89.98 degrees, which rounds to 900.
      {"0", "1", "0", "90", {0, 900, 0}},
      // -89.98 + 360, times 10, rounded.
      {"0", "1", "0", "-90", {0, 2700, 0}},
      // The axis's length does not matter.
      {"0", "2", "0", "90", {0, 900, 0}},
      // A zero axis is no rotation.
      {"0", "0", "0", "45", {0, 0, 0}},
      {" 1 ", "\t0", "0 ", " 90 ", {900, 0, 0}},
      {"1", "0", "0", "450", {900, 0, 0}},
      {"+1E0", ".0", "0.", "-2.7e2", {900, 0, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "|" << c.y << "|" << c.z << "|" << c.a);
    // No expected result equals these values, so a click that did nothing would fail even in the
    // row for the zero axis, where all bars must go to 0.
    SetBars(123, 456, 789);
    SetBoxes(c.x, c.y, c.z, c.a);
    F().btnToCalculator->click();
    EXPECT_EQ(Bars(), c.bars);
    EXPECT_TRUE(services_->messages.empty());
    // The boxes keep what the user typed.
    EXPECT_EQ(F().editAaA->text(), QString::fromUtf8(c.a));
  }
}

// The boxes are read in the order X, Y, Z, angle. The second row has two bad ones and only the
// empty X is reported. The message quotes the text with its outer blanks cut: "   " becomes '' and
// " x y " becomes 'x y'.
TEST_F(MethodExchangeTest, ToCalculatorStopsAtTheFirstBoxThatIsNoNumber) {
  SetSync(false);
  const struct {
    const char *x, *y, *z, *a;
    const char* message;
  } kCases[] = {
      {"0", "abc", "0", "90", "'abc' is not a valid floating point value"},
      {"", "abc", "0", "90", "'' is not a valid floating point value"},
      {"   ", "1", "0", "90", "'' is not a valid floating point value"},
      {"0", "1", "0", "1,5", "'1,5' is not a valid floating point value"},
      {"0", "1", " x y ", "9", "'x y' is not a valid floating point value"},
      {"0", "1", "0", "90°", "'90°' is not a valid floating point value"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    // One recorder serves all rows, so without this the second row would find two messages.
    services_->messages.clear();
    SetBars(10, 20, 30);
    SetBoxes(c.x, c.y, c.z, c.a);
    F().btnToCalculatorClick();
    ASSERT_EQ(services_->messages.size(), 1u);
    EXPECT_EQ(services_->messages[0], QString::fromUtf8(c.message));
    // In the row with "1,5" only the angle is bad, after three good boxes, and still no bar has
    // moved: the whole set must parse before any of it is applied.
    EXPECT_EQ(Bars(), (std::vector<int>{10, 20, 30}));
  }
}

TEST_F(MethodExchangeTest, FixedMethodTurnsTheCalculatorWithoutTouchingTheBoxes) {
  SetSync(false);
  // Values that no rotation here would produce, so a copy into the boxes cannot go unnoticed.
  SetBoxes("7", "8", "9", "10");
  F().rbMethod2->click();  // "Top"
  ASSERT_EQ(Method(), 2);
  EXPECT_EQ(Bars(), (std::vector<int>{900, 0, 0}));
  // With synchronisation on, this frame would overwrite the boxes; off, it must leave them.
  Frame();
  EXPECT_EQ(Boxes(), Texts({"7", "8", "9", "10"}));
  F().btnFromCalculator->click();
  EXPECT_EQ(Boxes(), Texts({"1.0", "0.0", "0.0", "90.0"}));
  EXPECT_EQ(Method(), 2) << "'<' leaves the method alone";

  // Clicking the checked "Top" again fires nothing, so the calculator stays where it was moved.
  F().tbZ->setValue(5);
  F().rbMethod2->click();
  EXPECT_EQ(Bars(), (std::vector<int>{900, 0, 5}));
  // Another method and back, or the shortcut that selects "Top", turns it back.
  F().rbMethod0->click();
  EXPECT_EQ(Bars(), (std::vector<int>{0, 0, 0}));
  F().tbZ->setValue(5);
  F().rbMethod2->click();
  EXPECT_EQ(Bars(), (std::vector<int>{900, 0, 0}));
  F().tbZ->setValue(5);
  // Unlike a click on the checked button, the shortcut runs the method's handler even though "Top"
  // is already selected, so Z returns from 5 to 0.
  QTest::keyClick(F().editMinU, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(Bars(), (std::vector<int>{900, 0, 0}));
  // "Axis && Angle" moves nothing.
  F().rbMethod6->click();
  EXPECT_EQ(Method(), 6);
  EXPECT_EQ(Bars(), (std::vector<int>{900, 0, 0}));
}

// The boxes come from the rotation, not from the method's number. Method 5 turns yaw to 2700 and
// reads as 270 about +Y rather than 90 about -Y, and no rotation at all reads as axis Y with angle
// 0.
TEST_F(MethodExchangeTest, SynchronisedFixedMethodsWriteTheirCanonicalBoxes) {
  SetSync(true);
  const struct {
    // A pointer to member keeps the table free of any one window; F() supplies the window at the
    // click.
    QRadioButton* TFormVantex::*button;
    int method;
    std::vector<int> bars;  // under "PYR"
    std::vector<QString> boxes;
  } kCases[] = {
      {&TFormVantex::rbMethod5, 5, {0, 2700, 0}, Texts({"0.0", "1.0", "0.0", "270.0"})},
      // Pitch and roll of 180 make the half turn about Y; its axis comes out as -Y.
      {&TFormVantex::rbMethod1, 1, {1800, 0, 1800}, Texts({"0.0", "-1.0", "0.0", "180.0"})},
      {&TFormVantex::rbMethod4, 4, {0, 900, 0}, Texts({"0.0", "1.0", "0.0", "90.0"})},
      {&TFormVantex::rbMethod2, 2, {900, 0, 0}, Texts({"1.0", "0.0", "0.0", "90.0"})},
      {&TFormVantex::rbMethod3, 3, {2700, 0, 0}, Texts({"1.0", "0.0", "0.0", "270.0"})},
      {&TFormVantex::rbMethod0, 0, {0, 0, 0}, Texts({"0.0", "1.0", "0.0", "0.0"})},
  };
  // Method 0 is the one selected at the start, so it comes last: clicked first, it would already
  // be checked and its click would fire nothing.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.method);
    (F().*c.button)->click();
    EXPECT_EQ(Bars(), c.bars);
    Frame();
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(Labels()[3], "A = " + c.boxes[3]) << "the boxes read like the labels";
    EXPECT_EQ(Method(), c.method) << "the method keeps its place";
  }
}

// A fixed method holds only while the bars show exactly its angles. A single step of 0.1 degree on
// Z is enough to hand over to method 6.
TEST_F(MethodExchangeTest, SynchronisationGivesWayWhenTheBarsLeaveTheMethod) {
  SetSync(true);
  F().rbMethod2->click();  // "Top"
  Frame();
  ASSERT_EQ(Method(), 2);

  F().tbZ->setValue(F().tbZ->value() + 1);  // one step
  Frame();
  EXPECT_EQ(Method(), 6);
  EXPECT_TRUE(F().rbMethod6->font().bold()) << "the refresh shows the new method";
  EXPECT_EQ(Bars(), (std::vector<int>{900, 0, 1})) << "the bars do not move";
  const std::vector<QString> after_step = Boxes();
  // The extra 0.1 degree about Z changes the total angle by far less than a tenth, so the text
  // still rounds to 90.0.
  EXPECT_EQ(after_step[3], "90.0");

  // From then on the boxes follow the bars.
  F().tbY->setValue(450);
  Frame();
  EXPECT_NE(Boxes(), after_step);
  // Skips the four characters before the number, as in "A = ", so box and label can be compared.
  EXPECT_EQ(Boxes()[0], Labels()[0].mid(4));
  EXPECT_EQ(Boxes()[3], Labels()[3].mid(4));
  EXPECT_EQ(Method(), 6);
}

// With all bars at 0, each rotation order gives the same rotation, so a change of order is no
// reason to leave method 0.
TEST_F(MethodExchangeTest, SynchronisedFrontSurvivesAnOrderChangeAtZero) {
  SetSync(true);
  SetLocked(false);
  F().rbMethod0->click();
  Frame();
  for (QRadioButton* order : {F().ro3, F().ro5, F().ro1}) {
    order->click();
    Frame();
    EXPECT_EQ(Boxes()[3], "0.0");
    EXPECT_EQ(Method(), 0);
  }
}

TEST_F(MethodExchangeTest, SynchronisationSwitchHidesFromCalculatorAndWaitsForAFrame) {
  // A child widget counts as visible only when its window is shown, and the test reads isVisible()
  // on the "<" button.
  F().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&F()));
  // Stopped again once the window is up, so that no frame but the test's own can copy into the
  // boxes.
  F().GLCadencer1->stop();
  SetSync(false);
  EXPECT_FALSE(F().mnuMethodSyncCalc->isChecked());
  EXPECT_TRUE(F().btnFromCalculator->isVisible());
  Frame();
  // Letters are no possible output of the calculator, so any copy would show.
  SetBoxes("a", "b", "c", "d");

  F().mnuMethodSyncCalc->trigger();
  EXPECT_TRUE(F().MethodSyncCalc());
  EXPECT_TRUE(F().mnuMethodSyncCalc->isChecked());
  EXPECT_FALSE(F().btnFromCalculator->isVisible());
  EXPECT_EQ(Boxes(), Texts({"a", "b", "c", "d"})) << "nothing copied at the switch";
  Frame();
  EXPECT_EQ(Boxes(), Texts({"a", "b", "c", "d"})) << "a frame without a change does nothing";
  // One step on X is the change the frame was waiting for: 0.1 degree about X, hence "1.0" in the
  // X box and "0.1" as the angle.
  F().tbX->setValue(1);
  Frame();
  EXPECT_EQ(Boxes(), Texts({"1.0", "0.0", "0.0", "0.1"}));

  F().mnuMethodSyncCalc->trigger();
  EXPECT_FALSE(F().mnuMethodSyncCalc->isChecked());
  EXPECT_TRUE(F().btnFromCalculator->isVisible());
}

// The settings file holds angles in degrees, so TbY=45 becomes 450 on the bar. In the last row
// "Top" stays selected although the bars show yaw 45, because without synchronisation nothing
// compares the two; the boxes missing from the file show 1, 0 and 0.
TEST_F(MethodExchangeTest, StartUpWithAStoredFixedMethod) {
  const struct {
    const char* settings;
    int method;
    std::vector<int> bars;
    std::vector<QString> boxes;
  } kCases[] = {
      // The stored angles replace the method's; they no longer show "Top", which gives way.
      {"Method=2\r\nMethodSyncCalc=1\r\nTbX=0\r\nTbY=45\r\nAaX=7\r\n",
       6,
       {0, 450, 0},
       Texts({"0.0", "1.0", "0.0", "45.0"})},
      // Stored angles that show "Top" keep it.
      {"Method=2\r\nMethodSyncCalc=1\r\nTbX=90\r\nAaX=7\r\n",
       2,
       {900, 0, 0},
       Texts({"1.0", "0.0", "0.0", "90.0"})},
      // Without synchronisation the stored boxes stay.
      {"Method=2\r\nMethodSyncCalc=0\r\nTbX=0\r\nTbY=45\r\nAaX=7\r\n",
       2,
       {0, 450, 0},
       Texts({"7", "1", "0", "0"})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.settings);
    Start(c.settings);
    // Read before the frame: the bars are already in place when the window is built, whereas the
    // method and the boxes settle only in the frame below.
    EXPECT_EQ(Bars(), c.bars);
    Frame();
    EXPECT_EQ(Method(), c.method);
    EXPECT_EQ(Boxes(), c.boxes);
  }
}

}  // namespace
}  // namespace vantexer::testing_panel
