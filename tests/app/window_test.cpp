/*
 * Checks the main window from outside: what it shows at start, how its controls and menus react,
 * and what it leaves in the settings file. A test writes the settings text first where it needs
 * one, because the window reads it while it is being built by MakeForm. It then clicks, types or
 * calls handlers, and compares widget state, the handler counts and the texts kept by the
 * recording services. Saving happens on close, so tests of the saved text read the file only after
 * CloseForm, which also destroys the window. The program icon and the radio button group are
 * tested on their own, without a window.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include "app/UnitVantex.h"
#include "app/program_icon.h"
#include "app/radio_array.h"
#include "preview/preview_widget.h"
#include "settings/vantex_settings.h"
#include "window_fixture.h"

namespace vantexer {
namespace {

using testing_support::ClickMark;
using testing_support::WindowTest;

bool IsBold(const QWidget* widget) { return widget->font().bold(); }

std::string Str(const QString& text) { return text.toStdString(); }

// The width of a button's caption as drawn ("&&" shows one "&").
int CaptionWidth(const QAbstractButton* button) {
  // The flag makes the measurement treat "&" as the access key mark, as drawing does: "Axis &&
  // Angle" is measured as "Axis & Angle", without the width of a second "&".
  return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
}

// The width that the button's style leaves for its caption.
int CaptionRoom(QAbstractButton* button) {
  // The style works from this option, so it must carry the button's own rectangle, state and font
  // metrics; an option left at its defaults would give a rectangle unrelated to the real control.
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  // Check boxes and radio buttons lose part of their width to the mark, and how much depends on
  // the style, so the style is asked for the rectangle that is left.
  if (qobject_cast<QCheckBox*>(button) != nullptr) {
    return button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
  }
  if (qobject_cast<QRadioButton*>(button) != nullptr) {
    return button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
  }
  // Two pixels at either side: the 73 pixel wide "proceed!" button leaves 69 for its caption.
  return button->width() - 4;  // a flat button's frame
}

// No settings file is written before the window is made, so everything checked here comes from
// built-in defaults.
TEST_F(WindowTest, StartsWithEveryDefaultWithoutASettingsFile) {
  TFormVantex& form = MakeForm();
  EXPECT_EQ(Str(form.windowTitle()), "Vantexer 1.4");
  EXPECT_EQ(form.MethodRadios().CheckedIndex(), 0);
  EXPECT_EQ(form.OrderRadios().CheckedIndex(), 0);
  // isEnabledTo leaves out the state of the group itself and what lies above it, so this shows the
  // lock on the panel and not a group that happens to be disabled.
  EXPECT_FALSE(form.pnRotationOrder->isEnabledTo(form.gbCalculator));
  EXPECT_EQ(Str(form.lbRotationOrder->text()), "Rotation Order (locked)");
  EXPECT_TRUE(form.mnuLockRotationOrder->isChecked());
  EXPECT_TRUE(form.MethodSyncCalc());
  EXPECT_TRUE(form.mnuMethodSyncCalc->isChecked());
  EXPECT_TRUE(form.btnFromCalculator->isHidden());
  EXPECT_TRUE(form.CubeAxes() && form.SceneAxes() && form.Perspective());
  EXPECT_TRUE(form.mnuShowCubeAxes->isChecked() && form.mnuShowSceneAxes->isChecked() &&
              form.mnuShowPerspective->isChecked());
  EXPECT_EQ(form.tbX->value() + form.tbY->value() + form.tbZ->value(), 0);
  // Four one-character boxes are joined into one string: min U 0, max U 1, min V 0, max V 1.
  EXPECT_EQ(Str(form.editMinU->text() + form.editMaxU->text() + form.editMinV->text() +
                form.editMaxV->text()),
            "0101");
  // Joined the same way: the axis is 0, 1, 0 and the angle 0.
  EXPECT_EQ(Str(form.editAaX->text() + form.editAaY->text() + form.editAaZ->text() +
                form.editAaA->text()),
            "0100");
  for (const QCheckBox* box : {form.cbDeleteUV, form.cbNamedSection, form.cbAcceptPoint,
                               form.cbInvU, form.cbSwapUV, form.cbInvV}) {
    SCOPED_TRACE(Str(box->objectName()));
    EXPECT_FALSE(box->isChecked());
  }
  EXPECT_EQ(Str(form.editNamedSection->text()), "");
  // isHidden is true only for a control that was itself hidden. The window has not been shown yet,
  // so isVisible would be false for every control and would prove nothing.
  EXPECT_TRUE(form.spbProceed->isHidden());
  EXPECT_EQ(Str(form.gbRWXFile->title()), "");
  EXPECT_TRUE(form.EulerChanged());
  // Checking the stored method fired its handler once; the highlight shows it.
  EXPECT_EQ(Calls("rbMethodClick"), 1);
  EXPECT_TRUE(IsBold(form.rbMethod0));
  EXPECT_FALSE(IsBold(form.rbMethod1));
  EXPECT_TRUE(IsBold(form.gbCoordinates));
  EXPECT_FALSE(IsBold(form.cbDeleteUV));
  EXPECT_TRUE(services_->errors.empty());

  // The answer queue is empty, so the recorder returns an empty name, which stands for a cancelled
  // dialog. The start folder is recorded all the same: with no WorkDir stored it is the fixture's
  // folder, with a slash at its end.
  form.LoadRWX1Click();  // cancelled
  ASSERT_EQ(services_->dialog_folders.size(), 1u);
  EXPECT_EQ(services_->dialog_folders[0], Folder().string() + "/");
}

TEST_F(WindowTest, WindowHasAFixedClientAreaAndNoMaximiseButton) {
  TFormVantex& form = MakeForm();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The client area is measured without the menu bar, so its size does not depend on how high the
  // style draws the menu.
  EXPECT_EQ(form.ClientArea->size(), QSize(577, 439));
  // Equal minimum and maximum sizes are what stop the user from resizing a Qt window.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  // Only a sample of controls is listed, from different parents; a wrong offset in one group would
  // move its sample.
  const struct {
    const QWidget* control;
    QRect place;  // within the parent
  } places[] = {
      {form.gbRWXFile, {8, 0, 561, 409}},
      {form.spbProceed, {480, 0, 73, 25}},
      {form.rbMethod6, {8, 96, 97, 17}},
      {form.editAaA, {24, 172, 41, 17}},
      {form.btnToCalculator, {114, 160, 23, 22}},
      {form.cbInvV, {192, 88, 65, 17}},
      {form.gbCalculator, {328, 24, 225, 377}},
      {form.GLSceneViewer1, {13, 21, 196, 172}},
      {form.tbZ, {32, 296, 153, 17}},
      {form.ro3, {80, 32, 49, 17}},
      {form.Label13, {401, 416, 168, 14}},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(Str(p.control->objectName()));
    EXPECT_EQ(p.control->geometry(), p.place);
  }
}

// The text a control shows: a button's or label's caption, a group box's title, an edit's text.
std::string ShownText(const QWidget* control) {
  // One cast covers check boxes, radio buttons and tool buttons, since all derive from
  // QAbstractButton. QGroupBox does not, so it has its own branch below.
  if (const auto* button = qobject_cast<const QAbstractButton*>(control))
    return Str(button->text());
  if (const auto* label = qobject_cast<const QLabel*>(control)) return Str(label->text());
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) return Str(group->title());
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return Str(edit->text());
  // No expected caption is "?", so a control of an unhandled type fails the comparison instead of
  // passing unnoticed.
  return "?";
}

TEST_F(WindowTest, CaptionsHintsAndMenusAreTheWindowsOwn) {
  TFormVantex& form = MakeForm();
  const struct {
    const QWidget* control;
    const char* text;  // "&" marks the access key, "&&" shows one "&"
    const char* hint;
  } kControls[] = {
      {form.spbProceed, "proceed!", ""},
      {form.gbMethod, "UV Mapping Method", ""},
      {form.cbDeleteUV, "DELETE UV MAPPING", ""},
      {form.cbNamedSection, "Modify Named Section:", ""},
      {form.cbAcceptPoint, "Accept #point As Vertex", ""},
      {form.rbMethod0, "Front", ""},
      {form.rbMethod1, "bacK", ""},
      {form.rbMethod2, "Top", ""},
      {form.rbMethod3, "Bottom", ""},
      {form.rbMethod4, "Left", ""},
      {form.rbMethod5, "Right", ""},
      {form.rbMethod6, "Axis && Angle", ""},
      {form.Label12, "degrees", ""},
      {form.btnFromCalculator, "<", ", CTRL + <"},
      {form.btnToCalculator, ">", "to Calculator, CTRL + >"},
      {form.gbCoordinates, "UV Coordinates", ""},
      {form.Label1, "min U", ""},
      {form.Label2, "max U", ""},
      {form.Label3, "min V", ""},
      {form.Label4, "max V", ""},
      {form.cbInvU, "invert U", ""},
      {form.cbSwapUV, "swap UV", ""},
      {form.cbInvV, "invert V", ""},
      {form.gbCalculator, "Axis && Angle Calculator", ""},
      {form.Label10, "Pitch", ""},
      {form.Label11, "Yaw", ""},
      {form.Label9, "Roll", ""},
      {form.ro0, "PYR", "Pitch Yaw Roll = X Y Z"},
      {form.ro1, "PRY", "Pitch Roll Yaw = X Z Y"},
      {form.ro2, "YPR", "Yaw Pitch Roll = Y X Z"},
      {form.ro3, "YRP", "Yaw Roll Pitch = Y Z X"},
      {form.ro4, "RPY", "Roll Pitch Yaw = Z X Y"},
      {form.ro5, "RYP", "Roll Yaw Pitch = Z Y X"},
  };
  for (const auto& c : kControls) {
    SCOPED_TRACE(Str(c.control->objectName()));
    // The raw text is compared, access key marks included, so a lost or moved "&" fails here
    // although the caption might look the same.
    EXPECT_EQ(ShownText(c.control), c.text);
    EXPECT_EQ(Str(c.control->toolTip()), c.hint);
  }

  // Each menu's items in order: caption and short-cut, "-" for a separator.
  const auto items = [](const QMenu* menu) {
    std::string listed;
    for (const QAction* action : menu->actions()) {
      // The blank after the caption is added even when the item has no short-cut, which is why the
      // expected text holds entries such as "E&xit |".
      listed += action->isSeparator()
                    ? std::string("-")
                    : Str(action->text()) + " " + Str(action->shortcut().toString());
      listed += "|";
    }
    return listed;
  };
  EXPECT_EQ(Str(form.File1->title()), "File");
  // The design's items, and "Restore Backup" added beside "Clear Filename".
  EXPECT_EQ(items(form.File1), "Select R&WX Ctrl+W|-|Clear Filename |Restore Backup |-|E&xit |");
  EXPECT_EQ(Str(form.mnuCalculator->title()), "&Calculator");
  EXPECT_EQ(items(form.mnuCalculator),
            "Show &Object Axes Ctrl+O|Show &Scene Axes Ctrl+S|Show &Perspective Ctrl+P|-|"
            "Lock Rotation Order |Synchronise with Calculator |");
  // The model preview's menu comes after the calculator's.
  const QList<QAction*> menus = form.menuBar()->actions();
  // An ASSERT, because the next line indexes the list and a shorter menu bar would be read out of
  // range.
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[2]->menu(), form.mnuView);
  EXPECT_EQ(Str(form.mnuView->title()), "&View");
  EXPECT_EQ(items(form.mnuView), "Model Preview Ctrl+M|");
}

// Every caption fits its control's width, in bold where it can turn bold.
TEST_F(WindowTest, NoCaptionIsClipped) {
  TFormVantex& form = MakeForm();
  // The mapping choices turn bold when they are chosen.
  const QWidget* may_turn_bold[] = {
      form.cbDeleteUV, form.cbNamedSection, form.cbAcceptPoint, form.rbMethod0, form.rbMethod1,
      form.rbMethod2,  form.rbMethod3,      form.rbMethod4,     form.rbMethod5, form.rbMethod6};
  // findChildren searches all levels, so a button added later to any group is covered without a
  // change here.
  for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
    SCOPED_TRACE(Str(button->objectName()));
    // The old weight is kept because one method is already bold at start; putting everything back
    // to plain would change the window for the picture taken below.
    const bool bold_before = IsBold(button);
    if (std::find(std::begin(may_turn_bold), std::end(may_turn_bold), button) !=
        std::end(may_turn_bold)) {
      // Bold letters are normally wider, so the control is measured in the widest state it can
      // reach.
      SetBold(button, true);
    }
    EXPECT_LE(CaptionWidth(button), CaptionRoom(button));
    SetBold(button, bold_before);
  }
  for (const QGroupBox* group : form.findChildren<QGroupBox*>()) {
    SCOPED_TRACE(Str(group->objectName()));
    // A group box counts its title in its minimum size hint, so a title too long for the group
    // makes the hint exceed the width.
    EXPECT_LE(group->minimumSizeHint().width(), group->width());
  }
  for (const QLabel* label : {form.lbCopyright, form.Label13}) {
    SCOPED_TRACE(Str(label->objectName()));
    EXPECT_LE(label->sizeHint().width(), label->width());
  }

  // VANTEXER_SCREENSHOT=path saves a picture of the window (docs/window.png).
  if (const char* path = std::getenv("VANTEXER_SCREENSHOT")) {
    // An empty file is enough here: selecting a model only needs a name, and the picture shows the
    // window before any run.
    const std::string house = (Folder() / "house.rwx").string();
    testing_support::WriteTextFile(house, "");
    services_->answers.push_back(QString::fromStdString(house));
    form.LoadRWX1Click();  // shows "proceed!" and the file name
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Gives the event loop time to finish layout and painting before the window is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(form.grab().save(QString::fromLocal8Bit(path)));
  }
}

TEST_F(WindowTest, LoadsOddValuesAndFiresTheHandlersOfWhatChanges) {
  // Section and key names are written in a different case on purpose, and each odd value takes its
  // own path: too large, not an integer, too many decimals, a comma as decimal sign, or text where
  // a number belongs.
  WriteSettings(
      "[settings]\n"
      "method=9\n"
      "RotOrder=7\n"
      "LockRotOrder=0\n"
      "MethodSyncCalc=yes\n"
      "TbX=12.35\nTbY=500\nTbZ=12,5\n"
      "DelUV=2\nInvU=1\n"
      "MinU=abc\n"
      "Perspective=0\n"
      "UseNamedSection=1\nNamedSection=  roof\n"
      "WorkDir=/data/models/\n");
  TFormVantex& form = MakeForm();
  // Numbers beyond the last button end on the last one: 9 becomes method 6 of 0 to 6, and 7
  // becomes order 5 of 0 to 5.
  EXPECT_EQ(form.MethodRadios().CheckedIndex(), 6);
  EXPECT_EQ(form.OrderRadios().CheckedIndex(), 5);
  EXPECT_TRUE(form.pnRotationOrder->isEnabledTo(form.gbCalculator));
  EXPECT_EQ(Str(form.lbRotationOrder->text()), "Rotation Order");
  EXPECT_FALSE(form.mnuLockRotationOrder->isChecked());
  EXPECT_TRUE(form.MethodSyncCalc());  // "yes" is no integer: the default
  // The sliders count in tenths. 12.35 gives 123.5 and rounds to 124, 500 is held at the upper end
  // 3600 (360.0), and "12,5" cannot be read because of its comma, so the default 0 stays.
  EXPECT_EQ(form.tbX->value(), 124);
  EXPECT_EQ(form.tbY->value(), 3600);
  EXPECT_EQ(form.tbZ->value(), 0);
  // The stored value is 2: a number other than 0 or 1 still checks the box.
  EXPECT_TRUE(form.cbDeleteUV->isChecked());
  EXPECT_TRUE(form.cbInvU->isChecked());
  // Edit boxes take the stored text as it is, even when it is no number; such text is only
  // rejected when "proceed!" reads it.
  EXPECT_EQ(Str(form.editMinU->text()), "abc");
  EXPECT_FALSE(form.Perspective());
  EXPECT_FALSE(form.mnuShowPerspective->isChecked());
  EXPECT_EQ(Str(form.editNamedSection->text()), "roof");  // blanks around a value go
  EXPECT_EQ(Str(form.WorkDir), "/data/models/");

  // The counts come from the trace hook that the fixture passes in. One call each shows that
  // loading a value fires its handler once, not once per control in the group.
  EXPECT_EQ(Calls("rbMethodClick"), 1);
  EXPECT_EQ(Calls("roClick"), 1);
  EXPECT_EQ(Calls("cbDeleteUVClick"), 1);
  EXPECT_EQ(Calls("cbNamedSectionClick"), 1);
  EXPECT_EQ(Calls("cbAcceptPointClick"), 0);  // unchanged: no handler
  EXPECT_EQ(Calls("editNamedSectionChange"), 1);

  // Delete mode: no method in bold, the delete box in bold, the range group plain.
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(IsBold(form.MethodRadios().Items(i))) << i;
  EXPECT_TRUE(IsBold(form.cbDeleteUV));
  EXPECT_FALSE(IsBold(form.gbCoordinates));
  EXPECT_TRUE(IsBold(form.cbNamedSection));
  // Group captions turn bold and plain without their controls following.
  EXPECT_FALSE(IsBold(form.editMinU));
  EXPECT_FALSE(IsBold(form.cbInvU));
}

TEST_F(WindowTest, SavesEveryKeyInOrderAndKeepsWhatItDoesNotKnow) {
  WriteSettings(
      "; kept comment\n"
      "[Other]\n"
      "Method=3\n"
      "\n"
      "[Settings]\n"
      "Extra=keep me\n"
      "tbx=1.5\n"
      "MethodSyncCalc=0\n"
      "\n"
      "[Last]\n"
      "Key=value\n");
  // "tbx" is found despite its case, and 1.5 becomes 15 tenths. The Method=3 under [Other] must
  // not reach the window.
  TFormVantex& form = MakeForm();
  EXPECT_EQ(form.tbX->value(), 15);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ClickMark(form.rbMethod2);
  ClickMark(form.cbSwapUV);
  // The old text is selected first so that the typed text replaces it; otherwise the keys would be
  // added to the "0" already there.
  form.editMinU->setFocus();
  form.editMinU->selectAll();
  QTest::keyClicks(form.editMinU, " 0.25 ");
  form.editNamedSection->setText("\troof ");
  // The three values cover the ways a slider is written in tenths: 1 gives 0.1, 1234 gives 123.4,
  // and 3600 gives 360 without a decimal.
  form.tbX->setValue(1);
  form.tbY->setValue(1234);
  form.tbZ->setValue(3600);
  CloseForm();
  EXPECT_TRUE(services_->errors.empty());
  const std::string folder = Folder().string() + "/";
  // A key already present is changed where it stands and keeps its spelling, as "tbx" does.
  // Missing keys are added in a fixed order at the end of the section, before the blank line that
  // precedes [Last]. Comments, unknown keys and other sections stay untouched. The blanks typed
  // around 0.25 and roof are gone.
  EXPECT_EQ(ReadSettings(),
            "; kept comment\n"
            "[Other]\n"
            "Method=3\n"
            "\n"
            "[Settings]\n"
            "Extra=keep me\n"
            "tbx=0.1\n"
            "MethodSyncCalc=0\n"
            "WorkDir=" +
                folder +
                "\n"
                "Method=2\nRotOrder=0\nLockRotOrder=1\n"
                "DelUV=0\nSwapUV=1\nInvU=0\nInvV=0\nUsePoint=0\n"
                "MinU=0.25\nMaxU=1\nMinV=0\nMaxV=1\nAaX=0\nAaY=1\nAaZ=0\nAaA=0\n"
                "TbY=123.4\nTbZ=360\n"
                "CubeAxes=1\nSceneAxes=1\nPerspective=1\nUseNamedSection=0\nNamedSection=roof\n"
                "\n"
                "[Last]\n"
                "Key=value\n");
}

// The rotation order's lock is the window's state, not read back from its panel: it goes to the
// file as set, comes back from it, and the panel, the menu's mark and the caption follow it.
TEST_F(WindowTest, RotationOrderLockIsStateKeptThroughSaveAndLoad) {
  TFormVantex& form = MakeForm();
  ASSERT_TRUE(form.LockRotOrder());
  form.mnuLockRotationOrder->trigger();
  EXPECT_FALSE(form.LockRotOrder());
  // A disabled calculator group leaves the lock as it stands.
  form.gbCalculator->setEnabled(false);
  // With its group disabled, the panel would report itself disabled too and look locked. The
  // unlocked state must still come back, since it is what gets saved.
  EXPECT_FALSE(form.ReadFormState().LockRotOrder);
  CloseForm();
  // The line breaks on both sides make this match a whole line, so neither a longer key nor a
  // longer value can satisfy it.
  EXPECT_NE(ReadSettings().find("\nLockRotOrder=0\n"), std::string::npos) << ReadSettings();

  // CloseForm destroyed the first window, so `form` must not be used from here on; the new window
  // knows the lock only from the file.
  TFormVantex& again = MakeForm();
  EXPECT_FALSE(again.LockRotOrder());
  EXPECT_TRUE(again.pnRotationOrder->isEnabledTo(again.gbCalculator));
  EXPECT_FALSE(again.mnuLockRotationOrder->isChecked());
  EXPECT_EQ(Str(again.lbRotationOrder->text()), "Rotation Order");
  again.mnuLockRotationOrder->trigger();
  EXPECT_FALSE(again.pnRotationOrder->isEnabledTo(again.gbCalculator));
  CloseForm();
  EXPECT_NE(ReadSettings().find("\nLockRotOrder=1\n"), std::string::npos) << ReadSettings();
  EXPECT_TRUE(MakeForm().LockRotOrder());
}

// The controls are filled from the window's state in one place and read into it in one: a
// state shown and read back is the same value, field for field.
TEST_F(WindowTest, StateShownInTheControlsReadsBackTheSame) {
  TFormVantex& form = MakeForm();
  // Every value set below differs from what a fresh window shows, so a field missed while filling
  // or reading the controls breaks the comparison.
  VantexSettings state;
  state.WorkDir = "/data/models/";
  state.Mapping.method = 6;
  // The edit boxes must return their text exactly, with blanks and unreadable numbers; trimming
  // here would make the state read back differ from the one shown.
  state.Mapping.axis_x = " 0.5";
  state.Mapping.axis_y = "-1 ";
  state.Mapping.axis_z = "abc";
  state.Mapping.angle = "33,3";
  state.Mapping.min_u = "-2";
  state.Mapping.max_u = "3";
  state.Mapping.min_v = "4";
  state.Mapping.max_v = "";
  state.Mapping.invert_u = state.Mapping.invert_v = state.Mapping.swap_uv = true;
  state.Mapping.delete_uv = state.Mapping.accept_point = state.Mapping.use_section = true;
  state.Mapping.section = " roof ";
  state.RotOrder = 4;
  state.LockRotOrder = false;
  state.MethodSyncCalc = false;
  state.TbX = 1;
  state.TbY = 1234;
  state.TbZ = 3600;
  state.CubeAxes = state.SceneAxes = state.Perspective = false;
  form.ShowFormState(state);
  EXPECT_EQ(form.ReadFormState(), state);
  EXPECT_EQ(Str(form.editAaA->text()), "33,3");
  EXPECT_TRUE(form.pnRotationOrder->isEnabledTo(form.gbCalculator));

  // Going back to the defaults catches a control that is only ever switched on, or a box that
  // keeps its old text when the new value is plain.
  form.ShowFormState(VantexSettings{});
  EXPECT_EQ(form.ReadFormState(), VantexSettings{});
}

// Each write of the settings file replaces it (or, in a folder that takes no new files, writes
// it over): either way the folder's watch sees one event naming it.
TEST_F(WindowTest, ClosingWritesTheSettingsFileOnce) {
  WriteSettings("[Settings]\nMethod=3\n[Other]\nKey=value\n");
  TFormVantex& form = MakeForm();
  // Non-blocking, so that the read loop ends once the queued events are used up instead of waiting
  // for another one.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch starts after the settings text and the window are made, so only writes from here on
  // are counted. A file renamed into place gives the moved-to event, and one written over gives
  // the close event.
  ASSERT_GE(inotify_add_watch(watch, Folder().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  form.rbMethod2->setChecked(true);
  CloseForm();
  int writes = 0;
  // The events are read through a struct pointer, so the byte buffer needs the alignment of that
  // struct.
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      // The name exists only when len is not zero. Comparing it leaves out other files in the
      // folder, such as a temporary one written before a rename.
      if (event->len > 0 && std::string(event->name) == "vantexer.ini") ++writes;
      // Records differ in length: each is the fixed header followed by len bytes of name, padding
      // included. Stepping by the header alone would land inside the name.
      p += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(services_->errors.empty());
  const std::string settings = ReadSettings();
  EXPECT_NE(settings.find("Method=2\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("NamedSection="), std::string::npos) << settings;
  EXPECT_NE(settings.find("[Other]\nKey=value\n"), std::string::npos) << settings;
}

TEST_F(WindowTest, FailedSaveIsReportedAndTheWindowStillCloses) {
  // A folder takes the place of the settings file. The single error expected at the end also shows
  // that reading it at start reports nothing.
  std::filesystem::create_directory(SettingsPath());  // nothing can be written there
  TFormVantex& form = MakeForm();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Exit only closes the window; the fixture still owns it, so `form` may be used afterwards.
  form.Exit1->trigger();
  EXPECT_FALSE(form.isVisible());
  ASSERT_EQ(services_->errors.size(), 1u);
  // With the system's reason: a folder and a full disk would read the same without it. (")"
  // lies below ".", so no full stop follows.)
  EXPECT_EQ(services_->errors[0],
            "Unable to write to " + SettingsPath().string() + " (Is a directory)");
}

TEST_F(WindowTest, FileMenuSelectsAndClearsTheModelScript) {
  // The model lies in a folder of its own, so that a changed WorkDir can be told from the start
  // folder.
  std::filesystem::create_directory(Folder() / "Models");
  const std::string house = (Folder() / "Models" / "house.rwx").string();
  testing_support::WriteTextFile(house, "modelbegin\n");
  TFormVantex& form = MakeForm();

  services_->answers.push_back(QString::fromStdString(house));
  form.LoadRWX1->trigger();
  EXPECT_EQ(Str(form.gbRWXFile->title()), "house.rwx");
  EXPECT_FALSE(form.spbProceed->isHidden());
  EXPECT_EQ(Str(form.SelectedFileName), house);
  EXPECT_EQ(Str(form.WorkDir), (Folder() / "Models").string() + "/");

  // The only queued answer was used up by the first dialog, so this one and the later ones count
  // as cancelled.
  form.LoadRWX1->trigger();  // cancelled: the selection stays
  EXPECT_EQ(Str(form.SelectedFileName), house);
  EXPECT_FALSE(form.spbProceed->isHidden());

  form.ClearFilename1->trigger();
  EXPECT_EQ(Str(form.SelectedFileName), "");
  EXPECT_EQ(Str(form.gbRWXFile->title()), "");
  EXPECT_TRUE(form.spbProceed->isHidden());
  // Cancelled again, but its start folder is recorded: clearing the file name must not clear the
  // folder.
  form.LoadRWX1->trigger();
  CloseForm();

  MakeForm().LoadRWX1Click();  // the next start opens the dialog in the last folder
  // One recorder serves both windows, so the list runs on: the first selection, the cancelled
  // dialog, the one after clearing, and the one in the new window, which got its folder from the
  // saved settings.
  ASSERT_EQ(services_->dialog_folders.size(), 4u);
  EXPECT_EQ(services_->dialog_folders[2], (Folder() / "Models").string() + "/");
  EXPECT_EQ(services_->dialog_folders[3], (Folder() / "Models").string() + "/");
}

TEST_F(WindowTest, AmpersandInAFileNameIsShownAsItIs) {
  const std::string name = (Folder() / "R&D.rwx").string();
  testing_support::WriteTextFile(name, "");
  TFormVantex& form = MakeForm();
  services_->answers.push_back(QString::fromStdString(name));
  form.LoadRWX1Click();
  // A group box takes a single "&" as an access key mark and would not draw it, so the title
  // doubles it. The selected file name itself is not changed.
  EXPECT_EQ(Str(form.gbRWXFile->title()), "R&&D.rwx");
}

TEST_F(WindowTest, AModelNamedAtStartIsSelectedAfterTheSettingsAreRead) {
  std::filesystem::create_directory(Folder() / "Models");
  const std::string model = (Folder() / "Models" / "house.rwx").string();
  testing_support::WriteTextFile(model, "");
  // The stored folder differs from the model's. Were the settings read after the model is
  // selected, WorkDir would end as /elsewhere/.
  WriteSettings("[Settings]\nWorkDir=/elsewhere/\n");

  TFormVantex& form = MakeForm(QString::fromStdString(model));
  EXPECT_EQ(Str(form.SelectedFileName), model);
  EXPECT_EQ(Str(form.gbRWXFile->title()), "house.rwx");
  EXPECT_FALSE(form.spbProceed->isHidden());
  EXPECT_EQ(Str(form.WorkDir), (Folder() / "Models").string() + "/");
  EXPECT_TRUE(services_->messages.empty());

  form.LoadRWX1Click();  // the dialog starts in the model's folder
  ASSERT_EQ(services_->dialog_folders.size(), 1u);
  EXPECT_EQ(services_->dialog_folders[0], (Folder() / "Models").string() + "/");
}

TEST(ProgramIconTest, CarriesEverySizeOfTheInstalledIcon) {
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(side);
    EXPECT_TRUE(sizes.contains(QSize(side, side)));
    const QImage image = icon.pixmap(side, side).toImage();
    // QIcon may hand out a smaller picture than asked for but does not enlarge one, so the exact
    // size shows that this size is really there.
    EXPECT_EQ(image.size(), QSize(side, side));
    // Corners are transparent, the middle of the right face is not.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // Integer division picks the pixel: side 16 looks at (12, 10), side 256 at (192, 170).
    EXPECT_EQ(qAlpha(image.pixel(side * 3 / 4, side * 2 / 3)), 255);
  }
}

TEST_F(WindowTest, SelectIndexFiresTheHandlerOfTheCheckedButtonAgain) {
  TFormVantex& form = MakeForm();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ClickMark(form.rbMethod2);
  ASSERT_EQ(form.MethodRadios().CheckedIndex(), 2);
  EXPECT_TRUE(IsBold(form.rbMethod2));
  // Drops the calls made at start and by the first click, so that the counts below belong to the
  // steps that follow.
  ResetCalls();

  ClickMark(form.rbMethod2);  // a click on the checked button: nothing
  EXPECT_EQ(Calls("rbMethodClick"), 0);

  // Checking a button that is already checked emits no toggled signal in Qt, so SelectIndex has to
  // do more than set the check to get this call.
  form.MethodRadios().SelectIndex(2);
  EXPECT_EQ(Calls("rbMethodClick"), 1);
  EXPECT_EQ(form.MethodRadios().CheckedIndex(), 2);
}

TEST_F(WindowTest, RefreshShowsTheMappingChoicesInBold) {
  TFormVantex& form = MakeForm();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  ClickMark(form.cbNamedSection);
  EXPECT_FALSE(IsBold(form.cbNamedSection));  // no name yet
  // The blanks stay in the box, so its text is "  roof" after the next keys; the caption turns
  // bold once something other than blanks is there.
  QTest::keyClicks(form.editNamedSection, "  ");
  EXPECT_FALSE(IsBold(form.cbNamedSection));  // blanks are no name
  QTest::keyClicks(form.editNamedSection, "roof");
  EXPECT_TRUE(IsBold(form.cbNamedSection));

  ClickMark(form.cbAcceptPoint);
  EXPECT_TRUE(IsBold(form.cbAcceptPoint));

  ClickMark(form.cbDeleteUV);
  EXPECT_FALSE(IsBold(form.rbMethod0));
  EXPECT_TRUE(IsBold(form.cbDeleteUV));
  EXPECT_FALSE(IsBold(form.gbCoordinates));
  // Leaving delete mode brings the bold caption back to the same method: the choice was kept and
  // only its highlight was taken away.
  ClickMark(form.cbDeleteUV);
  EXPECT_TRUE(IsBold(form.rbMethod0));
  EXPECT_FALSE(IsBold(form.cbDeleteUV));
  EXPECT_TRUE(IsBold(form.gbCoordinates));
}

TEST_F(WindowTest, FailureLeavingAHandlerIsReportedAndTheWindowGoesOn) {
  TFormVantex& form = MakeForm();
  // The return after the throw is never reached, but it gives the lambda the type int. Dispatch
  // then has to supply a value itself when the handler fails, and that value is 0.
  const int shown = form.Dispatch("test", [] {
    throw std::runtime_error("Cannot open file /x.rwx");
    return 1;
  });
  EXPECT_EQ(shown, 0);
  // Not derived from std::exception, so there is no text to show and a fixed message takes its
  // place.
  form.Dispatch("test", [] { throw 42; });
  ASSERT_EQ(services_->errors.size(), 2u);
  // The thrown text ends without a full stop; the one at the end here is added for display.
  EXPECT_EQ(services_->errors[0], "Cannot open file /x.rwx.");
  EXPECT_EQ(services_->errors[1], "Unknown failure.");
}

// The group on its own, with a handler wired the way the window wires its own.
class RadioArrayTest : public ::testing::Test {
 protected:
  RadioArrayTest() {
    for (int i = 0; i < 3; ++i) {
      auto* button = new QRadioButton(QStringLiteral("b%1").arg(i), &panel_);
      // toggled also fires for the button that loses its check, so only the checked case is
      // recorded; otherwise each change would add two entries.
      QObject::connect(button, &QRadioButton::toggled, [this, i](bool checked) {
        if (checked) fired_.push_back(i);
      });
      group_.Add(button);
    }
  }

  // Parent of the buttons, and so their owner. Declared before the group, it is destroyed after
  // it, so the group's buttons outlive the group.
  QWidget panel_;
  TRadioArray group_;
  std::vector<int> fired_;
};

TEST_F(RadioArrayTest, NumbersCheckedAndHighlighted) {
  // An empty group and a group with nothing checked both answer -1, and an index past the end
  // gives a null pointer.
  EXPECT_EQ(TRadioArray().CheckedIndex(), -1);
  EXPECT_EQ(group_.CheckedIndex(), -1);
  EXPECT_EQ(group_.Items(3), nullptr);
  ASSERT_NE(group_.Items(1), nullptr);
  EXPECT_EQ(Str(group_.Items(1)->text()), "b1");

  // The first entry in fired_ comes from here, through the plain Qt call.
  group_.Items(1)->setChecked(true);
  EXPECT_EQ(group_.CheckedIndex(), 1);
  group_.HighlightChecked();
  EXPECT_EQ(std::vector<bool>(
                {IsBold(group_.Items(0)), IsBold(group_.Items(1)), IsBold(group_.Items(2))}),
            std::vector<bool>({false, true, false}));

  group_.SelectIndex(1);  // fires again, and leaves no bold caption
  group_.SelectIndex(2);
  // One entry from setChecked, one from selecting the same button again, and one from moving on to
  // button 2.
  EXPECT_EQ(fired_, std::vector<int>({1, 1, 2}));
  EXPECT_EQ(group_.CheckedIndex(), 2);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(IsBold(group_.Items(i))) << i;

  group_.HighlightChecked();
  group_.ClearHighlight();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(IsBold(group_.Items(i))) << i;

  group_.SelectIndex(7);  // outside: everything unchecked, nothing fired
  EXPECT_EQ(group_.CheckedIndex(), -1);
  // Still the three entries from before: unchecking all buttons calls no handler.
  EXPECT_EQ(fired_.size(), 3u);
}

}  // namespace
}  // namespace vantexer
