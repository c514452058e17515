#ifndef VANTEXER_APP_UNITVANTEX_H_
#define VANTEXER_APP_UNITVANTEX_H_

#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include <QMainWindow>
#include <QString>

#include "app/form_services.h"
#include "app/radio_array.h"
#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "settings/preview_settings.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPaintEvent;
class QRadioButton;
class QSlider;
class QStatusBar;
class QTimer;
class QToolButton;

namespace vantexer {

class ModelPreviewWindow;
class PreviewWidget;
struct VantexSettings;

// How a window is set up; every member may stay empty for the real program.
struct FormVantexSetup {
  // Message boxes and dialogs; null means the real Qt ones.
  std::shared_ptr<TFormVantexServices> services;
  // The program file whose folder is the default working folder; empty means
  // the running program.
  QString program_file;
  // The settings file to read and write; empty means SettingsPathFor() of the
  // program file.
  QString settings_file;
  // A model script to select once the window has started, as "Select RWX"
  // would (a file named on the command line); empty selects nothing.
  QString model_file;
  // Opens the model preview once the window has started (`vantexer FILE` does, on that file).
  bool open_preview = false;
  // Called with a handler's name each time the window dispatches an event
  // handler (tests count them).
  std::function<void(std::string_view handler)> trace;
};

// The main window. Building it runs FormCreate (start-up, settings included);
// closing it runs FormClose (saves the settings); destroying it runs
// FormDestroy. Controls are owned by the Qt object tree and are public, like
// the published controls of a form; the handlers are public so that tests and
// the keyboard shortcuts can call them.
class TFormVantex : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormVantex(FormVantexSetup setup = {}, QWidget* parent = nullptr);
  ~TFormVantex() override;

  // Full path of the settings file.
  QString SettingsFileName;
  // Where the model-script open dialog starts; ends with "/" when set by the window.
  QString WorkDir;
  // Full path of the selected model script; empty while none is selected.
  QString SelectedFileName;

  // Controls, in the order of the window's layout.
  QWidget* ClientArea = nullptr;
  QGroupBox* gbRWXFile = nullptr;
  QToolButton* spbProceed = nullptr;
  QGroupBox* gbMethod = nullptr;
  QWidget* Panel1 = nullptr;
  QCheckBox* cbDeleteUV = nullptr;
  QCheckBox* cbNamedSection = nullptr;
  QLineEdit* editNamedSection = nullptr;
  QCheckBox* cbAcceptPoint = nullptr;
  QWidget* Panel2 = nullptr;
  QRadioButton* rbMethod0 = nullptr;
  QRadioButton* rbMethod1 = nullptr;
  QRadioButton* rbMethod2 = nullptr;
  QRadioButton* rbMethod3 = nullptr;
  QRadioButton* rbMethod4 = nullptr;
  QRadioButton* rbMethod5 = nullptr;
  QRadioButton* rbMethod6 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLineEdit* editAaX = nullptr;
  QLineEdit* editAaY = nullptr;
  QLineEdit* editAaZ = nullptr;
  QLineEdit* editAaA = nullptr;
  QLabel* Label12 = nullptr;
  QToolButton* btnFromCalculator = nullptr;
  QToolButton* btnToCalculator = nullptr;
  QGroupBox* gbCoordinates = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* editMinU = nullptr;
  QLineEdit* editMaxU = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* editMinV = nullptr;
  QLineEdit* editMaxV = nullptr;
  QCheckBox* cbInvU = nullptr;
  QCheckBox* cbSwapUV = nullptr;
  QCheckBox* cbInvV = nullptr;
  QGroupBox* gbCalculator = nullptr;
  // The 3D view of the calculator's cube.
  PreviewWidget* GLSceneViewer1 = nullptr;
  QLabel* lb_X = nullptr;
  QLabel* lb_Y = nullptr;
  QLabel* lb_Z = nullptr;
  QLabel* lb_A = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label9 = nullptr;
  QSlider* tbX = nullptr;
  QSlider* tbY = nullptr;
  QSlider* tbZ = nullptr;
  QLabel* lbX = nullptr;
  QLabel* lbY = nullptr;
  QLabel* lbZ = nullptr;
  QWidget* pnRotationOrder = nullptr;
  QLabel* lbRotationOrder = nullptr;
  QRadioButton* ro0 = nullptr;
  QRadioButton* ro1 = nullptr;
  QRadioButton* ro2 = nullptr;
  QRadioButton* ro3 = nullptr;
  QRadioButton* ro4 = nullptr;
  QRadioButton* ro5 = nullptr;
  QLabel* lbCopyright = nullptr;
  QLabel* Label13 = nullptr;
  // The frame timer; made by the calculator panel's code.
  QTimer* GLCadencer1 = nullptr;

