/*
 * Turns the window's controls into requests for a background PreviewWorker and shows the frames
 * that come back. A change calls Refresh, which starts a zero-length timer; RequestFrame then
 * sends the settings, and the worker's frame is queued back to this thread, where ApplyFrame hands
 * it to the 3D view, the UV layout and the tables. Two numbers sort out late results:
 * model_serial_ tells one opened model from the next, and asked_ against shown_ tells whether a
 * request is still unanswered. CloseModel has to run before another model is loaded, since it
 * retires the worker and resets this shared state.
 */
#include "preview/model_preview_window.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "base/mapping_method.h"
#include "command/map_request.h"
#include "mapping/model_file.h"
#include "mapping/model_kind.h"
#include "mapping/number_text.h"
#include "model/model_scope.h"
#include "preview/model_view.h"
#include "preview/uv_layout_view.h"
#include "report_text/check_text.h"
#include "report_text/projection_text.h"
#include "scene/face_tints.h"
#include "scene/preview_worker.h"
#include "scene/projection_arrow.h"
#include "scene/texture_files.h"
#include "scene/word_diff.h"

namespace vantexer {
namespace {

// The length is passed along because a string_view need not end with a zero byte. Bytes are read
// in the system's local encoding, not as UTF-8 regardless of the platform.
QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The item has no parent here; the table it is put into with setItem takes ownership. Leaving out
// Qt::ItemIsEditable keeps the text read-only, while the row can still be selected.
QTableWidgetItem* Cell(const QString& text, bool right = false) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QTableWidget* MakeTable(QWidget* parent, const QStringList& headers) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setHorizontalHeaderLabels(headers);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Rows as high as the text needs, so that the counts fit without scrolling.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
  return table;
}

// A small coloured square and a caption, for the legend.
QString LegendEntry(TintColor color, std::string_view label) {
  // Both values go into one arg call, which replaces the two markers in a single pass, so a
  // percent sign in the label is not taken for a marker. The label is escaped because the legend
  // is shown as rich text.
  const QColor c = QColor::fromRgbF(color.r, color.g, color.b);
  return QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2")
      .arg(c.name(), FromBytes(label).toHtmlEscaped());
}

// The text of a changed line with the words that changed marked, as HTML kept on one line.
QString MarkedLine(std::string_view text, const std::vector<TextRange>& changed) {
  QString html = QStringLiteral("<span style=\"white-space:pre\">");
  std::size_t at = 0;
  for (const TextRange& r : changed) {
    html += FromBytes(text.substr(at, r.begin - at)).toHtmlEscaped();
    html += QStringLiteral("<span style=\"background-color:#ffd966\">") +
            FromBytes(text.substr(r.begin, r.end - r.begin)).toHtmlEscaped() +
            QStringLiteral("</span>");
    at = r.end;
  }
  html += FromBytes(text.substr(at)).toHtmlEscaped() + QStringLiteral("</span>");
  return html;
}

// Draws a cell from the HTML in its Qt::UserRole (the changed words marked), over the usual
// background and selection; a cell without it as usual.
class MarkedTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QString html = index.data(Qt::UserRole).toString();
    if (html.isEmpty()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // With its text removed, the style draws just the background, selection and focus of the cell;
    // the HTML document then supplies the text. Otherwise the plain text would show beneath the
    // marked one.
    cell.text.clear();
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    QTextDocument document;
    document.setDefaultFont(cell.font);
    document.setDocumentMargin(0);
    document.setHtml(html);
    // Clip and translation apply to the painter shared with the other cells, so they are undone by
    // restore. The clip cuts off long lines at the cell's edge, since the document is not wrapped
    // to the cell's width.
    painter->save();
    painter->setClipRect(cell.rect);
    // Centres the document vertically: in a cell 24 pixels high, a document of 16 starts 4 pixels
    // below the top.
    const double top = cell.rect.top() + (cell.rect.height() - document.size().height()) / 2;
    painter->translate(cell.rect.left() + 4, top);
    document.drawContents(painter);
    painter->restore();
  }
};

// A whole-model projection as the window's controls name it: "Box, keep aspect".
QString ChoiceCaption(const ProjectionChoice& choice) {
  QString caption = choice.kind == ProjectionKind::kPlanar
                        ? QStringLiteral("main window's method")
                        : FromBytes(KindRow(choice.kind).caption);
  // A tile length takes precedence over keep_aspect, so a choice with both set is named by its
  // tile alone. ProjectionCaption follows the same precedence for the title.
  if (choice.tile > 0) {
    caption += QStringLiteral(", tile every %1 units").arg(choice.tile);
  } else if (choice.keep_aspect) {
    caption += QStringLiteral(", keep aspect");
  }
  return caption;
}

}  // namespace

ModelPreviewWindow::ModelPreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("ModelPreview"));
  // Closing just hides the window, so its model, worker and settings stay as they are for the next
  // time it is shown.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAcceptDrops(true);
  // The controls have to exist before UpdateTitle, which reads the projection controls for its
  // caption.
  CreateControls();
  UpdateTitle();
  resize(1000, 640);
}

// The worker stops first: it posts its frames to this window.
ModelPreviewWindow::~ModelPreviewWindow() {
  // Their frames would reach a window that is gone: each is stopped and waited for here.
  worker_.reset();
  retired_.clear();
}

