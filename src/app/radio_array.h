#ifndef VANTEXER_APP_RADIO_ARRAY_H_
#define VANTEXER_APP_RADIO_ARRAY_H_

#include <cstdint>
#include <vector>

class QRadioButton;
class QWidget;

namespace vantexer {

// Numbers a group of radio buttons by the order in which they were added.
// The group refers to the buttons but does not own them: they must outlive
// the group (the window that owns both destroys the group first).
class TRadioArray {
 public:
  TRadioArray() = default;
  TRadioArray(const TRadioArray&) = delete;
  TRadioArray& operator=(const TRadioArray&) = delete;

  // Appends `Button`; its index is the count before the call.
  void Add(QRadioButton* Button);

  int Count() const { return static_cast<int>(FButtons.size()); }

  // The index of the first checked button scanning from 0; -1 when none is
  // checked or the group is empty.
  int CheckedIndex() const;

  // The button at `Index`, or nullptr when `Index` is outside the group.
  QRadioButton* Items(std::uint16_t Index) const;

  // Bold caption for the checked button, plain for every other one.
  void HighlightChecked();
  // Plain captions for every button.
  void ClearHighlight();

  // Unchecks every button and clears its caption style, in index order, then
  // checks the button at `Index`. Because every button was unchecked first,
  // the wanted button's checked handler runs even when it was the checked one
  // before. An index outside the group leaves every button unchecked.
  void SelectIndex(int Index);

 private:
  std::vector<QRadioButton*> FButtons;
};

// Sets or clears the bold weight of `widget`'s own font. The weight is set
// explicitly, so it does not follow a bold parent (group box captions).
void SetBold(QWidget* widget, bool bold);

}  // namespace vantexer

#endif  // VANTEXER_APP_RADIO_ARRAY_H_
