/*
 * Turns one key press into at most one command, keeping no state and carrying nothing out itself.
 * ShortcutFor first turns away held mouse buttons and other modifier sets, then tests the two
 * punctuation pairs, which count with or without Shift, and last looks the letter up in one of two
 * tables chosen by Shift. The same letter can therefore stand for two commands: R selects method 5
 * with Ctrl alone and gives kFocusRoll with Ctrl and Shift.
 */
#include "app/keyboard_shortcuts.h"

namespace vantexer {

namespace {

using Kind = ShortcutCommand::Kind;

bool TypesOneOf(int key, const QString& text, Qt::Key first, Qt::Key second) {
  if (key == first || key == second) return true;
  // The typed character can match where the key code does not. The length test comes first, so
  // text[0] is not read from an empty string.
  return text.size() == 1 && (text[0].unicode() == static_cast<char16_t>(first) ||
                              text[0].unicode() == static_cast<char16_t>(second));
}

}  // namespace

std::optional<ShortcutCommand> ShortcutFor(int key, const QString& text,
                                           Qt::KeyboardModifiers modifiers,
                                           Qt::MouseButtons buttons) {
  if (buttons != Qt::NoButton) return std::nullopt;
  // The sets below are compared exactly, so a leftover keypad flag would make both comparisons
  // fail.
  modifiers &= ~Qt::KeypadModifier;
  const bool ctrl = modifiers == Qt::ControlModifier;
  const bool ctrl_shift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
  if (!ctrl && !ctrl_shift) return std::nullopt;

  // Qt names the comma, full stop, "<" and ">" keys by the characters' codes.
  if (TypesOneOf(key, text, Qt::Key_Comma, Qt::Key_Less)) {
    return ShortcutCommand{Kind::kFromCalculator};
  }
  if (TypesOneOf(key, text, Qt::Key_Period, Qt::Key_Greater)) {
    return ShortcutCommand{Kind::kToCalculator};
  }

  if (ctrl) {
    switch (key) {
      case Qt::Key_A:
        return ShortcutCommand{Kind::kSelectMethod, 6, true};
      case Qt::Key_B:
        return ShortcutCommand{Kind::kSelectMethod, 3};
      case Qt::Key_F:
        return ShortcutCommand{Kind::kSelectMethod, 0};
      case Qt::Key_K:
        return ShortcutCommand{Kind::kSelectMethod, 1};
      case Qt::Key_L:
        return ShortcutCommand{Kind::kSelectMethod, 4};
      case Qt::Key_R:
        return ShortcutCommand{Kind::kSelectMethod, 5};
      case Qt::Key_T:
        return ShortcutCommand{Kind::kSelectMethod, 2};
      case Qt::Key_U:
        return ShortcutCommand{Kind::kFocusMinU};
      default:
        return std::nullopt;
    }
  }
  switch (key) {
    case Qt::Key_O:
      return ShortcutCommand{Kind::kToggleAxes};
    case Qt::Key_P:
      return ShortcutCommand{Kind::kFocusPitch};
    case Qt::Key_Y:
      return ShortcutCommand{Kind::kFocusYaw};
    case Qt::Key_R:
      return ShortcutCommand{Kind::kFocusRoll};
    default:
      return std::nullopt;
  }
}

}  // namespace vantexer