// Builds the widgets and connects them at the end. Starting values are set before the connections
// are made, so they trigger neither Refresh nor ApplySwitches while some of the members are still
// unset.
void ModelPreviewWindow::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);

  auto* bar = new QHBoxLayout();
  bar->addWidget(new QLabel(QStringLiteral("Scope:"), this));
  scope_box_ = new QComboBox(this);
  scope_box_->setObjectName(QStringLiteral("scopeBox"));
  scope_box_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  bar->addWidget(scope_box_);
  bar->addSpacing(12);
  new_uv_ = new QRadioButton(QStringLiteral("New UV"), this);
  current_uv_ = new QRadioButton(QStringLiteral("Current UV"), this);
  new_uv_->setChecked(true);
  new_uv_->setToolTip(QStringLiteral("The uv \"proceed!\" would write (Ctrl+N switches)"));
  current_uv_->setToolTip(QStringLiteral("The uv the file holds now (Ctrl+N switches)"));
  auto* switch_uv = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
  // Checks whichever radio button is off; the two share a parent and exclude each other, so the
  // other one goes off by itself.
  connect(switch_uv, &QShortcut::activated, this,
          [this] { (new_uv_->isChecked() ? current_uv_ : new_uv_)->setChecked(true); });
  bar->addWidget(new_uv_);
  bar->addWidget(current_uv_);
  bar->addSpacing(12);
  model_textures_ = new QCheckBox(QStringLiteral("Model textures"), this);
  tint_flags_ = new QCheckBox(QStringLiteral("Tint flagged faces"), this);
  tint_back_ = new QCheckBox(QStringLiteral("Tint back faces"), this);
  wireframe_ = new QCheckBox(QStringLiteral("Wireframe"), this);
  perspective_ = new QCheckBox(QStringLiteral("Perspective"), this);
  model_textures_->setChecked(true);
  tint_flags_->setChecked(true);
  perspective_->setChecked(true);
  for (QCheckBox* box : {model_textures_, tint_flags_, tint_back_, wireframe_, perspective_}) {
    bar->addWidget(box);
  }
  fit_ = new QToolButton(this);
  fit_->setText(QStringLiteral("Fit"));
  fit_->setToolTip(QStringLiteral("Show the whole model (F)"));
  bar->addWidget(fit_);
  bar->addStretch(1);
  layout->addLayout(bar);

  // The projection: the main window's method, or one that fits the whole model.
  auto* projection_bar = new QHBoxLayout();
  projection_bar->addWidget(new QLabel(QStringLiteral("Projection:"), this));
  projection_box_ = new QComboBox(this);
  projection_box_->setObjectName(QStringLiteral("projectionBox"));
  projection_box_->addItem(QStringLiteral("main window's method"));
  // Entry 0 stands for the main window's method, so kind i of kProjectionKinds sits at index i +
  // 1. Projection and ChooseProjection convert with the same offset, and the saved settings hold
  // this index too.
  for (const ProjectionKindRow& row : kProjectionKinds) {
    projection_box_->addItem(FromBytes(row.caption));
  }
  projection_box_->setToolTip(
      QStringLiteral("Box, cylinder, sphere and per face give faces uv of their own: vertex lines "
                     "that faces share get copies where their faces need other uv"));
  projection_bar->addWidget(projection_box_);
  keep_aspect_ = new QCheckBox(QStringLiteral("Keep aspect"), this);
  keep_aspect_->setToolTip(
      QStringLiteral("One model unit gives the same share of the texture along u and v"));
  projection_bar->addWidget(keep_aspect_);
  tile_ = new QCheckBox(QStringLiteral("Tile every"), this);
  tile_->setToolTip(QStringLiteral("Repeat the texture every so many model units"));
  projection_bar->addWidget(tile_);
  tile_units_ = new QLineEdit(QStringLiteral("1"), this);
  tile_units_->setObjectName(QStringLiteral("tileUnits"));
  tile_units_->setMaximumWidth(tile_units_->fontMetrics().horizontalAdvance(QStringLiteral("0000.000")) + 12);
  projection_bar->addWidget(tile_units_);
  projection_bar->addWidget(new QLabel(QStringLiteral("units"), this));
  projection_bar->addStretch(1);
  texture_folder_button_ = new QToolButton(this);
  texture_folder_button_->setText(QStringLiteral("Texture folder..."));
  texture_folder_button_->setToolTip(QStringLiteral(
      "A folder to look for the model's images in, after the model's folder, its textures "
      "folder and the textures folder beside it"));
  projection_bar->addWidget(texture_folder_button_);
  layout->addLayout(projection_bar);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  auto* left = new QWidget(splitter_);
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 0, 0);
  view_ = new ModelView(left);
  view_->setObjectName(QStringLiteral("modelView"));
  left_layout->addWidget(view_, 1);
  legend_ = new QLabel(left);
  legend_->setTextFormat(Qt::RichText);
  QStringList entries;
  for (const TintLegendEntry& entry : kTintLegend) entries << LegendEntry(entry.color, entry.label);
  entries << LegendEntry(kBackFaceColor, kBackFaceLabel);
  legend_->setText(entries.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
  left_layout->addWidget(legend_);
  splitter_->addWidget(left);

  tabs_ = new QTabWidget(splitter_);
  uv_layout_ = new UvLayoutView(tabs_);
  uv_layout_->setToolTip(QStringLiteral(
      "The worked faces in uv space. Orange edges are seams: there the projection gives faces "
      "that share vertex lines different uv, and the lines get copies."));
  // The tabs are addressed by position elsewhere: 0 is the layout, 1 the report, 2 the changes and
  // 3 the problems. RequestFrame, ShowProblemLine and the tab handler rely on 2, ShowProblems on
  // 3, and the settings store the index, so adding a tab in between means changing those places.
  tabs_->addTab(uv_layout_, QStringLiteral("UV Layout"));

  auto* report = new QWidget(tabs_);
  auto* report_layout = new QVBoxLayout(report);
  counts_table_ = MakeTable(report, {QStringLiteral("Faces"), QStringLiteral("New UV"),
                                     QStringLiteral("Current UV")});
  counts_table_->setObjectName(QStringLiteral("countsTable"));
  report_layout->addWidget(counts_table_, 2);
  groups_table_ = MakeTable(report, {QStringLiteral("Texture"), QStringLiteral("Faces"),
                                     QStringLiteral("Best"), QStringLiteral("Clean"), QString()});
  groups_table_->horizontalHeaderItem(2)->setToolTip(
      QStringLiteral("The fixed method that leaves most of this texture's area clean, or the "
                     "whole-model projection that does better"));
  groups_table_->horizontalHeaderItem(3)->setToolTip(
      QStringLiteral("Clean share: how much of this texture's area is fine under its best method"));
  groups_table_->setObjectName(QStringLiteral("groupsTable"));
  // The texture name takes the room that is left, so that "Use" stays in sight in a narrow pane.
  groups_table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  groups_table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  groups_table_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Fixed);
  groups_table_->setColumnWidth(4, groups_table_->fontMetrics().horizontalAdvance(QStringLiteral("Use")) + 24);
  report_layout->addWidget(groups_table_, 3);
  report_note_ = new QLabel(report);
  report_note_->setWordWrap(true);
  report_layout->addWidget(report_note_);
  tabs_->addTab(report, QStringLiteral("Report"));

  auto* changes = new QWidget(tabs_);
  auto* changes_layout = new QVBoxLayout(changes);
  changes_label_ = new QLabel(changes);
  changes_label_->setObjectName(QStringLiteral("changesLabel"));
  changes_layout->addWidget(changes_label_);
  changes_table_ = MakeTable(changes, {QStringLiteral("Line"), QStringLiteral("Old text"),
                                       QStringLiteral("New text")});
  changes_table_->setObjectName(QStringLiteral("changesTable"));
  changes_table_->setWordWrap(false);
  // Both texts stay in view, side by side, with the changed words marked.
  changes_table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  changes_table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  changes_table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  // setItemDelegateForColumn does not take ownership, so the table is given as the parent that
  // deletes the delegates. Column 0 keeps the usual delegate, because its cells carry no HTML.
  changes_table_->setItemDelegateForColumn(1, new MarkedTextDelegate(changes_table_));
  changes_table_->setItemDelegateForColumn(2, new MarkedTextDelegate(changes_table_));
  changes_layout->addWidget(changes_table_, 1);
  tabs_->addTab(changes, QStringLiteral("Changes"));

  auto* problems = new QWidget(tabs_);
  auto* problems_layout = new QVBoxLayout(problems);
  problems_table_ = MakeTable(problems, {QStringLiteral("Line"), QStringLiteral("Problem")});
  problems_table_->setObjectName(QStringLiteral("problemsTable"));
  problems_table_->setWordWrap(false);
  problems_table_->horizontalHeader()->setStretchLastSection(true);
  problems_table_->setToolTip(
      QStringLiteral("Double-click a line to find it among the lines \"proceed!\" changes"));
  problems_layout->addWidget(problems_table_, 1);
  tabs_->addTab(problems, QStringLiteral("Problems"));
  connect(problems_table_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { ShowProblemLine(row); });
  splitter_->addWidget(tabs_);
  splitter_->setStretchFactor(0, 3);
  splitter_->setStretchFactor(1, 2);
  layout->addWidget(splitter_, 1);

  auto* status_bar = new QHBoxLayout();
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_bar->addWidget(status_, 1);
  updating_ = new QLabel(QStringLiteral("updating\u2026"), this);
  updating_->setObjectName(QStringLiteral("updating"));
  updating_->setToolTip(
      QStringLiteral("The view, the layout and the tables show the settings before the change "
                     "until the new ones are computed"));
  updating_->hide();
  status_bar->addWidget(updating_);
  layout->addLayout(status_bar);

  // The activated signal comes from the user's choice and not from setCurrentIndex. That lets
  // FillScopeBox and CloseModel change the box without a scope change, and it is why ChooseScope
  // calls ScopePicked itself.
  connect(scope_box_, &QComboBox::activated, this, &ModelPreviewWindow::ScopePicked);
  for (QRadioButton* radio : {new_uv_, current_uv_}) {
    // A switch toggles both buttons, one off and one on. Reacting to the one that goes on gives a
    // single Refresh.
    connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) Refresh();
    });
  }
  for (QCheckBox* box : {model_textures_, tint_flags_, tint_back_, wireframe_, perspective_}) {
    connect(box, &QCheckBox::toggled, this, &ModelPreviewWindow::ApplySwitches);
  }
  connect(fit_, &QToolButton::clicked, view_, &ModelView::Fit);
  connect(view_, &ModelView::PictureShown, this, &ModelPreviewWindow::FrameShown);
  // Unlike the scope box, this one reports changes made by code as well, so ChooseProjection need
  // not call ProjectionPicked. ApplySettings blocks these signals instead.
  connect(projection_box_, &QComboBox::currentIndexChanged, this,
          &ModelPreviewWindow::ProjectionPicked);
  for (QCheckBox* box : {keep_aspect_, tile_}) {
    connect(box, &QCheckBox::toggled, this, &ModelPreviewWindow::ProjectionPicked);
  }
  connect(tile_units_, &QLineEdit::textChanged, this, &ModelPreviewWindow::ProjectionPicked);
  connect(texture_folder_button_, &QToolButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Texture folder"),
        texture_folder_.isEmpty() ? QFileInfo(model_path_).absolutePath() : texture_folder_);
    if (!folder.isEmpty()) SetTextureFolder(folder);
  });
  request_timer_ = new QTimer(this);
  request_timer_->setSingleShot(true);
  request_timer_->setInterval(0);
  connect(request_timer_, &QTimer::timeout, this, &ModelPreviewWindow::RequestFrame);
  // Polls the retired workers every 50 ms, so that the window can drop a stopped one without
  // waiting for it. The timer runs only from RetireWorker until the list is empty.
  retired_timer_ = new QTimer(this);
  retired_timer_->setInterval(50);
  connect(retired_timer_, &QTimer::timeout, this, &ModelPreviewWindow::LetRetiredWorkersGo);
  // The label waits 150 ms, so a frame that arrives sooner leaves no flicker. The check in the
  // handler is made again at that moment, as the frame or the picture may have come in the
  // meantime.
  updating_timer_ = new QTimer(this);
  updating_timer_->setSingleShot(true);
  updating_timer_->setInterval(150);
  connect(updating_timer_, &QTimer::timeout, this, [this] {
    if (FramePending() || view_->PicturePending()) updating_->show();
  });
  // The changes are computed only while their tab is shown.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // If the request timer is running, nothing is asked here: RequestFrame will soon look at the
    // current tab and include the changes by itself. A request already under way without changes
    // is followed by a new one that has them.
    if (index == 2 && changes_stale_ && worker_ && !request_timer_->isActive()) RequestFrame();
  });
}

