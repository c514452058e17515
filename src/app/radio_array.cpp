/*
 * Treats radio buttons as a numbered list: the position in FButtons is the index, and the checked
 * state is read from the buttons, not stored here.
 */
#include "app/radio_array.h"

#include <QFont>
#include <QRadioButton>
#include <QWidget>

namespace vantexer {

void SetBold(QWidget* widget, bool bold) {
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

void TRadioArray::Add(QRadioButton* Button) { FButtons.push_back(Button); }

int TRadioArray::CheckedIndex() const {
  for (std::size_t i = 0; i < FButtons.size(); ++i) {
    if (FButtons[i]->isChecked()) return static_cast<int>(i);
  }
  return -1;
}

QRadioButton* TRadioArray::Items(std::uint16_t Index) const {
  // The index is unsigned, so only the upper bound needs a test; a -1 passed in arrives as 65535.
  if (Index >= FButtons.size()) return nullptr;
  return FButtons[Index];
}

void TRadioArray::HighlightChecked() {
  for (QRadioButton* button : FButtons) SetBold(button, button->isChecked());
}

void TRadioArray::ClearHighlight() {
  for (QRadioButton* button : FButtons) SetBold(button, false);
}

void TRadioArray::SelectIndex(int Index) {
  for (QRadioButton* button : FButtons) {
    // An auto-exclusive button refuses to be unchecked directly.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
    SetBold(button, false);
  }
  // Tested after the loop, so -1 still clears the group, and before the cast, which would make a
  // negative index huge.
  if (Index < 0 || Index >= Count()) return;
  FButtons[static_cast<std::size_t>(Index)]->setChecked(true);
}

}  // namespace vantexer
