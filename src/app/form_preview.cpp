/*
 * Keeps the model preview in step with the main window: the file it shows, the mapping parameters,
 * and the scope and projection that a run will write. The preview is made at its first opening and
 * then kept, so methods the main window can call earlier test ModelPreview for null, while the
 * handlers of its own signals do not. Form fields reach it through UpdateModelPreview, and the
 * scope goes both ways through FProceedScope. After a model is opened, its scope is restored
 * before the parameters are sent. A file dropped on either window is selected, then shown.
 */
#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include "app/UnitVantex.h"
#include "command/map_form.h"
#include "preview/model_preview_window.h"
#include "scene/preview_session.h"
#include "settings/vantex_settings.h"
#include "settings/window_placement.h"

namespace vantexer {
namespace {

WindowRect RectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Moves `preview`, not yet shown, beside `main` on main's screen (PlaceBeside); a main window
// not shown yet (the program started on a model) moves to make room (MakeRoomBeside). Leaves
// both where they are when there is no room. The preview's frame is taken to be as thick as
// main's.
void PlaceBeside(QWidget& main, QWidget& preview) {
  const QScreen* screen = main.screen();
  if (screen == nullptr) return;
  const QRect frame = main.frameGeometry(), inner = main.geometry();
  // The frame's thickness on each side: a frame from 100 with its inner area from 108 gives 8 on
  // the left. The placement works with whole frames, so the margins are added to the preview's
  // size and taken off again for setGeometry, which sets the inner area: with 8 on both sides, a
  // width of 800 counts as 816.
  const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                         frame.right() - inner.right(), frame.bottom() - inner.bottom());
  const QSize size = preview.size().grownBy(margins);
  const int min_width = preview.minimumSizeHint().grownBy(margins).width();
  const WindowRect area = RectOf(screen->availableGeometry());
  WindowRect main_rect = RectOf(frame);
  if (!main.isVisible()) {
    if (const auto moved = MakeRoomBeside(main_rect, size.width(), min_width, area)) {
      main_rect = *moved;
      main.move(main_rect.left, main_rect.top);
    }
  }
  const std::optional<WindowRect> placed =
      PlaceBeside(main_rect, size.width(), size.height(), min_width, area);
  if (!placed) return;
  preview.setGeometry(
      QRect(placed->left, placed->top, placed->width, placed->height).marginsRemoved(margins));
}

}  // namespace

void TFormVantex::ModelPreviewFollowSelection() {
  if (ModelPreview == nullptr || !ModelPreview->isVisible()) return;
  if (SelectedFileName.isEmpty()) {
    ModelPreview->CloseModel();
    return;
  }
  // Opened again even when the path is the same, because spbProceedClick calls this after it has
  // rewritten the file.
  ModelPreview->OpenModel(SelectedFileName);
  ShowProceedScopeInPreview();
  UpdateModelPreview();
}

void TFormVantex::ShowProceedScopeInPreview() {
  if (ModelPreview == nullptr || !ModelPreview->HasModel()) return;
  if (SameScope(ModelPreview->Scope(), FProceedScope)) return;
  if (!ModelPreview->ChooseScope(FProceedScope)) {
    // The model no longer has it: "proceed!" would find nothing to work.
    FProceedScope = MapScope{};
    UpdateScopeLine();
  }
}

// A hidden preview still counts: its projection is used as long as the window exists, and the
// default choice before that.
ProjectionChoice TFormVantex::ProceedProjection() const {
  if (ModelPreview == nullptr) return {};
  return ModelPreview->Projection();
}

QString TFormVantex::ProceedProjectionProblem() const {
  if (ModelPreview == nullptr) return {};
  return ModelPreview->ProjectionProblem();
}