// These switches change how the views draw what they already hold, so no frame is asked of the
// worker. The flag tints are passed to the UV layout as well, which keeps both views showing the
// same thing.
void ModelPreviewWindow::ApplySwitches() {
  ModelViewSwitches s;
  s.model_textures = model_textures_->isChecked();
  s.tint_flags = tint_flags_->isChecked();
  s.tint_back = tint_back_->isChecked();
  s.wireframe = wireframe_->isChecked();
  s.perspective = perspective_->isChecked();
  view_->SetSwitches(s);
  uv_layout_->SetTintsShown(s.tint_flags);
}

bool ModelPreviewWindow::OpenModel(const QString& path) {
  // The same model read again (after "proceed!" or a restore) keeps its scope where it can.
  const MapScope kept = path == model_path_ ? scope_ : MapScope{};
  // The layout's zoom is reset for another model but kept when the same file is read again. Both
  // this test and the kept scope must come before CloseModel, which clears model_path_ and scope_.
  if (path != model_path_) uv_layout_->Fit();
  CloseModel();
  model_path_ = path;
  const std::string file = QFile::encodeName(path).toStdString();
  // What "proceed!" refuses is not shown as if it were a model.
  if (const std::string why = NotModelFile(file); !why.empty()) {
    // On a refusal the window stays without a worker. Refresh and RequestFrame then return early,
    // so this message is not overwritten by a later change of the settings.
    model_status_ = QStringLiteral("not a model script: ") + QString::fromStdString(why);
    status_->setText(model_status_);
    UpdateTitle();
    return false;
  }
  std::unique_ptr<PreviewSession> session;
  try {
    // A file that cannot be loaded ends in the catch below, after the earlier model has been
    // closed; the window then shows the reason in place of a model.
    session = std::make_unique<PreviewSession>(LoadLines(file));
  } catch (const std::exception& e) {
    model_status_ = QString::fromStdString(e.what());
    status_->setText(model_status_);
    UpdateTitle();
    return false;
  }
  // What the window reads of the model later is copied now; the mesh is shared, read only.
  const std::shared_ptr<const PreviewMesh> mesh_pointer = session->MeshPointer();
  const PreviewMesh& mesh = *mesh_pointer;
  // These copies must be taken before the session is moved into the worker. Afterwards the session
  // pointer here is empty, and the worker's thread may be using the object.
  choices_ = session->Choices();
  warnings_ = session->GetModel().warnings;
  warnings_not_kept_ = session->GetModel().warnings_not_kept;
  texture_folders_ = TextureFolders(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(),
                                    QFile::encodeName(texture_folder_).toStdString());
  // The view gets the mesh before the first frame can arrive, since ApplyFrame hands it corner uv
  // and tints that belong to this mesh. It also looks up the textures here, and the counts in the
  // status text below are read from it.
  view_->SetModel(mesh_pointer, session->GetModel().materials, texture_folders_);
  // From here on the session is the worker's alone. Its frames come back through the event
  // loop; one posted for an earlier model, or superseded meanwhile, is dropped there.
  const std::uint64_t serial = ++model_serial_;
  worker_ = std::make_unique<PreviewWorker>(std::move(session), [this, serial](PreviewFrame frame) {
    // The frame is moved into shared storage so that the posted lambda can be copied without
    // copying the frame's arrays. The callback touches no widget itself: the queued call runs in
    // the window's thread, and the serial is compared there.
    auto posted = std::make_shared<PreviewFrame>(std::move(frame));
    QMetaObject::invokeMethod(
        this,
        [this, serial, posted] {
          if (serial == model_serial_) ApplyFrame(std::move(*posted));
        },
        Qt::QueuedConnection);
  });
  // The box has to be filled before the kept scope is chosen, because ChooseScope selects an entry
  // by its index. CloseModel reset scope_, so finding the kept scope counts as a change, and
  // ScopePicked emits ScopeChanged for it.
  FillScopeBox();
  if (!kept.empty() && !ChooseScope(kept)) emit ScopeChanged();  // gone: the whole model
  UpdateTitle();
  Refresh();
  QString status = QStringLiteral("%1 faces drawn").arg(mesh.faces_drawn);
  if (mesh.faces_left_out > 0) {
    status += QStringLiteral(", %1 left out (a vertex without a position)").arg(mesh.faces_left_out);
  }
  if (view_->TexturesNamed() > 0) {
    status += QStringLiteral("; %1 of %2 textures found")
                  .arg(view_->TexturesFound())
                  .arg(view_->TexturesNamed());
  }
  // The model keeps a limited list of warnings and counts the rest, so the total is the sum of
  // both: 100 kept and 20 more show as 120.
  const std::size_t warnings = warnings_.size() + warnings_not_kept_;
  if (warnings > 0) status += QStringLiteral("; %1 warnings while reading").arg(warnings);
  model_status_ = status;
  status_->setText(params_message_.isEmpty() ? model_status_ : params_message_);
  return true;
}

