// The model preview: a window of its own that shows the selected model textured with the uv the
// main window's settings would write, live, with the uv layout, the projection report, the
// scope and the lines "proceed!" would change beside it. What the settings give is computed by
// a worker thread (PreviewWorker), which owns the model's session once it is read; the window
// applies each frame it delivers in one go.

#ifndef VANTEXER_PREVIEW_MODEL_PREVIEW_WINDOW_H_
#define VANTEXER_PREVIEW_MODEL_PREVIEW_WINDOW_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "scene/preview_frame.h"
#include "scene/preview_session.h"
#include "settings/preview_settings.h"

class QCheckBox;
class QMimeData;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;

namespace vantexer {

class ModelView;
class PreviewWorker;
class UvLayoutView;

// The first existing local file named "*.rwx" (any case) a drag carries; empty when it carries
// none. Both windows take a model dropped on them.
QString DraggedFile(const QMimeData* data);

class ModelPreviewWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kShownChanges = 1000;

  explicit ModelPreviewWindow(QWidget* parent = nullptr);
  ~ModelPreviewWindow() override;

  // Reads the model script at `path` and shows it. When it cannot be read, the window says why
  // and shows nothing; returns false.
  bool OpenModel(const QString& path);
  // Shows nothing (no model selected).
  void CloseModel();
  QString ModelPath() const { return model_path_; }
  bool HasModel() const { return worker_ != nullptr; }

  // The mapping as the main window's controls stand. Returns at once: the new uv, the arrow,
  // the tints, the uv layout, the report and the changed lines follow together when the worker
  // has computed them; a newer change meanwhile supersedes this one.
  void SetParameters(const MapParameters& params);
  // The controls hold no mapping (a box without a number): `message` says which, the view
  // keeps the file's current uv.
  void SetParametersInvalid(const QString& message);
  // Until the frame of the current settings is shown and the 3D view has drawn it, handles
  // events (for tests and the benchmark; the window never waits).
  void WaitForFrame();
  // A change is not shown yet: its frame is asked for or under way.
  bool FramePending() const;
  // The settings of the frame shown (none before the first).
  const std::optional<PreviewRequest>& ShownRequest() const { return shown_request_; }

  // The scope chosen in the window: the whole model unless one is picked.
  const MapScope& Scope() const { return scope_; }
  // The scope in words (ScopeText: "texture 'bark'", "face tag 200"); empty for the whole model.
  QString ScopeCaption() const;

  // The projection chosen in the window, which the view shows and "proceed!" writes while the
  // window is open: the planar kind (the main window's method) unless another is picked, with
  // the aspect and tile choices. Delete mode ignores it.
  ProjectionChoice Projection() const;
  // Why the projection controls hold no projection ("Tile every: ..."); empty when they do.
  QString ProjectionProblem() const;
  // The projection in words for a caption: "box, aspect kept, tiled every 2 units"; empty for
  // the main window's method alone.
  QString ProjectionCaption() const;
  // Sets the projection controls (as the user would).
  void ChooseProjection(const ProjectionChoice& choice);
  // A folder to look for the model's images in after the usual ones (kept in the settings); the
  // model is read again.
  void SetTextureFolder(const QString& folder);
  // Picks a scope from the lists (as the user would); false when the model has no such choice.
  bool ChooseScope(const MapScope& scope);

  // The window's place, size and switches.
  PreviewSettings CurrentSettings() const;
  void ApplySettings(const PreviewSettings& settings);

  // Parts, for the main window's wiring and for tests.
  ModelView* View() const { return view_; }
  UvLayoutView* UvLayout() const { return uv_layout_; }
  QComboBox* ScopeBox() const { return scope_box_; }
  QComboBox* ProjectionBox() const { return projection_box_; }
  QCheckBox* KeepAspectBox() const { return keep_aspect_; }
  QCheckBox* TileBox() const { return tile_; }
  QLineEdit* TileEdit() const { return tile_units_; }
  QRadioButton* NewUvButton() const { return new_uv_; }
  QRadioButton* CurrentUvButton() const { return current_uv_; }
  QCheckBox* ModelTexturesBox() const { return model_textures_; }
  QCheckBox* TintFlagsBox() const { return tint_flags_; }
  QCheckBox* TintBackBox() const { return tint_back_; }
  QCheckBox* WireframeBox() const { return wireframe_; }
  QCheckBox* PerspectiveBox() const { return perspective_; }
  QTabWidget* Tabs() const { return tabs_; }
  QSplitter* Splitter() const { return splitter_; }
  QTableWidget* CountsTable() const { return counts_table_; }
  QTableWidget* GroupsTable() const { return groups_table_; }
  QTableWidget* ChangesTable() const { return changes_table_; }
  QLabel* ChangesLabel() const { return changes_label_; }
  QTableWidget* ProblemsTable() const { return problems_table_; }
  QLabel* StatusLabel() const { return status_; }
  QLabel* UpdatingLabel() const { return updating_; }

