#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "app/UnitVantex.h"
#include "preview/model_preview_window.h"
#include "settings/proceed_parameters.h"

namespace vantexer {
namespace {

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

void TFormVantex::ModelPreviewFollowSelection() {
  if (ModelPreview == nullptr || !ModelPreview->isVisible()) return;
  if (SelectedFileName.isEmpty()) {
    ModelPreview->CloseModel();
    return;
  }
  ModelPreview->OpenModel(SelectedFileName);
  UpdateModelPreview();
}

ProceedControls TFormVantex::ReadProceedControls() const {
  ProceedControls controls;
  controls.NamedSectionChecked = cbNamedSection->isChecked();
  controls.NamedSection = Text(editNamedSection);
  controls.DeleteUV = cbDeleteUV->isChecked();
  controls.SwapUV = cbSwapUV->isChecked();
  controls.AcceptPoint = cbAcceptPoint->isChecked();
  controls.InvertU = cbInvU->isChecked();
  controls.InvertV = cbInvV->isChecked();
  controls.MinU = Text(editMinU);
  controls.MaxU = Text(editMaxU);
  controls.MinV = Text(editMinV);
  controls.MaxV = Text(editMaxV);
  controls.Method = FMethodRadios->CheckedIndex();
  controls.AaX = Text(editAaX);
  controls.AaY = Text(editAaY);
  controls.AaZ = Text(editAaZ);
  controls.AaA = Text(editAaA);
  return controls;
}

MapScope TFormVantex::ProceedScope() const {
  if (ModelPreview == nullptr || !ModelPreview->isVisible()) return {};
  return ModelPreview->Scope();
}

ProjectionChoice TFormVantex::ProceedProjection() const {
  if (ModelPreview == nullptr || !ModelPreview->isVisible()) return {};
  return ModelPreview->Projection();
}

QString TFormVantex::ProceedProjectionProblem() const {
  if (ModelPreview == nullptr || !ModelPreview->isVisible()) return {};
  return ModelPreview->ProjectionProblem();
}

void TFormVantex::CreateModelPreview() {
  ModelPreview = new ModelPreviewWindow(this);
  ModelPreview->ApplySettings(FPreviewSettings);
  connect(ModelPreview, &ModelPreviewWindow::Closed, this,
          [this] { Dispatch("ModelPreviewClosed", [this] { ModelPreviewClosed(); }); });
  connect(ModelPreview, &ModelPreviewWindow::UseMethodRequested, this, [this](int method) {
    Dispatch("ModelPreviewUseMethod", [this, method] { ModelPreviewUseMethod(method); });
  });
  connect(ModelPreview, &ModelPreviewWindow::ModelDropped, this, [this](const QString& path) {
    Dispatch("ModelPreviewDrop", [this, path] {
      SelectModelFile(path);
      mnuModelPreviewClick();
    });
  });
}

void TFormVantex::mnuModelPreviewClick() {
  if (ModelPreview == nullptr) CreateModelPreview();
  if (!ModelPreview->isVisible()) {
    ModelPreview->ApplySettings(FPreviewSettings);
    ModelPreview->show();
  }
  if (SelectedFileName.isEmpty()) {
    ModelPreview->CloseModel();
  } else if (ModelPreview->ModelPath() != SelectedFileName || !ModelPreview->HasModel()) {
    ModelPreview->OpenModel(SelectedFileName);
  }
  UpdateModelPreview();
  ModelPreview->raise();
  ModelPreview->activateWindow();
}

void TFormVantex::UpdateModelPreview() {
  if (ModelPreview == nullptr || !ModelPreview->isVisible()) return;
  try {
    ModelPreview->SetParameters(CollectProceedParameters(ReadProceedControls()));
  } catch (const std::exception& e) {
    ModelPreview->SetParametersInvalid(QString::fromStdString(e.what()));
  }
}

void TFormVantex::ModelPreviewClosed() {
  FPreviewSettings = ModelPreview->CurrentSettings();
  // Nothing hidden may apply: the scope goes with the window.
  ModelPreview->ChooseScope(MapScope{});
  ModelPreview->CloseModel();
}

void TFormVantex::ModelPreviewUseMethod(int method) {
  if (method < 0 || method >= FMethodRadios->Count()) return;
  // A click on the button, with everything a click sets off (the calculator turning included).
  FMethodRadios->Items(static_cast<std::uint16_t>(method))->click();
}

void TFormVantex::ConnectPreviewUpdates() {
  const auto update = [this] { Dispatch("UpdateModelPreview", [this] { UpdateModelPreview(); }); };
  for (QRadioButton* radio :
       {rbMethod0, rbMethod1, rbMethod2, rbMethod3, rbMethod4, rbMethod5, rbMethod6}) {
    connect(radio, &QRadioButton::toggled, this, [update](bool checked) {
      if (checked) update();
    });
  }
  for (QCheckBox* box : {cbDeleteUV, cbNamedSection, cbAcceptPoint, cbInvU, cbInvV, cbSwapUV}) {
    connect(box, &QCheckBox::toggled, this, update);
  }
  for (QLineEdit* edit : {editNamedSection, editAaX, editAaY, editAaZ, editAaA, editMinU, editMaxU,
                          editMinV, editMaxV}) {
    connect(edit, &QLineEdit::textChanged, this, update);
  }
}

void TFormVantex::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TFormVantex::dropEvent(QDropEvent* event) {
  const QString path = DraggedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  Dispatch("FormDrop", [this, path] {
    SelectModelFile(path);
    mnuModelPreviewClick();
  });
}

}  // namespace vantexer