// Asks the worker to stop without waiting for it, so that closing or changing a model does not
// freeze the window during a long computation. Moving the pointer leaves worker_ null, which the
// other methods read as "no model".
void ModelPreviewWindow::RetireWorker() {
  if (!worker_) return;
  worker_->RequestStop();
  retired_.push_back(std::move(worker_));
  retired_timer_->start();
}

// Erasing a worker destroys it. Those that report Stopped are taken, so the destructor finds its
// work already over; the others wait for the next tick.
void ModelPreviewWindow::LetRetiredWorkersGo() {
  std::erase_if(retired_, [](const auto& worker) { return worker->Stopped(); });
  if (retired_.empty()) retired_timer_->stop();
}

void ModelPreviewWindow::CloseModel() {
  // What the worker posted before is dropped by the serial; it delivers nothing more.
  RetireWorker();
  // Frames already in the event queue carry the old serial. If model_serial_ goes from 4 to 5
  // here, a queued frame with 4 is dropped when its turn comes, even though the window has another
  // worker by then.
  ++model_serial_;
  // Equal numbers mean that nothing is pending. Without this, an unanswered request to the old
  // worker would leave FramePending true once a new worker is there.
  asked_ = shown_ = 0;
  request_timer_->stop();
  updating_timer_->stop();
  updating_->hide();
  choices_.clear();
  warnings_.clear();
  warnings_not_kept_ = 0;
  shown_request_.reset();
  shown_report_.reset();
  shown_unreadable_.clear();
  find_line_.clear();
  changes_stale_ = true;
  model_path_.clear();
  scope_ = MapScope{};
  view_->ClearModel();
  uv_layout_->SetLayout({});
  counts_table_->setRowCount(0);
  groups_table_->setRowCount(0);
  changes_table_->setRowCount(0);
  changes_label_->clear();
  report_note_->clear();
  ShowProblems();
  model_status_.clear();
  status_->clear();
  scope_box_->clear();
  UpdateTitle();
}

// Entry 0 is the whole model and choice i is entry i + 1; ChooseScope and ScopePicked convert with
// the same offset. With three choices, the last one is entry 3 and is read back as choices_[2].
void ModelPreviewWindow::FillScopeBox() {
  scope_box_->clear();
  scope_box_->addItem(QStringLiteral("Whole model"));
  if (!worker_) return;
  for (const ScopeChoice& choice : choices_) {
    scope_box_->addItem(QString::fromStdString(ScopeText(choice.scope)));
  }
  scope_box_->setCurrentIndex(0);
}

QString ModelPreviewWindow::ScopeCaption() const {
  return QString::fromStdString(ScopeText(scope_));
}

// Selects a scope from code. An empty scope is the whole model and is accepted whenever a model is
// open; another one must match an entry of choices_. On false, neither the box nor scope_ has
// changed. True does not imply a signal, as ScopePicked stays quiet when the scope is the current
// one.
bool ModelPreviewWindow::ChooseScope(const MapScope& scope) {
  if (!worker_) return false;
  if (scope.empty()) {
    scope_box_->setCurrentIndex(0);
    ScopePicked(0);
    return true;
  }
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    if (SameScope(choices_[i].scope, scope)) {
      scope_box_->setCurrentIndex(static_cast<int>(i) + 1);
      ScopePicked(static_cast<int>(i) + 1);
      return true;
    }
  }
  return false;
}

void ModelPreviewWindow::ScopePicked(int index) {
  MapScope picked;
  // Index 0, and an index outside the list such as the -1 of an empty box, leave the picked scope
  // empty, which means the whole model.
  if (worker_ && index > 0 && static_cast<std::size_t>(index) <= choices_.size()) {
    picked = choices_[static_cast<std::size_t>(index) - 1].scope;
  }
  // Picking the current entry again ends here, with no new frame and no ScopeChanged.
  if (SameScope(picked, scope_)) return;
  scope_ = picked;
  UpdateTitle();
  Refresh();
  emit ScopeChanged();
}