 signals:
  // The user picked another scope.
  void ScopeChanged();
  // The projection controls changed.
  void ProjectionChanged();
  // "Use" on a row of the report: the method the row names (0..5).
  void UseMethodRequested(int method);
  // The window was closed by the user.
  void Closed();
  // A file was dropped on the window.
  void ModelDropped(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void FillScopeBox();
  void UpdateTitle();
  void Refresh();
  // Asks the worker for the frame of the current settings.
  void RequestFrame();
  void ApplyFrame(PreviewFrame frame);
  // Hides "updating..." once the frame asked for last is shown whole, the 3D view's picture too.
  void FrameShown();
  void ShowChanges(const std::optional<ChangeList>& changes);
  void ShowReport();
  void ApplySwitches();
  void ScopePicked(int index);
  void UseGroup(int row);
  void ShowProblems();
  void ShowProblemLine(int row);
  void SelectFoundLine();
  void ProjectionPicked();
  // The main window's parameters with the window's scope and projection: what "proceed!" runs.
  std::optional<MapParameters> RunParameters() const;
  void ApplySidePane();

  // The worker of a model closed, told to stop: let go once its step under way is done, so
  // that closing or switching a large model never waits for it.
  void RetireWorker();
  void LetRetiredWorkersGo();

  std::unique_ptr<PreviewWorker> worker_;
  std::vector<std::unique_ptr<PreviewWorker>> retired_;
  // What the window itself needs of the model, copied when it is read: the worker owns the
  // session.
  std::vector<ScopeChoice> choices_;
  std::vector<ModelWarning> warnings_;
  std::size_t warnings_not_kept_ = 0;
  // Counts the models read: a frame posted for an earlier one is dropped.
  std::uint64_t model_serial_ = 0;
  // The generation of the frame last asked for, and of the one shown.
  std::uint64_t asked_ = 0, shown_ = 0;
  // Of the frame shown: its settings, its report (which "Use" reads) and its unreadable lines.
  std::optional<PreviewRequest> shown_request_;
  std::optional<ProjectionReport> shown_report_;
  std::vector<PreviewSession::LineProblem> shown_unreadable_;
  // A line of the Problems tab to find among the changes once they are shown.
  QString find_line_;
  QString model_path_;
  std::optional<MapParameters> params_;
  QString params_message_;
  QString model_status_;  // what the status line says of the model itself
  MapScope scope_;
  bool changes_stale_ = true;
  int side_pane_ = 0;  // the side pane's width to restore when shown; 0: the splitter's own

  ModelView* view_ = nullptr;
  UvLayoutView* uv_layout_ = nullptr;
  QComboBox* scope_box_ = nullptr;
  QComboBox* projection_box_ = nullptr;
  QCheckBox* keep_aspect_ = nullptr;
  QCheckBox* tile_ = nullptr;
  QLineEdit* tile_units_ = nullptr;
  QRadioButton* new_uv_ = nullptr;
  QRadioButton* current_uv_ = nullptr;
  QCheckBox* model_textures_ = nullptr;
  QCheckBox* tint_flags_ = nullptr;
  QCheckBox* tint_back_ = nullptr;
  QCheckBox* wireframe_ = nullptr;
  QCheckBox* perspective_ = nullptr;
  QToolButton* fit_ = nullptr;
  QLabel* legend_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QTableWidget* counts_table_ = nullptr;
  QTableWidget* groups_table_ = nullptr;
  QLabel* report_note_ = nullptr;
  QTableWidget* changes_table_ = nullptr;
  QTableWidget* problems_table_ = nullptr;
  QToolButton* texture_folder_button_ = nullptr;
  QString texture_folder_;
  std::vector<std::filesystem::path> texture_folders_;
  QLabel* changes_label_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* updating_ = nullptr;
  // Asks for the frame once the events of a change are handled: a burst of changes asks once.
  QTimer* request_timer_ = nullptr;
  // Shows "updating..." when a frame is slow to come, not for every quick one.
  QTimer* updating_timer_ = nullptr;
  // Looks for retired workers that have stopped.
  QTimer* retired_timer_ = nullptr;
};

}  // namespace vantexer

#endif  // VANTEXER_PREVIEW_MODEL_PREVIEW_WINDOW_H_
