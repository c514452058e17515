// The calculator panel: track bars and rotation order to the cube, the axis-and-angle labels,
// the frame timer, the view switches and the rotation-order lock.

#include <memory>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include "app/UnitVantex.h"
#include "calc/calculator.h"
#include "preview/preview_widget.h"

namespace vantexer {

namespace {

void SetLabel(QLabel* label, const std::string& text) {
  label->setText(QString::fromStdString(text));
  label->adjustSize();
}

}  // namespace

void TFormVantex::CreateFrameTimer() {
  GLCadencer1 = new QTimer(this);
  GLCadencer1->setObjectName(QStringLiteral("GLCadencer1"));
  // 10 ms between calls; the handler does nothing unless something changed since the last one.
  GLCadencer1->setInterval(10);
  // Both values are shared with the handler below and live as long as its connection, so they
  // outlast this method. Times are in seconds: calls at 10 ms and 25 ms pass steps of 0.010 and
  // 0.015.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  auto last = std::make_shared<double>(0.0);
  connect(GLCadencer1, &QTimer::timeout, this, [this, clock, last] {
    const double now = static_cast<double>(clock->elapsed()) / 1000;
    const double step = now - *last;
    *last = now;
    Dispatch("GLCadencer1Progress", [&] { GLCadencer1Progress(step, now); });
  });
  GLCadencer1->start();
}

// Writes the angle labels at once but leaves the matrix to the next timer call, so three bars
// moved in a row by SendToCalculator cost one recomputation.
void TFormVantex::tbEulerChange() {
  SetLabel(lbX, calc::TrackBarAngleText(tbX->value()));
  SetLabel(lbY, calc::TrackBarAngleText(tbY->value()));
  SetLabel(lbZ, calc::TrackBarAngleText(tbZ->value()));
  FEulerChanged = true;
}

void TFormVantex::roClick() { FEulerChanged = true; }

int TFormVantex::CurrentRotationOrder() const { return FOrderRadios->CheckedIndex(); }

void TFormVantex::GLCadencer1Progress(double /*deltaTime*/, double /*newTime*/) {
  if (!FEulerChanged) return;
  // Cleared before the work, so that a bar or order changed while it runs sets the flag again and
  // is taken up by the next call.
  FEulerChanged = false;

  const calc::CalculatorView view = calc::CalculatorViewFromTrackBars(
      tbX->value(), tbY->value(), tbZ->value(), CurrentRotationOrder());
  GLSceneViewer1->SetCubeMatrix(view.matrix);
  // Kept for btnFromCalculatorClick, which SynchronisationStep calls below: these four must be
  // stored before that step, or the boxes would get the previous orientation.
  FAxisAngle[0] = view.axis_angle.x;
  FAxisAngle[1] = view.axis_angle.y;
  FAxisAngle[2] = view.axis_angle.z;
  FAxisAngle[3] = view.axis_angle.angle;
  SetLabel(lb_X, view.label_x);
  SetLabel(lb_Y, view.label_y);
  SetLabel(lb_Z, view.label_z);
  SetLabel(lb_A, view.label_a);

  if (FMethodSyncCalc) SynchronisationStep();
}

void TFormVantex::ApplyViewSettingsToScene() {
  GLSceneViewer1->SetSceneAxesVisible(FSceneAxes);
  GLSceneViewer1->SetCubeAxesVisible(FCubeAxes);
  GLSceneViewer1->SetPerspective(FPerspective);
}

void TFormVantex::mnuShowCubeAxesClick() {
  FCubeAxes = !FCubeAxes;
  ApplyViewSettings();
}

void TFormVantex::mnuShowSceneAxesClick() {
  FSceneAxes = !FSceneAxes;
  ApplyViewSettings();
}

void TFormVantex::mnuShowPerspectiveClick() {
  FPerspective = !FPerspective;
  ApplyViewSettings();
}

void TFormVantex::mnuLockRotationOrderClick() {
  // A disabled panel's buttons take no clicks or keys.
  FLockRotOrder = !FLockRotOrder;
  // Locking keeps the user from the buttons but leaves the checked one in force, as
  // CurrentRotationOrder still reads it.
  pnRotationOrder->setEnabled(!FLockRotOrder);
  RefreshControls();
}

}  // namespace vantexer