// Joins the parts that are not empty, for example "Model Preview - name.rwx - box, aspect kept".
// Scope and projection are read from the window's present state, so the methods that change either
// call this afterwards.
void ModelPreviewWindow::UpdateTitle() {
  QString title = QStringLiteral("Model Preview");
  if (!model_path_.isEmpty()) title += QStringLiteral(" - ") + QFileInfo(model_path_).fileName();
  const QString scope = ScopeCaption();
  if (!scope.isEmpty()) title += QStringLiteral(" - ") + scope;
  if (projection_box_ != nullptr) {
    const QString projection = ProjectionCaption();
    if (!projection.isEmpty()) title += QStringLiteral(" - ") + projection;
  }
  setWindowTitle(title);
}

void ModelPreviewWindow::SetParameters(const MapParameters& params) {
  params_ = params;
  params_message_.clear();
  Refresh();
}

// Without parameters, RunParameters returns nothing, so the next frame is asked for without a
// mapping. The message takes precedence over a projection problem in Refresh and stays until
// SetParameters clears it.
void ModelPreviewWindow::SetParametersInvalid(const QString& message) {
  params_.reset();
  params_message_ = message;
  Refresh();
}

// Joins the main window's parameters with this window's scope and projection. The result is
// nullopt if the parameters are invalid or the tile length is unusable, so callers need no check
// of their own. When the run deletes uv, the projection is left as params_ has it, since nothing
// is projected.
std::optional<MapParameters> ModelPreviewWindow::RunParameters() const {
  if (!params_ || !ProjectionProblem().isEmpty()) return std::nullopt;
  MapParameters run = *params_;
  run.scope = scope_;
  if (!run.DeleteUV) run.projection = Projection();
  return run;
}

// Reads the choice from the controls. The tile length is set only if its text passes
// ProjectionProblem, so ParseNumber is not given text it cannot read; with a bad length the choice
// comes back untiled.
ProjectionChoice ModelPreviewWindow::Projection() const {
  ProjectionChoice choice;
  const int index = projection_box_->currentIndex();
  if (index > 0 && static_cast<std::size_t>(index) <= std::size(kProjectionKinds)) {
    choice.kind = kProjectionKinds[static_cast<std::size_t>(index) - 1].kind;
  }
  choice.keep_aspect = keep_aspect_->isChecked();
  if (tile_->isChecked() && ProjectionProblem().isEmpty()) {
    choice.tile = ParseNumber(tile_units_->text().trimmed().toStdString());
  }
  return choice;
}

// Returns an empty string when there is nothing to report, which includes whatever stands in the
// length field while tiling is off. The text is checked as a number first and for its range after
// that, so "abc" gets the number message and "0" the one about the length.
QString ModelPreviewWindow::ProjectionProblem() const {
  if (!tile_->isChecked()) return {};
  const std::string text = tile_units_->text().trimmed().toStdString();
  if (const std::string problem = NumberProblem(text); !problem.empty()) {
    return QStringLiteral("Tile every: ") + QString::fromStdString(problem);
  }
  // Written as a negated comparison so that a value which is not a number would be refused too,
  // besides zero and negative lengths.
  if (!(ParseNumber(text) > 0)) return QStringLiteral("Tile every: a length above 0 is needed");
  return {};
}

QString ModelPreviewWindow::ProjectionCaption() const {
  const ProjectionChoice choice = Projection();
  QStringList parts;
  if (choice.kind != ProjectionKind::kPlanar) parts << projection_box_->currentText().toLower();
  // Tiling already decides the scale, so the aspect is left out of the caption when a tile length
  // is in force. A box projection tiled every 2 units reads "box, tiled every 2 units" if the
  // kind's caption is "Box".
  if (choice.keep_aspect && !(choice.tile > 0)) parts << QStringLiteral("aspect kept");
  if (choice.tile > 0) {
    parts << QStringLiteral("tiled every %1 units").arg(tile_units_->text().trimmed());
  }
  return parts.join(QStringLiteral(", "));
}

// Sets the controls and lets their signals do the rest. Several may change, and ProjectionPicked
// then runs for each of them, but the calls to Refresh restart one timer and so lead to one
// request.
void ModelPreviewWindow::ChooseProjection(const ProjectionChoice& choice) {
  int index = 0;
  for (std::size_t i = 0; i < std::size(kProjectionKinds); ++i) {
    if (kProjectionKinds[i].kind == choice.kind) index = static_cast<int>(i) + 1;
  }
  if (choice.kind == ProjectionKind::kPlanar) index = 0;
  projection_box_->setCurrentIndex(index);
  keep_aspect_->setChecked(choice.keep_aspect);
  tile_->setChecked(choice.tile > 0);
  // Fifteen significant digits write 0.1 as "0.1"; seventeen would show its binary rounding as
  // 0.10000000000000001. The field keeps its old text when the choice has no tile length.
  if (choice.tile > 0) tile_units_->setText(QString::number(choice.tile, 'g', 15));
}

void ModelPreviewWindow::ProjectionPicked() {
  tile_units_->setEnabled(tile_->isChecked());
  UpdateTitle();
  Refresh();
  emit ProjectionChanged();
}

// Marks the listed changes as outdated even when no model is open, so that they are computed anew
// the next time their tab is shown. The status line shows the most pressing message: invalid
// parameters, then a projection problem, then the model's own status.
void ModelPreviewWindow::Refresh() {
  changes_stale_ = true;
  if (!worker_) return;
  const QString problem = params_message_.isEmpty() ? ProjectionProblem() : params_message_;
  status_->setText(problem.isEmpty() ? model_status_ : problem);
  // The frame is asked for as soon as the events of this change are handled: a burst of changes
  // asks once.
  request_timer_->start();
}

void ModelPreviewWindow::RequestFrame() {
  // Two callers come here without waiting for the timer, WaitForFrame and the tab handler.
  // Stopping it prevents a second, identical request.
  request_timer_->stop();
  if (!worker_) return;
  PreviewRequest request;
  // An empty run is sent as well: the frame still comes back, and ShowChanges then explains why
  // there is no mapping.
  request.run = RunParameters();
  request.show_new = new_uv_->isChecked();
  // The list of changes is asked for only while its tab is open. In the other case changes_stale_
  // stays true, and the tab handler asks for the list later.
  request.changes = tabs_->currentIndex() == 2;
  request.keep_changes = kShownChanges;
  asked_ = worker_->Request(std::move(request));
  // A new request starts the 150 ms afresh as long as the label is hidden. Once it is shown it
  // stays, so a run of requests does not make it blink.
  if (!updating_->isVisible()) updating_timer_->start();
}