void TFormVantex::CreateModelPreview() {
  ModelPreview = new ModelPreviewWindow(this);
  ModelPreview->ApplySettings(FPreviewSettings);
  connect(ModelPreview, &ModelPreviewWindow::Closed, this,
          [this] { Dispatch("ModelPreviewClosed", [this] { ModelPreviewClosed(); }); });
  connect(ModelPreview, &ModelPreviewWindow::ScopeChanged, this,
          [this] { Dispatch("ModelPreviewScopeChanged", [this] { ModelPreviewScopeChanged(); }); });
  connect(ModelPreview, &ModelPreviewWindow::ProjectionChanged, this,
          [this] { Dispatch("ModelPreviewProjectionChanged", [this] { UpdateScopeLine(); }); });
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
    // The first time, beside the window rather than over it.
    if (!FPreviewSettings.HasGeometry) PlaceBeside(*this, *ModelPreview);
    ModelPreview->show();
  }
  // A file already shown is not loaded again. Closing the preview drops its model, so the HasModel
  // test loads the same file once more at the next opening.
  if (SelectedFileName.isEmpty()) {
    ModelPreview->CloseModel();
  } else if (ModelPreview->ModelPath() != SelectedFileName || !ModelPreview->HasModel()) {
    ModelPreview->OpenModel(SelectedFileName);
  }
  ShowProceedScopeInPreview();
  UpdateModelPreview();
  ModelPreview->raise();
  ModelPreview->activateWindow();
}

void TFormVantex::UpdateModelPreview() {
  if (ModelPreview == nullptr || !ModelPreview->isVisible()) return;
  try {
    ModelPreview->SetParameters(ParametersOfForm(ReadFormState().Mapping));
  } catch (const std::exception& e) {
    // This runs while the user types, so text that ParametersOfForm refuses is reported inside the
    // preview; spbProceedClick puts the same error in a box.
    ModelPreview->SetParametersInvalid(QString::fromStdString(e.what()));
  }
}

void TFormVantex::ModelPreviewClosed() {
  // Stored now because SaveSettings and the next opening read FPreviewSettings once the window is
  // hidden.
  FPreviewSettings = ModelPreview->CurrentSettings();
  // The scope stays in force, shown in the status bar: a method set by "Use" belongs to it, and
  // the whole model mapped with it would spoil the other textures.
  ModelPreview->CloseModel();
}

void TFormVantex::ModelPreviewScopeChanged() {
  FProceedScope = ModelPreview->Scope();
  UpdateScopeLine();
}

void TFormVantex::btnWholeModelClick() {
  FProceedScope = MapScope{};
  if (ModelPreview != nullptr && ModelPreview->HasModel()) ModelPreview->ChooseScope(MapScope{});
  // Called here as well, since without a preview holding a model no ScopeChanged signal can
  // refresh the line.
  UpdateScopeLine();
}

void TFormVantex::ModelPreviewUseMethod(int method) {
  // Checked before the narrowing below: -1 would turn into 65535 as a std::uint16_t.
  if (method < 0 || method >= FMethodRadios->Count()) return;
  // A click on the button, with everything a click sets off (the calculator turning included).
  FMethodRadios->Items(static_cast<std::uint16_t>(method))->click();
}

void TFormVantex::ConnectPreviewUpdates() {
  const auto update = [this] { Dispatch("UpdateModelPreview", [this] { UpdateModelPreview(); }); };
  for (QRadioButton* radio :
       {rbMethod0, rbMethod1, rbMethod2, rbMethod3, rbMethod4, rbMethod5, rbMethod6}) {
    // A switch toggles two buttons, the one left and the one chosen; acting on the checked one
    // gives a single update.
    connect(radio, &QRadioButton::toggled, this, [update](bool checked) {
      if (checked) update();
    });
  }
  for (QCheckBox* box : {cbDeleteUV, cbNamedSection, cbAcceptPoint, cbInvU, cbInvV, cbSwapUV}) {
    connect(box, &QCheckBox::toggled, this, update);
  }
  for (QLineEdit* edit : {editNamedSection, editAaX, editAaY, editAaZ, editAaA, editMinU, editMaxU,
                          editMinV, editMaxV}) {
    // textChanged also fires for setText, so values written by btnFromCalculatorClick reach the
    // preview too.
    connect(edit, &QLineEdit::textChanged, this, update);
  }
}

// Qt sends no drop event for a drag that was not accepted here.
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