  // The status bar under the controls: what the latest "proceed!" did (lbProceedResult), and
  // the scope it works in (lbScope) with the button that widens it to the whole model.
  QStatusBar* StatusBar1 = nullptr;
  QLabel* lbProceedResult = nullptr;
  QLabel* lbScope = nullptr;
  QToolButton* btnWholeModel = nullptr;

  // Menus.
  QMenu* File1 = nullptr;
  QAction* LoadRWX1 = nullptr;
  QAction* N1 = nullptr;
  QAction* ClearFilename1 = nullptr;
  QAction* RestoreBackup1 = nullptr;
  QAction* N2 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* mnuCalculator = nullptr;
  QAction* mnuShowCubeAxes = nullptr;
  QAction* mnuShowSceneAxes = nullptr;
  QAction* mnuShowPerspective = nullptr;
  QAction* N3 = nullptr;
  QAction* mnuLockRotationOrder = nullptr;
  QAction* mnuMethodSyncCalc = nullptr;
  QMenu* mnuView = nullptr;
  QAction* mnuModelPreview = nullptr;

  // The model preview window; null until it is first opened.
  ModelPreviewWindow* ModelPreview = nullptr;

  // The window's life.
  void FormCreate();
  void FormClose();
  void FormDestroy();

  // File menu.
  void LoadRWX1Click();
  void ClearFilename1Click();
  // File > "Restore Backup": swaps the selected model with its backup after the user confirms;
  // enabled while the selected model has a backup.
  void RestoreBackup1Click();
  void UpdateRestoreBackup1();
  // Selects a model script as "Select RWX" does once the dialog has named it.
  void SelectModelFile(const QString& file_name);
  void Exit1Click();

  // Credit labels.
  void lbCopyrightDblClick();
  void Label13DblClick();

  // "proceed!": rewrites the selected model script in place.
  void spbProceedClick();

  // The mapping check boxes and the section-name box: each refreshes the
  // highlighting and does nothing else.
  void cbDeleteUVClick();
  void cbNamedSectionClick();
  void cbAcceptPointClick();
  void editNamedSectionChange();

  // Calculator panel.
  void tbEulerChange();
  void roClick();
  void GLCadencer1Progress(double deltaTime, double newTime);
  // The checked index of FOrderRadios, -1 if none.
  int CurrentRotationOrder() const;
  // Check marks, captions and bold highlighting of the window.
  void RefreshControls();
  // FCubeAxes, FSceneAxes and FPerspective to the menu and the 3D view.
  void ApplyViewSettings();
  void mnuShowCubeAxesClick();
  void mnuShowSceneAxesClick();
  void mnuShowPerspectiveClick();
  void mnuLockRotationOrderClick();

  // Method and calculator exchange.
  void btnToCalculatorClick();
  void btnFromCalculatorClick();
  void rbMethodClick();
  void mnuMethodSyncCalcClick();

  // View > Model Preview: opens (or raises) the preview on the selected model.
  void mnuModelPreviewClick();
  // Hands the preview the mapping as the controls stand; nothing while it is closed.
  void UpdateModelPreview();
  // The preview was closed: its place and switches are kept; the scope stays in force.
  void ModelPreviewClosed();
  // "Use" in the preview's report: checks the method's button as a click would.
  void ModelPreviewUseMethod(int method);
  // The user picked another scope in the preview: it becomes the scope of "proceed!".
  void ModelPreviewScopeChanged();
  // "Whole model" in the status bar: "proceed!" works the whole model again, in the preview too.
  void btnWholeModelClick();
  // The scope "proceed!" works: the one last chosen in the preview, whether the preview is open
  // or not, until "Whole model", the selection of another model or the scope's going from the
  // model (seen when the preview reads it again) ends it; the whole model otherwise.
  MapScope ProceedScope() const { return FProceedScope; }
  // The model preview's projection once it was opened (the planar kind before), in force while
  // it is open and after it closes, as its scope is; and why its controls hold none (empty when
  // they do).
  ProjectionChoice ProceedProjection() const;
  QString ProceedProjectionProblem() const;
  // The window's state, read from its controls (the mapping form "proceed!" reads, the
  // calculator, the view switches, the working folder): the one place that reads them.
  VantexSettings ReadFormState() const;
  // Shows `state` in the controls: the one place that fills them.
  void ShowFormState(const VantexSettings& state);

