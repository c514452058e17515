// The window's own keyboard shortcuts as a plain table: which command a key press stands for.

#ifndef VANTEXER_APP_KEYBOARD_SHORTCUTS_H_
#define VANTEXER_APP_KEYBOARD_SHORTCUTS_H_

#include <optional>

#include <QString>
#include <Qt>

namespace vantexer {

struct ShortcutCommand {
  enum class Kind {
    kFromCalculator,  // what "<" does
    kToCalculator,    // what ">" does
    kSelectMethod,    // SelectIndex(method) on the method group
    kFocusMinU,
    kToggleAxes,  // both axis switches to the inverse of the cube-axes switch
    kFocusPitch,
    kFocusYaw,
    kFocusRoll,
  };
  Kind kind;
  int method = -1;  // kSelectMethod only
  // kSelectMethod: put the focus in the X box afterwards (Ctrl+A).
  bool focus_axis_x = false;

  friend bool operator==(const ShortcutCommand&, const ShortcutCommand&) = default;
};

// Returns the command of a key press, or nullopt when the window passes the key on. Only two
// exact modifier sets count: Ctrl alone, and Ctrl with Shift, with no mouse button held; the
// keypad flag is ignored. Any other set (Alt and AltGr included) is not looked at. `key` is
// Qt's key code, which names the character the key types ("<" on a key that types it);
// `text` is that character where the platform gives one. Letters match whatever their case.
std::optional<ShortcutCommand> ShortcutFor(int key, const QString& text,
                                           Qt::KeyboardModifiers modifiers,
                                           Qt::MouseButtons buttons);

}  // namespace vantexer

#endif  // VANTEXER_APP_KEYBOARD_SHORTCUTS_H_
