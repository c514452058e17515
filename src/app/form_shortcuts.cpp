// The window's own keyboard shortcuts, the method keys in the model preview, and the focus of
// the first paint.

#include <optional>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>

#include "app/UnitVantex.h"
#include "app/keyboard_shortcuts.h"

namespace vantexer {

bool TFormVantex::FormKeyDown(QKeyEvent* Key) {
  const std::optional<ShortcutCommand> command =
      ShortcutFor(Key->key(), Key->text(), Key->modifiers(), QGuiApplication::mouseButtons());
  if (!command) return false;
  using Kind = ShortcutCommand::Kind;
  switch (command->kind) {
    case Kind::kFromCalculator:
      // Works also while "<" is hidden under synchronisation.
      btnFromCalculatorClick();
      break;
    case Kind::kToCalculator:
      btnToCalculatorClick();
      break;
    case Kind::kSelectMethod:
      // Checks the button as a click would, and runs its handler even if it was checked.
      FMethodRadios->SelectIndex(command->method);
      if (command->focus_axis_x) editAaX->setFocus(Qt::ShortcutFocusReason);
      break;
    case Kind::kFocusMinU:
      editMinU->setFocus(Qt::ShortcutFocusReason);
      break;
    case Kind::kToggleAxes:
      FCubeAxes = !FCubeAxes;
      FSceneAxes = FCubeAxes;
      ApplyViewSettings();
      break;
    case Kind::kFocusPitch:
      tbX->setFocus(Qt::ShortcutFocusReason);
      break;
    case Kind::kFocusYaw:
      tbY->setFocus(Qt::ShortcutFocusReason);
      break;
    case Kind::kFocusRoll:
      tbZ->setFocus(Qt::ShortcutFocusReason);
      break;
  }
  return true;
}

bool TFormVantex::ModelPreviewKeyDown(QKeyEvent* Key) {
  const std::optional<ShortcutCommand> command =
      ShortcutFor(Key->key(), Key->text(), Key->modifiers(), QGuiApplication::mouseButtons());
  // The other keys name controls of this window, or the calculator, which the preview hides.
  if (!command || command->kind != ShortcutCommand::Kind::kSelectMethod) return false;
  FMethodRadios->SelectIndex(command->method);
  return true;
}

void TFormVantex::FormPaint() {
  if (FFirstPaintDone) return;
  FFirstPaintDone = true;
  // Focused as if by the keyboard, so that the text is selected and the first key typed
  // replaces it, as with Ctrl+U.
  editMinU->setFocus(Qt::ShortcutFocusReason);
}

}  // namespace vantexer
