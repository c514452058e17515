#include <QKeyEvent>

#include "app/UnitVantex.h"

namespace vantexer {

void TFormVantex::tbEulerChange() {}

void TFormVantex::roClick() {}

void TFormVantex::GLCadencer1Progress(double /*deltaTime*/, double /*newTime*/) {}

int TFormVantex::CurrentRotationOrder() const { return FOrderRadios->CheckedIndex(); }

void TFormVantex::ApplyViewSettingsToScene() {}

void TFormVantex::mnuShowCubeAxesClick() {}

void TFormVantex::mnuShowSceneAxesClick() {}

void TFormVantex::mnuShowPerspectiveClick() {}

void TFormVantex::mnuLockRotationOrderClick() {}

void TFormVantex::btnToCalculatorClick() {}

void TFormVantex::btnFromCalculatorClick() {}

void TFormVantex::rbMethodClick() { RefreshControls(); }

void TFormVantex::mnuMethodSyncCalcClick() {}

bool TFormVantex::FormKeyDown(QKeyEvent* /*Key*/) { return false; }

void TFormVantex::FormPaint() {}

void TFormVantex::lbCopyrightDblClick() {}

void TFormVantex::Label13DblClick() {}

}  // namespace vantexer