// Covers both stages of waiting: the timer has not fired yet, or the worker has not answered the
// latest request. Without a worker nothing can arrive, so the result is false.
bool ModelPreviewWindow::FramePending() const {
  return worker_ && (request_timer_->isActive() || asked_ != shown_);
}

// Blocks the caller until the latest settings are on screen. Frames arrive as queued calls, so
// events have to be processed here; simply sleeping would wait for ever. Other events are handled
// meanwhile, and a model closed by one of them ends the loop. The picture comes last, since the
// view can draw it only after it has the frame.
void ModelPreviewWindow::WaitForFrame() {
  if (request_timer_->isActive()) RequestFrame();
  while (FramePending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  view_->WaitForPicture();
}

void ModelPreviewWindow::ApplyFrame(PreviewFrame frame) {
  // A frame asked for before the latest change is never shown.
  if (frame.generation != asked_) return;
  shown_ = frame.generation;
  // The request is copied, not moved, because the rest of the method still reads frame.request.
  shown_request_ = frame.request;
  if (!frame.error.empty()) {
    // On an error, the views and tables keep what they showed before. The frame counts as shown
    // all the same, or the updating label would wait for an answer that has already come.
    status_->setText(QString::fromStdString(frame.error));
    FrameShown();
    return;
  }
  // The uv, the arrow, the tints, the layout and the tables change together, from the same
  // settings, in one frame.
  const std::optional<MapParameters>& run = frame.request.run;
  view_->SetCornerUv(std::move(frame.corner_uv));
  view_->SetArrow(std::move(frame.arrow));
  // The target range is drawn in the layout only for a run that maps. A run that deletes uv has no
  // range to show, and neither does an invalid one.
  if (run && !run->DeleteUV) {
    uv_layout_->SetRange({run->MinU, run->MinV, run->MaxU, run->MaxV}, true);
  } else {
    uv_layout_->SetRange({}, false);
  }
  view_->SetCornerTints(std::move(frame.corner_tints));
  uv_layout_->SetLayout(std::move(frame.layout));
  // ShowReport and ShowProblems read these members, so they must be stored before the two calls.
  // UseGroup later uses the same report to find the group behind a clicked row.
  shown_report_ = std::move(frame.report);
  shown_unreadable_ = std::move(frame.unreadable);
  ShowReport();
  ShowProblems();
  // A frame asked for without changes leaves the table and changes_stale_ alone, so the list is
  // not mistaken for one that belongs to the new settings.
  if (frame.request.changes) ShowChanges(frame.changes);
  FrameShown();
}

// Called by ApplyFrame and by the view's PictureShown signal. Whichever comes last finds nothing
// pending and hides the label; stopping the timer keeps it from appearing afterwards.
void ModelPreviewWindow::FrameShown() {
  // "updating..." stays until the 3D view has drawn the frame too.
  if (FramePending() || view_->PicturePending()) return;
  updating_timer_->stop();
  updating_->hide();
}

void ModelPreviewWindow::ShowReport() {
  const ProjectionReport* report = shown_report_ ? &*shown_report_ : nullptr;
  // A row pairs a caption with a pointer to a member of FlagCounts, so one loop reads the same
  // figure from new_counts and current_counts. A further flag needs just one more row here.
  const struct {
    const char* caption;
    std::size_t FlagCounts::*field;
  } rows[] = {{"fine", &FlagCounts::fine},
              {"zero-area uv", &FlagCounts::zero_area},
              {"mirrored uv", &FlagCounts::mirrored},
              {"stretched uv", &FlagCounts::stretched},
              {"degenerate", &FlagCounts::degenerate},
              {"no uv", &FlagCounts::no_uv}};
  // Six flags and the "worked" row make seven rows. Without a report the tables are emptied and
  // the method ends below.
  counts_table_->setRowCount(report ? static_cast<int>(std::size(rows)) + 1 : 0);
  groups_table_->setRowCount(0);
  report_note_->clear();
  if (report == nullptr) return;
  const QString worked = QString::number(report->faces.size());
  counts_table_->setItem(0, 0, Cell(QStringLiteral("worked")));
  counts_table_->setItem(0, 1, Cell(worked, true));
  counts_table_->setItem(0, 2, Cell(worked, true));
  for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
    counts_table_->setItem(r + 1, 0, Cell(QString::fromLatin1(rows[r].caption)));
    // The new uv column stays blank in this row, while the current column shows its count.
    const bool no_uv_row = rows[r].field == &FlagCounts::no_uv;
    counts_table_->setItem(
        r + 1, 1,
        Cell(no_uv_row ? QString() : QString::number(report->new_counts.*rows[r].field), true));
    counts_table_->setItem(r + 1, 2,
                           Cell(QString::number(report->current_counts.*rows[r].field), true));
  }
  counts_table_->resizeColumnsToContents();

  groups_table_->setRowCount(static_cast<int>(report->groups.size()));
  QStringList notes;
  // Table row r is group r of the report, and UseGroup depends on it. The table therefore must not
  // be sorted without passing something other than the row number.
  for (int r = 0; r < static_cast<int>(report->groups.size()); ++r) {
    const TextureGroup& g = report->groups[static_cast<std::size_t>(r)];
    const QString name = g.texture ? FromBytes(*g.texture) : QStringLiteral("(untextured)");
    groups_table_->setItem(r, 0, Cell(name));
    groups_table_->setItem(r, 1, Cell(QString::number(g.faces), true));
    // A whole-model projection that leaves more of the texture clean than any fixed method is
    // offered in its place.
    const bool suggested = g.suggestion.has_value();
    groups_table_->setItem(
        r, 2,
        Cell(suggested ? ChoiceCaption(*g.suggestion)
                       : FromBytes(MethodRow(g.best_method).shown_caption)));
    groups_table_->setItem(
        r, 3,
        Cell(QString::fromStdString(SharePercent(suggested ? g.suggestion_share : g.clean_share)),
             true));
    // The table owns the button once it is set as a cell widget, and deletes it when the rows are
    // cleared. The handler captures the row number and not the group, which lives in shown_report_
    // and is replaced by the next frame.
    auto* use = new QPushButton(QStringLiteral("Use"), groups_table_);
    use->setToolTip(suggested ? QStringLiteral("Map this texture alone with this projection")
                              : QStringLiteral("Map this texture alone with its best method"));
    connect(use, &QPushButton::clicked, this, [this, r] { UseGroup(r); });
    groups_table_->setCellWidget(r, 4, use);
    if (const std::string advice = GroupAdvice(g); !advice.empty()) {
      notes << name + QStringLiteral(": ") + QString::fromStdString(advice);
    }
  }
  // What the whole projection does first (a flat projection, ranges that squeeze the texture,
  // faces turned in the world), then each texture's advice, as `check` words them.
  QStringList all;
  for (const std::string& note : ProjectionNotes(*report)) all << QString::fromStdString(note);
  if (const std::string turned = TurnedFacesNote(report->turned_faces, report->faces.size());
      !turned.empty()) {
    all << QString::fromStdString(turned);
  }
  // Advice for single textures was gathered in the loop above and is put after the notes on the
  // whole projection.
  all << notes;
  report_note_->setText(all.join(QStringLiteral("\n")));
}

