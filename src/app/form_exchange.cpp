// The exchange between the mapping method and the calculator: ">", "<", choosing a fixed
// method, and "Synchronise with Calculator".

#include <cstddef>
#include <optional>
#include <string>

#include <QLineEdit>
#include <QSlider>

#include "app/UnitVantex.h"
#include "calc/calculator.h"
#include "calc/method_exchange.h"
#include "base/mapping_method.h"
#include "mapping/number_text.h"

namespace vantexer {

namespace {

// The box's text without leading and trailing blanks and control characters.
std::string TrimmedText(const QLineEdit* box) {
  return std::string(Trim(box->text().toStdString()));
}

}  // namespace

void TFormVantex::SendToCalculator(float x, float y, float z, float angle_degrees) {
  const calc::TrackBarPositions positions =
      calc::TrackBarPositionsForAxisAngle({x, y, z}, angle_degrees, CurrentRotationOrder());
  // Each bar whose position changes runs tbEulerChange; the next frame turns the cube.
  tbX->setValue(positions.x);
  tbY->setValue(positions.y);
  tbZ->setValue(positions.z);
}

void TFormVantex::btnToCalculatorClick() {
  float values[4];
  const QLineEdit* const boxes[4] = {editAaX, editAaY, editAaZ, editAaA};
  for (int i = 0; i < 4; ++i) {
    const std::string text = TrimmedText(boxes[i]);
    const std::optional<double> value = TryParseNumber(text);
    if (!value) {
      // Later boxes are not read and the bars stay.
      Services().ShowMessage(this, QString::fromStdString(NumberFormatMessage(text)));
      return;
    }
    values[i] = static_cast<float>(*value);
  }
  SendToCalculator(values[0], values[1], values[2], values[3]);
}

void TFormVantex::btnFromCalculatorClick() {
  const calc::AxisAngleTexts texts =
      calc::AxisAngleBoxTexts({FAxisAngle[0], FAxisAngle[1], FAxisAngle[2], FAxisAngle[3]});
  editAaX->setText(QString::fromStdString(texts.x));
  editAaY->setText(QString::fromStdString(texts.y));
  editAaZ->setText(QString::fromStdString(texts.z));
  editAaA->setText(QString::fromStdString(texts.angle));
}

void TFormVantex::rbMethodClick() {
  RefreshControls();
  const auto rotation = calc::FixedMethodRotation(FMethodRadios->CheckedIndex());
  if (!rotation) return;
  SendToCalculator(rotation->axis.x, rotation->axis.y, rotation->axis.z, rotation->angle);
}

void TFormVantex::mnuMethodSyncCalcClick() {
  // The boxes follow at the next recomputation, not now.
  FMethodSyncCalc = !FMethodSyncCalc;
  RefreshControls();
}

void TFormVantex::SynchronisationStep() {
  btnFromCalculatorClick();
  const int method = FMethodRadios->CheckedIndex();
  if (method == kAxisAndAngleMethod) return;
  // The boxes hold what btnFromCalculatorClick just wrote, so every text reads as a number.
  const auto read = [](const QLineEdit* box) {
    return TryParseNumber(TrimmedText(box)).value_or(0);
  };
  if (calc::BoxValuesShowMethod(method, read(editAaX), read(editAaY), read(editAaZ),
                                read(editAaA))) {
    return;
  }
  // The bars have left the fixed method's orientation: the method gives way, the bars stay.
  FMethodRadios->SelectIndex(kAxisAndAngleMethod);
  RefreshControls();
}

}  // namespace vantexer