  // Keyboard shortcuts: sees every key pressed in the window before the
  // focused control. Returns true when the key is consumed.
  bool FormKeyDown(QKeyEvent* Key);
  // The same for a key pressed in the model preview, which takes the method keys only (Ctrl+F,
  // ...; Ctrl+A leaves the focus where it is). Returns true when the key is consumed.
  bool ModelPreviewKeyDown(QKeyEvent* Key);
  // Runs whenever the window paints.
  void FormPaint();

  // Settings file: read once by FormCreate, written once by FormClose. A
  // failed write throws std::runtime_error "Unable to write to <path>".
  void LoadSettings();
  void SaveSettings();

  const TRadioArray& MethodRadios() const { return *FMethodRadios; }
  const TRadioArray& OrderRadios() const { return *FOrderRadios; }
  TRadioArray& MethodRadios() { return *FMethodRadios; }
  TRadioArray& OrderRadios() { return *FOrderRadios; }
  bool CubeAxes() const { return FCubeAxes; }
  bool SceneAxes() const { return FSceneAxes; }
  bool Perspective() const { return FPerspective; }
  bool MethodSyncCalc() const { return FMethodSyncCalc; }
  // Whether the calculator's rotation order is locked (its buttons then take no clicks).
  bool LockRotOrder() const { return FLockRotOrder; }
  bool EulerChanged() const { return FEulerChanged; }
  TFormVantexServices& Services() const { return *services_; }

  // Runs `handler` as an event handler: a failure leaving it is shown in the
  // error report and goes no further. Returns the handler's result, or a
  // value-initialised one after a failure.
  template <typename Handler>
  auto Dispatch(std::string_view name, Handler&& handler) -> decltype(handler());

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateMethodGroup();
  void CreateCoordinatesGroup();
  void CreateCalculatorGroup();
  void CreateCreditLabels();
  void CreateStatusBar();
  void CreateMenus();
  void CreateModelPreview();
  // Shows the newly selected model (or none) in the preview, when it is open.
  void ModelPreviewFollowSelection();
  // The preview, when it shows a model, picks FProceedScope; a scope the model no longer has
  // ends.
  void ShowProceedScopeInPreview();
  // FProceedScope to the status bar.
  void UpdateScopeLine();
  // `text` in the status bar's place for what "proceed!" did, cut to fit.
  void ShowProceedResult(const QString& text);
  void ConnectPreviewUpdates();
  void ConnectHandlers();
  void ApplyViewSettingsToScene();
  // The calculator panel: the frame timer, the axis and angle sent to the track bars, and the
  // synchronisation step of each recomputation.
  void CreateFrameTimer();
  void SendToCalculator(float x, float y, float z, float angle_degrees);
  void SynchronisationStep();
  void ReportFailure(std::exception_ptr failure);

  std::shared_ptr<TFormVantexServices> services_;
  QString program_file_;
  std::function<void(std::string_view)> trace_;

  std::unique_ptr<TkvVantexer> FMapper;
  std::unique_ptr<TRadioArray> FMethodRadios;
  std::unique_ptr<TRadioArray> FOrderRadios;
  std::unique_ptr<LineList> FInLines;
  std::unique_ptr<LineList> FOutLines;
  bool FEulerChanged = false;
  float FAxisAngle[4] = {};
  bool FCubeAxes = true;
  bool FSceneAxes = true;
  bool FPerspective = true;
  bool FMethodSyncCalc = true;
  // See LockRotOrder(); the rotation order's panel is disabled while it is set.
  bool FLockRotOrder = true;
  bool FFirstPaintDone = false;
  // The preview's place, size and switches, kept while it is closed and saved with the settings.
  PreviewSettings FPreviewSettings;
  // See ProceedScope().
  MapScope FProceedScope;
};

template <typename Handler>
auto TFormVantex::Dispatch(std::string_view name, Handler&& handler) -> decltype(handler()) {
  using Result = decltype(handler());
  if (trace_) trace_(name);
  try {
    return std::forward<Handler>(handler)();
  } catch (...) {
    ReportFailure(std::current_exception());
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace vantexer

#endif  // VANTEXER_APP_UNITVANTEX_H_