// Rebuilds the list from four sources in a fixed order: reading warnings, a line for the warnings
// that were not kept, missing textures, and lines the run cannot read. Rows that belong to no
// model line have an empty first cell, which ShowProblemLine takes as nothing to look for.
void ModelPreviewWindow::ShowProblems() {
  problems_table_->setRowCount(0);
  if (!worker_) {
    tabs_->setTabText(3, QStringLiteral("Problems"));
    return;
  }
  struct Row {
    QString line, text;
  };
  std::vector<Row> rows;
  for (const ModelWarning& warning : warnings_) {
    // Lines are counted from 0 in the model and from 1 on screen. ShowChanges adds 1 as well, so
    // that a number from this table can be found in the other.
    rows.push_back({QString::number(warning.line + 1), FromBytes(warning.message)});
  }
  if (warnings_not_kept_ > 0) {
    rows.push_back(
        {QString(),
         QStringLiteral("... and %1 more warnings while reading").arg(warnings_not_kept_)});
  }
  QStringList folders;
  for (const std::filesystem::path& folder : texture_folders_) {
    folders << QFile::decodeName(folder.string().c_str());
  }
  const QString where = folders.isEmpty() ? QStringLiteral("no folder")
                                          : folders.join(QStringLiteral(", "));
  for (const std::string& name : view_->MissingTextures()) {
    // Name and folders are filled in by one arg call, so a texture name that contains "%2" is
    // shown as it is and not replaced by the folders.
    rows.push_back({QString(), QStringLiteral("texture '%1' not found; looked for in %2")
                                   .arg(FromBytes(name), where)});
  }
  for (const PreviewSession::LineProblem& p : shown_unreadable_) {
    rows.push_back({QString::number(p.line + 1),
                    FromBytes(p.message) + QStringLiteral(" (\"proceed!\" cannot read it)")});
  }
  problems_table_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    problems_table_->setItem(r, 0, Cell(rows[static_cast<std::size_t>(r)].line, true));
    QTableWidgetItem* text = Cell(rows[static_cast<std::size_t>(r)].text);
    text->setToolTip(rows[static_cast<std::size_t>(r)].text);
    problems_table_->setItem(r, 1, text);
  }
  problems_table_->resizeColumnToContents(0);
  tabs_->setTabText(3, rows.empty() ? QStringLiteral("Problems")
                                    : QStringLiteral("Problems (%1)").arg(rows.size()));
}

void ModelPreviewWindow::ShowProblemLine(int row) {
  const QTableWidgetItem* item = problems_table_->item(row, 0);
  if (item == nullptr || item->text().isEmpty()) return;
  // Found once the changes of the settings shown are there.
  find_line_ = item->text();
  // Opening the tab asks for the changes if they are stale, and ShowChanges then selects the line.
  // When they are already up to date no frame will come, so the selection is made at once.
  tabs_->setCurrentIndex(2);
  if (!changes_stale_) SelectFoundLine();
}

void ModelPreviewWindow::SelectFoundLine() {
  const QString line = find_line_;
  find_line_.clear();
  if (line.isEmpty()) return;
  for (int r = 0; r < changes_table_->rowCount(); ++r) {
    if (changes_table_->item(r, 0)->text() == line) {
      changes_table_->selectRow(r);
      changes_table_->scrollToItem(changes_table_->item(r, 0));
      return;
    }
  }
}

void ModelPreviewWindow::SetTextureFolder(const QString& folder) {
  texture_folder_ = folder;
  if (!model_path_.isEmpty() && worker_) OpenModel(model_path_);
}

void ModelPreviewWindow::UseGroup(int row) {
  // The report shown, whose row was clicked.
  const ProjectionReport* report = shown_report_ ? &*shown_report_ : nullptr;
  if (report == nullptr || row < 0 || static_cast<std::size_t>(row) >= report->groups.size()) {
    return;
  }
  // Taken as a copy, because ChooseScope below emits a signal whose handlers might bring in
  // another report while the group is still needed.
  const TextureGroup group = report->groups[static_cast<std::size_t>(row)];
  MapScope scope;
  scope.texture = group.texture.value_or(std::string());  // the empty name: untextured
  ChooseScope(scope);
  if (group.suggestion) {
    ChooseProjection(*group.suggestion);
    return;
  }
  // The fixed method belongs to the main window, so the projection goes back to the default choice
  // first and the signal then asks for the method. With a suggestion, the projection alone is
  // enough and no signal for a method is sent.
  ChooseProjection({});
  emit UseMethodRequested(group.best_method);
}

// Fills the table from one frame's list. The list is marked fresh even when there is no mapping,
// since for these settings there is nothing more to compute.
void ModelPreviewWindow::ShowChanges(const std::optional<ChangeList>& listed) {
  changes_stale_ = false;
  changes_table_->setRowCount(0);
  if (!listed) {
    // No mapping: the frame's settings are the window's, so this says why.
    changes_label_->setText(params_message_.isEmpty() ? ProjectionProblem() : params_message_);
    // The line a problem pointed to is forgotten here, so it does not select a row later, when the
    // settings are valid again.
    find_line_.clear();
    return;
  }
  const ChangeList& changes = *listed;
  // Painting is held back while the rows are filled, as a long list would otherwise be redrawn
  // piece by piece. It has to be turned on again before the method ends.
  changes_table_->setUpdatesEnabled(false);
  changes_table_->setRowCount(static_cast<int>(changes.first.size()));
  for (int r = 0; r < static_cast<int>(changes.first.size()); ++r) {
    const LineChange& c = changes.first[static_cast<std::size_t>(r)];
    // An added line is shown after the line it follows.
    changes_table_->setItem(
        r, 0,
        Cell(c.added ? QStringLiteral("+ after %1").arg(c.line + 1) : QString::number(c.line + 1),
             true));
    const WordChanges words = ChangedWords(c.old_text, c.new_text);
    QTableWidgetItem* old_cell = Cell(FromBytes(c.old_text));
    // The cell holds the line twice: plain in the display role, which the tooltip uses, and as
    // HTML in Qt::UserRole, which MarkedTextDelegate draws.
    old_cell->setData(Qt::UserRole, MarkedLine(c.old_text, words.old_words));
    old_cell->setToolTip(old_cell->text());
    QTableWidgetItem* new_cell = Cell(FromBytes(c.new_text));
    new_cell->setData(Qt::UserRole, MarkedLine(c.new_text, words.new_words));
    new_cell->setToolTip(new_cell->text());
    changes_table_->setItem(r, 1, old_cell);
    changes_table_->setItem(r, 2, new_cell);
  }
  changes_table_->setUpdatesEnabled(true);
  // An error comes before the counts, which may not describe a full run. After that, total is
  // compared with the rows kept: with 5 changes and 3 rows the label names both numbers, with 5
  // and 5 just the total.
  if (!changes.error.empty()) {
    changes_label_->setText(QString::fromStdString(changes.error));
  } else if (changes.total == 0) {
    changes_label_->setText(QStringLiteral("\"proceed!\" would change no line."));
  } else if (changes.total > changes.first.size()) {
    changes_label_->setText(QStringLiteral("\"proceed!\" would change %1 lines; the first %2 are shown.")
                                .arg(changes.total)
                                .arg(changes.first.size()));
  } else {
    changes_label_->setText(QStringLiteral("\"proceed!\" would change %1 lines.").arg(changes.total));
  }
  SelectFoundLine();
}

