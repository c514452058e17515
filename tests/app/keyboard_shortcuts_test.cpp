/*
 * Checks the lookup from a key press to a command without opening a window: key code, typed text,
 * modifiers and held mouse buttons go in, and a command or nothing comes out. One table answers to
 * Ctrl alone and the other to Ctrl+Shift. The first test goes through keys that must give a
 * command, the second through presses that must give none, so that they stay available to the menu
 * or the focused control.
 */
#include "app/keyboard_shortcuts.h"

#include <gtest/gtest.h>

namespace vantexer {
namespace {

using Kind = ShortcutCommand::Kind;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The same key can mean different things in the two tables: R with Ctrl selects method 5, and with
// Ctrl+Shift it moves to roll. The comma and full stop keys and their shifted characters work in
// both, since "<" and ">" need Shift on some keyboards and not on others.
TEST(ShortcutForTest, TheTwoTables) {
  const struct {
    int key;
    // The character the press typed. It decides when the key code is unknown; when the code is
    // known, an empty text is enough, as in the Ctrl+Shift comma row.
    const char* text;
    Qt::KeyboardModifiers modifiers;
    // Members left out of a row take their defaults, so only the Ctrl+A row sets the last one to
    // true.
    ShortcutCommand command;
  } kCases[] = {
      {Qt::Key_Comma, ",", kCtrl, {Kind::kFromCalculator}},
      {Qt::Key_Less, "<", kCtrl, {Kind::kFromCalculator}},
      {Qt::Key_Period, ".", kCtrl, {Kind::kToCalculator}},
      {Qt::Key_Greater, ">", kCtrl, {Kind::kToCalculator}},
      {Qt::Key_Less, "<", kCtrlShift, {Kind::kFromCalculator}},
      {Qt::Key_Greater, ">", kCtrlShift, {Kind::kToCalculator}},
      {Qt::Key_Comma, "", kCtrlShift, {Kind::kFromCalculator}},
      // A key known only by the character it types.
      {Qt::Key_unknown, "<", kCtrl, {Kind::kFromCalculator}},
      {Qt::Key_unknown, ".", kCtrlShift, {Kind::kToCalculator}},
      {Qt::Key_A, "\x01", kCtrl, {Kind::kSelectMethod, 6, true}},
      {Qt::Key_B, "", kCtrl, {Kind::kSelectMethod, 3}},
      {Qt::Key_F, "", kCtrl, {Kind::kSelectMethod, 0}},
      {Qt::Key_K, "", kCtrl, {Kind::kSelectMethod, 1}},
      {Qt::Key_L, "", kCtrl, {Kind::kSelectMethod, 4}},
      {Qt::Key_R, "", kCtrl, {Kind::kSelectMethod, 5}},
      {Qt::Key_T, "", kCtrl, {Kind::kSelectMethod, 2}},
      {Qt::Key_U, "", kCtrl, {Kind::kFocusMinU}},
      {Qt::Key_O, "", kCtrlShift, {Kind::kToggleAxes}},
      {Qt::Key_P, "", kCtrlShift, {Kind::kFocusPitch}},
      {Qt::Key_Y, "", kCtrlShift, {Kind::kFocusYaw}},
      {Qt::Key_R, "", kCtrlShift, {Kind::kFocusRoll}},
      // Keys of the keypad carry a flag of their own, which does not count as a modifier.
      {Qt::Key_Period, ".", kCtrl | Qt::KeypadModifier, {Kind::kToCalculator}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers.toInt());
    const std::optional<ShortcutCommand> command =
        ShortcutFor(c.key, QString::fromLatin1(c.text), c.modifiers, Qt::NoButton);
    // Ends the test on an empty result, because the next line dereferences it.
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(*command, c.command);
  }
}

// The modifiers must match a table's set exactly. Ctrl+T is a command, but Ctrl+Meta+T, plain T
// and Ctrl+T with the left mouse button held are not.
TEST(ShortcutForTest, KeysPassedOn) {
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    // Nearly all rows pass no button, so the two that hold one differ from a working shortcut in
    // that alone.
    Qt::MouseButtons buttons;
  } kCases[] = {
      // Letters of one table are not keys of the other.
      {Qt::Key_T, kCtrlShift, Qt::NoButton},
      {Qt::Key_U, kCtrlShift, Qt::NoButton},
      {Qt::Key_A, kCtrlShift, Qt::NoButton},
      {Qt::Key_O, kCtrl, Qt::NoButton},  // the menu's short-cut
      {Qt::Key_P, kCtrl, Qt::NoButton},
      {Qt::Key_Y, kCtrl, Qt::NoButton},
      {Qt::Key_C, kCtrl, Qt::NoButton},
      // Any other modifier set is not looked at: Alt, AltGr, Meta, none.
      {Qt::Key_A, kCtrl | Qt::AltModifier, Qt::NoButton},
      {Qt::Key_A, kCtrl | Qt::GroupSwitchModifier, Qt::NoButton},
      {Qt::Key_Comma, kCtrl | Qt::AltModifier, Qt::NoButton},
      {Qt::Key_T, kCtrl | Qt::MetaModifier, Qt::NoButton},
      {Qt::Key_R, kCtrlShift | Qt::AltModifier, Qt::NoButton},
      {Qt::Key_T, Qt::NoModifier, Qt::NoButton},
      {Qt::Key_Comma, Qt::ShiftModifier, Qt::NoButton},
      {Qt::Key_T, Qt::AltModifier, Qt::NoButton},
      // A mouse button held breaks the set too.
      {Qt::Key_T, kCtrl, Qt::LeftButton},
      {Qt::Key_R, kCtrlShift, Qt::RightButton},
      {Qt::Key_Control, kCtrl, Qt::NoButton},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers.toInt()
                                    << " buttons " << c.buttons.toInt());
    // The text is left empty, so these rows test the key code, modifiers and buttons, not the
    // fallback to the typed character.
    EXPECT_FALSE(ShortcutFor(c.key, QString(), c.modifiers, c.buttons).has_value());
  }
}

}  // namespace
}  // namespace vantexer