PreviewSettings ModelPreviewWindow::CurrentSettings() const {
  PreviewSettings s;
  // For a maximized window this is the size it returns to, which is what should be restored next
  // time. Where the system gives no such rectangle, the present geometry is used.
  const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
  s.Left = g.x();
  s.Top = g.y();
  s.Width = g.width();
  s.Height = g.height();
  s.HasGeometry = true;
  s.Maximized = isMaximized();
  s.NewUV = new_uv_->isChecked();
  s.ModelTextures = model_textures_->isChecked();
  s.TintFlags = tint_flags_->isChecked();
  s.TintBack = tint_back_->isChecked();
  s.Wireframe = wireframe_->isChecked();
  s.Perspective = perspective_->isChecked();
  s.Tab = tabs_->currentIndex();
  s.Projection = projection_box_->currentIndex();
  s.KeepAspect = keep_aspect_->isChecked();
  s.Tile = tile_->isChecked();
  s.TileUnits = tile_units_->text().toStdString();
  s.TextureFolder = QFile::encodeName(texture_folder_).toStdString();
  const QList<int> sizes = splitter_->sizes();
  // Splitter sizes mean something only while the window is laid out and the pane is not collapsed.
  // Otherwise the last known width is kept, so that saving from a hidden window does not lose it.
  s.SidePane = isVisible() && sizes.size() == 2 && sizes[1] > 0 ? sizes[1] : side_pane_;
  return s;
}

// Puts saved settings into the controls. The geometry is set before the window is maximized, so
// that leaving the maximized state returns to the saved size.
void ModelPreviewWindow::ApplySettings(const PreviewSettings& s) {
  if (s.HasGeometry) setGeometry(s.Left, s.Top, s.Width, s.Height);
  if (s.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  (s.NewUV ? new_uv_ : current_uv_)->setChecked(true);
  model_textures_->setChecked(s.ModelTextures);
  tint_flags_->setChecked(s.TintFlags);
  tint_back_->setChecked(s.TintBack);
  wireframe_->setChecked(s.Wireframe);
  perspective_->setChecked(s.Perspective);
  tabs_->setCurrentIndex(s.Tab);
  {
    // One refresh for the four controls.
    const QSignalBlocker block_box(projection_box_), block_aspect(keep_aspect_),
        block_tile(tile_), block_units(tile_units_);
    // The index counts the main window's method as 0, in the order CreateControls fills the box;
    // CurrentSettings saves it the same way.
    projection_box_->setCurrentIndex(s.Projection);
    keep_aspect_->setChecked(s.KeepAspect);
    tile_->setChecked(s.Tile);
    tile_units_->setText(QString::fromStdString(s.TileUnits));
  }
  texture_folder_ = QFile::decodeName(s.TextureFolder.c_str());
  // Stands in for the blocked signals: it enables or disables the length field, updates the title,
  // asks for one frame and emits ProjectionChanged once.
  ProjectionPicked();
  ApplySwitches();
  // Kept for later, because a hidden window has no useful splitter width yet; showEvent applies it
  // when the window appears.
  side_pane_ = s.SidePane;
  if (isVisible()) ApplySidePane();
}

void ModelPreviewWindow::ApplySidePane() {
  // The splitter has its size once the window is laid out, which showing it does first; the
  // view takes what the side pane leaves: two fifths until the user sets it.
  const int room = splitter_->width() - splitter_->handleWidth();
  // std::clamp needs its lower bound not to exceed the upper one, so room - 1 must be at least 1.
  // A splitter that is not laid out yet stops here.
  if (room <= 1) return;
  // With 1000 pixels of room and no saved width, the pane gets 400 and the view 600. A saved width
  // of 1200 is cut to 999, which leaves the view 1 pixel.
  const int side = side_pane_ > 0 ? std::clamp(side_pane_, 1, room - 1) : room * 2 / 5;
  splitter_->setSizes({room - side, side});
}

void ModelPreviewWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Not when the system shows it again (after minimizing): the user's splitter stays.
  if (!event->spontaneous()) ApplySidePane();
}

// Returns the first local file among the dragged URLs that has the right suffix in upper or lower
// case, or an empty string. Both drag handlers use it, so what is accepted on entering is also
// what a drop delivers. If several models are dropped, the others are ignored.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    const QFileInfo file(url.toLocalFile());
    // As the open dialog offers them: a picture dropped by mistake is never selected, so
    // "proceed!" cannot rewrite it.
    if (url.isLocalFile() && file.isFile() &&
        file.suffix().compare(QStringLiteral("rwx"), Qt::CaseInsensitive) == 0) {
      return file.absoluteFilePath();
    }
  }
  return {};
}

void ModelPreviewWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Without this acceptance Qt sends no drop event, so other files are refused while they are
  // still being dragged.
  if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ModelPreviewWindow::dropEvent(QDropEvent* event) {
  const QString path = DraggedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // The window does not open the file itself; it passes the path on, and whoever receives the
  // signal decides.
  emit ModelDropped(path);
}

void ModelPreviewWindow::closeEvent(QCloseEvent* event) {
  // The window is hidden after this but not deleted, and the signal lets its owner follow the
  // change. The worker keeps running, as CloseModel is not called here.
  event->accept();
  emit Closed();
}

}  // namespace vantexer

// Compiled here rather than with the other meta-object code of the library, where the scene
// types of the calculator's cube would meet the model's.
#include "moc_model_preview_window.cpp"
