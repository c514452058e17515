/*
 * Builds the main window in code at fixed pixel positions, ties its controls to handlers, and
 * keeps the choice of model file, its scope and the look of the controls in step. The constructor
 * creates controls, status bar and menus, connects the signals, and only then runs FormCreate,
 * which loads the settings and makes the working objects. User actions pass through Dispatch to a
 * handler, which changes fields or widgets and then calls a refresh method such as RefreshControls
 * or UpdateScopeLine. Failures that reach ReportFailure become an error box. Closing the window
 * saves the settings.
 */
#include "app/UnitVantex.h"

#include <clocale>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyleFactory>
#include <QToolButton>

#include "app/web_links.h"
#include "base/mapping_method.h"
#include "mapping/model_file.h"
#include "mapping/number_text.h"
#include "model/model_scope.h"
#include "preview/model_preview_window.h"
#include "preview/preview_widget.h"
#include "settings/ini_file.h"
#include "settings/report_text.h"

namespace vantexer {
namespace {

// The window's font: a small sans face whose widths are close to those the
// control sizes were laid out for (11 pixels high).
constexpr int kFontPixels = 11;

// The most the scope takes of the status bar, in pixels: about half of the window's width,
// leaving the rest to what "proceed!" did.
constexpr int kScopeLineWidth = 260;

// The size is in pixels rather than points, so the text keeps fitting the pixel-sized controls
// whatever the screen's resolution. The style hint makes Qt fall back to another sans face where
// the named family is not installed.
QFont WindowFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kFontPixels);
  return font;
}

// The base of the Make functions below. Positions count from the parent's top left corner, and the
// parent owns the widget, so the pointer returned is not for the caller to delete. Widget must
// have a constructor that takes just the parent. The name becomes the Qt object name, by which the
// control can be looked up.
template <typename Widget>
Widget* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

// Takes no size: the label is fitted to its text once, here. Code that later sets a longer text
// must call adjustSize again, as RefreshControls does for the rotation order caption, or the text
// is cut off.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(left, top);
  label->adjustSize();
  return label;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, int left, int top, int width, int height,
                     const QString& title) {
  auto* group = Place<QGroupBox>(parent, name, left, top, width, height);
  group->setTitle(title);
  return group;
}

QWidget* MakePanel(QWidget* parent, const char* name, int left, int top, int width, int height) {
  return Place<QWidget>(parent, name, left, top, width, height);
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, int left, int top, int width, int height,
                     const QString& text) {
  auto* box = Place<QCheckBox>(parent, name, left, top, width, height);
  box->setText(text);
  return box;
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, int left, int top, int width, int height,
                        const QString& text) {
  auto* radio = Place<QRadioButton>(parent, name, left, top, width, height);
  radio->setText(text);
  return radio;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const QString& text) {
  auto* edit = Place<QLineEdit>(parent, name, left, top, width, height);
  edit->setText(text);
  // The boxes are lower than Qt's default line edit: give the text all the room.
  edit->setTextMargins(0, 0, 0, 0);
  return edit;
}

// Without a focus policy, a click on the button leaves the keyboard focus in the edit box where
// the user was typing.
QToolButton* MakeFlatButton(QWidget* parent, const char* name, int left, int top, int width,
                            int height, const QString& text) {
  auto* button = Place<QToolButton>(parent, name, left, top, width, height);
  button->setText(text);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QSlider* MakeTrackBar(QWidget* parent, const char* name, int left, int top) {
  auto* bar = Place<QSlider>(parent, name, left, top, 153, 17);
  bar->setOrientation(Qt::Horizontal);
  // The same 0..3600 that the settings reader keeps its track bar values to; QSlider would clamp a
  // value outside it.
  bar->setRange(0, 3600);
  bar->setSingleStep(1);
  bar->setPageStep(50);
  bar->setTickPosition(QSlider::TicksBelow);
  // 3600 / 150 gives 24 gaps, so 25 ticks with both ends counted.
  bar->setTickInterval(150);
  // Reached by the mouse and the keyboard shortcuts, not by the Tab key.
  bar->setFocusPolicy(Qt::ClickFocus);
  bar->setValue(0);
  return bar;
}

// The check boxes and radio buttons were laid out for a narrower gap between
// the mark and the caption than Qt's styles leave ("invert U" has 57 pixels).
class CompactMarkStyle : public QProxyStyle {
 public:
  // QProxyStyle takes ownership of the style it wraps, so it gets a fresh instance made by name
  // and not the application's own style object.
  explicit CompactMarkStyle(const QString& base) : QProxyStyle(QStyleFactory::create(base)) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // Only the gap between mark and caption is changed, to 3 pixels; every other metric comes from
    // the wrapped style.
    if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing) return 3;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// A group box shows its own caption in bold; everything else in plain type
// whatever its parent shows.
void ApplyCaptionWeights(QWidget* root) {
  // Qt hands a parent's font down to children that set none of their own, so a bold group box
  // would make its contents bold too. That is why each widget below root gets its weight
  // explicitly. Widgets created after this call are not covered, so it must run once the controls
  // exist.
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    SetBold(widget, qobject_cast<QGroupBox*>(widget) != nullptr);
  }
}

// A file name shown as a caption: a lone "&" would mark an access key.
QString CaptionText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

// The order of the steps matters. UpdateScopeLine needs the status bar's widgets, ConnectHandlers
// needs every control and menu item, and FormCreate comes after the connections, so values that it
// changes in the controls reach their handlers. An empty program_file stands for the running
// executable, and a null services for the Qt ones.
TFormVantex::TFormVantex(FormVantexSetup setup, QWidget* parent)
    : QMainWindow(parent),
      services_(setup.services ? std::move(setup.services) : MakeQtFormServices()),
      program_file_(setup.program_file.isEmpty() ? QCoreApplication::applicationFilePath()
                                                 : setup.program_file),
      trace_(std::move(setup.trace)) {
  SettingsFileName = setup.settings_file;
  // CustomizeWindowHint turns off the default title bar buttons, so those wanted are listed one by
  // one. There is no maximize button, since the window's size is fixed.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Vantexer"));
  setFont(WindowFont());
  setAcceptDrops(true);
  CreateControls();
  CreateStatusBar();
  CreateMenus();
  ConnectHandlers();
  CreateFrameTimer();
  // Ties the window to its layout's size hint, so the user cannot resize it. The centring below
  // needs the final size, hence adjustSize before it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  Dispatch("FormCreate", [this] { FormCreate(); });
  // Must follow FormCreate, which hides "proceed!": selecting the model shows it again. The
  // preview is opened last, when the selection is already in place.
  if (!setup.model_file.isEmpty()) SelectModelFile(setup.model_file);
  if (setup.open_preview) {
    Dispatch("mnuModelPreviewClick", [this] { mnuModelPreviewClick(); });
  }
}

// Runs before Qt deletes the child widgets, so the radio arrays are released while the buttons
// added to them still exist.
TFormVantex::~TFormVantex() { FormDestroy(); }

void TFormVantex::CreateControls() {
  ClientArea = new QWidget(this);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  // The layout below is worked out for this size: the file group spans 8 to 8 + 561 = 569, which
  // leaves 8 pixels free on the right, and the credit labels end at 416 + 14 = 430 of the 439
  // pixels of height.
  ClientArea->setFixedSize(577, 439);
  ClientArea->setAutoFillBackground(true);
  ClientArea->setBackgroundRole(QPalette::Button);
  setCentralWidget(ClientArea);

  gbRWXFile = MakeGroup(ClientArea, "gbRWXFile", 8, 0, 561, 409, QString());
  spbProceed = MakeFlatButton(gbRWXFile, "spbProceed", 480, 0, 73, 25, QStringLiteral("proceed!"));
  CreateMethodGroup();
  CreateCoordinatesGroup();
  CreateCalculatorGroup();
  CreateCreditLabels();
  // Has to come after the groups and credit labels are made, because it visits only the widgets
  // that exist at that moment.
  ApplyCaptionWeights(ClientArea);

  // One style object serves all the check boxes and radio buttons. QWidget::setStyle does not take
  // ownership, so the window is made its parent and deletes it.
  auto* compact = new CompactMarkStyle(QApplication::style()->name());
  compact->setParent(this);
  for (QAbstractButton* button : ClientArea->findChildren<QAbstractButton*>()) {
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
      button->setStyle(compact);
    }
  }
}

void TFormVantex::CreateMethodGroup() {
  gbMethod = MakeGroup(gbRWXFile, "gbMethod", 8, 24, 313, 233, QStringLiteral("UV Mapping Method"));

  Panel1 = MakePanel(gbMethod, "Panel1", 8, 16, 161, 97);
  cbDeleteUV = MakeCheck(Panel1, "cbDeleteUV", 0, 8, 161, 17, QStringLiteral("DELETE UV MAPPING"));
  cbNamedSection =
      MakeCheck(Panel1, "cbNamedSection", 0, 32, 153, 14, QStringLiteral("Modify Named Section:"));
  editNamedSection = MakeEdit(Panel1, "editNamedSection", 16, 48, 137, 21, QString());
  cbAcceptPoint =
      MakeCheck(Panel1, "cbAcceptPoint", 0, 72, 161, 17, QStringLiteral("Accept #point As Vertex"));

  // Radio buttons with the same parent exclude each other. The methods have this panel to
  // themselves and the rotation orders have pnRotationOrder, so a choice in one set does not clear
  // the other.
  Panel2 = MakePanel(gbMethod, "Panel2", 168, 16, 137, 201);
  // The captions come from the method table; names and widths are the form's.
  const struct {
    const char* name;
    int width;
  } methods[] = {{"rbMethod0", 65}, {"rbMethod1", 65}, {"rbMethod2", 105}, {"rbMethod3", 65},
                 {"rbMethod4", 73}, {"rbMethod5", 73}, {"rbMethod6", 97}};
  // Stops the build when the number of methods changes but this table does not. The targets array
  // below, and the button lists in ConnectHandlers and FormCreate, must then grow with it.
  static_assert(std::size(methods) == kMethodCount);
  QRadioButton** targets[] = {&rbMethod0, &rbMethod1, &rbMethod2, &rbMethod3,
                              &rbMethod4, &rbMethod5, &rbMethod6};
  // The index is the method's number, so both arrays must stay in the order of the method table.
  // Rows are 16 pixels apart: method 6 starts at 96 and ends at 113, just above the axis edits,
  // which start at 124.
  for (int i = 0; i < kMethodCount; ++i) {
    // The caption is a string_view, which need not end in a null character, so its length is
    // passed along with its data.
    const std::string_view caption = MethodRow(i).caption;
    *targets[i] =
        MakeRadio(Panel2, methods[i].name, 8, 16 * i, methods[i].width, 17,
                  QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
  }
  Label5 = MakeLabel(Panel2, "Label5", 8, 128, QStringLiteral("X"));
  Label6 = MakeLabel(Panel2, "Label6", 8, 144, QStringLiteral("Y"));
  Label7 = MakeLabel(Panel2, "Label7", 8, 160, QStringLiteral("Z"));
  Label8 = MakeLabel(Panel2, "Label8", 8, 176, QStringLiteral("A"));
  // The starting texts give the axis (0, 1, 0) and the angle 0, which stand until something else
  // is set.
  editAaX = MakeEdit(Panel2, "editAaX", 24, 124, 89, 17, QStringLiteral("0"));
  editAaY = MakeEdit(Panel2, "editAaY", 24, 140, 89, 17, QStringLiteral("1"));
  editAaZ = MakeEdit(Panel2, "editAaZ", 24, 156, 89, 17, QStringLiteral("0"));
  editAaA = MakeEdit(Panel2, "editAaA", 24, 172, 41, 17, QStringLiteral("0"));
  Label12 = MakeLabel(Panel2, "Label12", 69, 176, QStringLiteral("degrees"));
  btnFromCalculator =
      MakeFlatButton(Panel2, "btnFromCalculator", 114, 128, 23, 22, QStringLiteral("<"));
  btnFromCalculator->setToolTip(QStringLiteral(", CTRL + <"));
  btnToCalculator =
      MakeFlatButton(Panel2, "btnToCalculator", 114, 160, 23, 22, QStringLiteral(">"));
  btnToCalculator->setToolTip(QStringLiteral("to Calculator, CTRL + >"));
}

void TFormVantex::CreateCoordinatesGroup() {
  gbCoordinates =
      MakeGroup(gbRWXFile, "gbCoordinates", 8, 264, 313, 137, QStringLiteral("UV Coordinates"));
  Label1 = MakeLabel(gbCoordinates, "Label1", 16, 21, QStringLiteral("min U"));
  Label2 = MakeLabel(gbCoordinates, "Label2", 112, 21, QStringLiteral("max U"));
  editMinU = MakeEdit(gbCoordinates, "editMinU", 16, 36, 81, 21, QStringLiteral("0"));
  editMaxU = MakeEdit(gbCoordinates, "editMaxU", 104, 36, 81, 21, QStringLiteral("1"));
  Label3 = MakeLabel(gbCoordinates, "Label3", 16, 68, QStringLiteral("min V"));
  Label4 = MakeLabel(gbCoordinates, "Label4", 112, 68, QStringLiteral("max V"));
  editMinV = MakeEdit(gbCoordinates, "editMinV", 16, 84, 81, 21, QStringLiteral("0"));
  editMaxV = MakeEdit(gbCoordinates, "editMaxV", 104, 84, 81, 21, QStringLiteral("1"));
  cbInvU = MakeCheck(gbCoordinates, "cbInvU", 192, 40, 57, 17, QStringLiteral("invert U"));
  cbSwapUV = MakeCheck(gbCoordinates, "cbSwapUV", 192, 64, 97, 17, QStringLiteral("swap UV"));
  cbInvV = MakeCheck(gbCoordinates, "cbInvV", 192, 88, 65, 17, QStringLiteral("invert V"));
}

void TFormVantex::CreateCalculatorGroup() {
  // The doubled ampersand shows as a single one; alone it would mark an access key.
  gbCalculator = MakeGroup(gbRWXFile, "gbCalculator", 328, 24, 225, 377,
                           QStringLiteral("Axis && Angle Calculator"));
  GLSceneViewer1 = Place<PreviewWidget>(gbCalculator, "GLSceneViewer1", 13, 21, 196, 172);

  lb_X = MakeLabel(gbCalculator, "lb_X", 8, 208, QStringLiteral("lb_X"));
  lb_Y = MakeLabel(gbCalculator, "lb_Y", 8, 224, QStringLiteral("lb_Y"));
  lb_Z = MakeLabel(gbCalculator, "lb_Z", 112, 208, QStringLiteral("lb_Z"));
  lb_A = MakeLabel(gbCalculator, "lb_A", 112, 224, QStringLiteral("lb_A"));

  Label10 = MakeLabel(gbCalculator, "Label10", 8, 248, QStringLiteral("Pitch"));
  Label11 = MakeLabel(gbCalculator, "Label11", 8, 272, QStringLiteral("Yaw"));
  Label9 = MakeLabel(gbCalculator, "Label9", 8, 296, QStringLiteral("Roll"));
  tbX = MakeTrackBar(gbCalculator, "tbX", 32, 248);
  tbY = MakeTrackBar(gbCalculator, "tbY", 32, 272);
  tbZ = MakeTrackBar(gbCalculator, "tbZ", 32, 296);
  lbX = MakeLabel(gbCalculator, "lbX", 190, 250, QStringLiteral("0"));
  lbY = MakeLabel(gbCalculator, "lbY", 190, 274, QStringLiteral("0"));
  lbZ = MakeLabel(gbCalculator, "lbZ", 190, 298, QStringLiteral("0"));

  pnRotationOrder = MakePanel(gbCalculator, "pnRotationOrder", 3, 320, 219, 49);
  lbRotationOrder =
      MakeLabel(pnRotationOrder, "lbRotationOrder", 6, 0, QStringLiteral("Rotation order"));
  // The index of a row is the rotation order's number, 0 to 5. The buttons fill three columns
  // (left 16, 80, 144) from top to bottom, and the two orders in a column start with the same
  // turn: 2 and 3 both begin with Yaw.
  const struct {
    const char* name;
    int left, top;
    const char* caption;
    const char* hint;
  } orders[] = {{"ro0", 16, 16, "PYR", "Pitch Yaw Roll = X Y Z"},
                {"ro1", 16, 32, "PRY", "Pitch Roll Yaw = X Z Y"},
                {"ro2", 80, 16, "YPR", "Yaw Pitch Roll = Y X Z"},
                {"ro3", 80, 32, "YRP", "Yaw Roll Pitch = Y Z X"},
                {"ro4", 144, 16, "RPY", "Roll Pitch Yaw = Z X Y"},
                {"ro5", 144, 32, "RYP", "Roll Yaw Pitch = Z Y X"}};
  QRadioButton** targets[] = {&ro0, &ro1, &ro2, &ro3, &ro4, &ro5};
  for (int i = 0; i < 6; ++i) {
    *targets[i] = MakeRadio(pnRotationOrder, orders[i].name, orders[i].left, orders[i].top, 49, 17,
                            QString::fromLatin1(orders[i].caption));
    (*targets[i])->setToolTip(QString::fromLatin1(orders[i].hint));
  }
  // The handlers are not connected yet, so this sets the starting order without running roClick.
  ro0->setChecked(true);

  QFont small_font(QStringLiteral("Liberation Sans"));
  small_font.setStyleHint(QFont::SansSerif);
  small_font.setPixelSize(kFontPixels);
  for (QLabel* label : {lb_X, lb_Y, lb_Z, lb_A}) label->setFont(small_font);
}

void TFormVantex::CreateCreditLabels() {
  QFont credit_font(QStringLiteral("Liberation Sans"));
  credit_font.setStyleHint(QFont::SansSerif);
  credit_font.setPixelSize(kFontPixels);

  // The labels have a fixed size, unlike those of MakeLabel. This one stays without text until
  // FormCreate sets it. Label13 is aligned to the right and ends at 401 + 168 = 569, level with
  // the group box above.
  lbCopyright = Place<QLabel>(ClientArea, "lbCopyright", 8, 416, 216, 14);
  lbCopyright->setFont(credit_font);
  Label13 = Place<QLabel>(ClientArea, "Label13", 401, 416, 168, 14);
  Label13->setFont(credit_font);
  Label13->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label13->setText(QStringLiteral("3D view: OpenGL"));
  lbCopyright->setToolTip(QString::fromLatin1(kMakerAddress));
  Label13->setToolTip(QString::fromLatin1(kSceneLibraryAddress));
  for (QLabel* label : {lbCopyright, Label13}) {
    label->setCursor(Qt::PointingHandCursor);
    // QLabel has no signal for a double click, so eventFilter picks it out of the label's events.
    label->installEventFilter(this);
  }
}

void TFormVantex::CreateStatusBar() {
  StatusBar1 = statusBar();
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  lbProceedResult = new QLabel(StatusBar1);
  lbProceedResult->setObjectName(QStringLiteral("lbProceedResult"));
  // Plain text keeps a file name that contains something like <b> from being taken for markup.
  lbProceedResult->setTextFormat(Qt::PlainText);
  // A long file name must not widen the window, whose size is fixed.
  lbProceedResult->setMinimumWidth(1);
  // With the Ignored policy the layout disregards the width the text asks for, and the stretch of
  // 1 below gives the label whatever room the permanent widgets on the right leave.
  lbProceedResult->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  StatusBar1->addWidget(lbProceedResult, 1);
  lbScope = new QLabel(StatusBar1);
  lbScope->setObjectName(QStringLiteral("lbScope"));
  lbScope->setTextFormat(Qt::PlainText);
  // Off the window's edge, as the credit labels are.
  lbScope->setContentsMargins(0, 0, 8, 0);
  StatusBar1->addPermanentWidget(lbScope);
  btnWholeModel = new QToolButton(StatusBar1);
  btnWholeModel->setObjectName(QStringLiteral("btnWholeModel"));
  btnWholeModel->setText(QStringLiteral("Whole model"));
  btnWholeModel->setToolTip(QStringLiteral("Let \"proceed!\" map the whole model again"));
  btnWholeModel->setAutoRaise(true);
  btnWholeModel->setFocusPolicy(Qt::NoFocus);
  StatusBar1->addPermanentWidget(btnWholeModel);
  // Comes last because it uses both lbScope and btnWholeModel.
  UpdateScopeLine();
}

// Has to be called after each change to FProceedScope, as SelectModelFile and ClearFilename1Click
// do; the line does not follow the field by itself. An empty scope means the whole model.
void TFormVantex::UpdateScopeLine() {
  const bool whole = FProceedScope.empty();
  QString text =
      QStringLiteral("Scope: ") +
      (whole ? QStringLiteral("whole model") : QString::fromStdString(ScopeText(FProceedScope)));
  // A projection chosen in the preview is in force as its scope is.
  if (ModelPreview != nullptr) {
    if (const QString projection = ModelPreview->ProjectionCaption(); !projection.isEmpty()) {
      text += QStringLiteral("; projection: ") + projection;
    }
  }
  // A long texture or proto name must not widen the window, whose size is fixed.
  lbScope->setText(lbScope->fontMetrics().elidedText(text, Qt::ElideMiddle, kScopeLineWidth));
  // The tool tip holds the full text, since the label may have lost its middle to an ellipsis
  // above 260 pixels.
  lbScope->setToolTip(text);
  // The button undoes a scope, so it shows only while there is one. A projection alone adds to the
  // text but does not bring the button up.
  btnWholeModel->setVisible(!whole);
}

void TFormVantex::CreateMenus() {
  File1 = menuBar()->addMenu(QStringLiteral("File"));
  File1->setObjectName(QStringLiteral("File1"));
  LoadRWX1 = File1->addAction(QStringLiteral("Select R&WX"));
  LoadRWX1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  N1 = File1->addSeparator();
  ClearFilename1 = File1->addAction(QStringLiteral("Clear Filename"));
  RestoreBackup1 = File1->addAction(QStringLiteral("Restore Backup"));
  // Off until the File menu is about to open, when UpdateRestoreBackup1 looks for a backup.
  RestoreBackup1->setEnabled(false);
  N2 = File1->addSeparator();
  Exit1 = File1->addAction(QStringLiteral("E&xit"));

  mnuCalculator = menuBar()->addMenu(QStringLiteral("&Calculator"));
  mnuCalculator->setObjectName(QStringLiteral("mnuCalculator"));
  mnuShowCubeAxes = mnuCalculator->addAction(QStringLiteral("Show &Object Axes"));
  mnuShowCubeAxes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  mnuShowSceneAxes = mnuCalculator->addAction(QStringLiteral("Show &Scene Axes"));
  mnuShowSceneAxes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  mnuShowPerspective = mnuCalculator->addAction(QStringLiteral("Show &Perspective"));
  mnuShowPerspective->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  N3 = mnuCalculator->addSeparator();
  mnuLockRotationOrder = mnuCalculator->addAction(QStringLiteral("Lock Rotation Order"));
  mnuMethodSyncCalc = mnuCalculator->addAction(QStringLiteral("Synchronise with Calculator"));
  // Qt flips the tick of a checkable item itself on a click, before triggered is sent.
  // RefreshControls and ApplyViewSettings set the ticks again from the fields, which hold the real
  // state.
  for (QAction* item : {mnuShowCubeAxes, mnuShowSceneAxes, mnuShowPerspective, mnuLockRotationOrder,
                        mnuMethodSyncCalc}) {
    item->setCheckable(true);
  }

  mnuView = menuBar()->addMenu(QStringLiteral("&View"));
  mnuView->setObjectName(QStringLiteral("mnuView"));
  mnuModelPreview = mnuView->addAction(QStringLiteral("Model Preview"));
  // Ctrl+M is free: the window's own keys and the other menus use W, O, S, P and the method,
  // calculator and focus keys.
  mnuModelPreview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));

  const struct {
    QAction* action;
    const char* name;
  } names[] = {{LoadRWX1, "LoadRWX1"},
               {mnuModelPreview, "mnuModelPreview"},
               {N1, "N1"},
               {ClearFilename1, "ClearFilename1"},
               {RestoreBackup1, "RestoreBackup1"},
               {N2, "N2"},
               {Exit1, "Exit1"},
               {mnuShowCubeAxes, "mnuShowCubeAxes"},
               {mnuShowSceneAxes, "mnuShowSceneAxes"},
               {mnuShowPerspective, "mnuShowPerspective"},
               {N3, "N3"},
               {mnuLockRotationOrder, "mnuLockRotationOrder"},
               {mnuMethodSyncCalc, "mnuMethodSyncCalc"}};
  // An action does not get an object name from its caption, so each is named here to be found by
  // name. A new menu item needs its own row in the table.
  for (const auto& entry : names) entry.action->setObjectName(QString::fromLatin1(entry.name));
}

// Each signal goes through Dispatch with the handler's name, not straight to the handler. The
// choice of signal decides whether changes made by code count: toggled, textChanged and
// valueChanged are sent for those too, while triggered is not sent by setChecked, so refreshing
// the menu ticks does not run their handlers.
void TFormVantex::ConnectHandlers() {
  // A radio button's handler runs when it becomes checked, whoever checks it.
  for (QRadioButton* radio :
       {rbMethod0, rbMethod1, rbMethod2, rbMethod3, rbMethod4, rbMethod5, rbMethod6}) {
    // Changing the choice sends toggled twice, once for the button that goes off and once for the
    // one that comes on. Going from method 0 to method 3 therefore runs rbMethodClick once, for
    // method 3.
    connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) Dispatch("rbMethodClick", [this] { rbMethodClick(); });
    });
  }
  for (QRadioButton* radio : {ro0, ro1, ro2, ro3, ro4, ro5}) {
    connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) Dispatch("roClick", [this] { roClick(); });
    });
  }
  connect(cbDeleteUV, &QCheckBox::toggled, this,
          [this] { Dispatch("cbDeleteUVClick", [this] { cbDeleteUVClick(); }); });
  connect(cbNamedSection, &QCheckBox::toggled, this,
          [this] { Dispatch("cbNamedSectionClick", [this] { cbNamedSectionClick(); }); });
  connect(cbAcceptPoint, &QCheckBox::toggled, this,
          [this] { Dispatch("cbAcceptPointClick", [this] { cbAcceptPointClick(); }); });
  connect(editNamedSection, &QLineEdit::textChanged, this,
          [this] { Dispatch("editNamedSectionChange", [this] { editNamedSectionChange(); }); });
  for (QSlider* bar : {tbX, tbY, tbZ}) {
    connect(bar, &QSlider::valueChanged, this,
            [this] { Dispatch("tbEulerChange", [this] { tbEulerChange(); }); });
  }
  connect(spbProceed, &QToolButton::clicked, this,
          [this] { Dispatch("spbProceedClick", [this] { spbProceedClick(); }); });
  connect(btnFromCalculator, &QToolButton::clicked, this,
          [this] { Dispatch("btnFromCalculatorClick", [this] { btnFromCalculatorClick(); }); });
  connect(btnToCalculator, &QToolButton::clicked, this,
          [this] { Dispatch("btnToCalculatorClick", [this] { btnToCalculatorClick(); }); });

  connect(LoadRWX1, &QAction::triggered, this,
          [this] { Dispatch("LoadRWX1Click", [this] { LoadRWX1Click(); }); });
  connect(mnuModelPreview, &QAction::triggered, this,
          [this] { Dispatch("mnuModelPreviewClick", [this] { mnuModelPreviewClick(); }); });
  ConnectPreviewUpdates();
  connect(btnWholeModel, &QToolButton::clicked, this,
          [this] { Dispatch("btnWholeModelClick", [this] { btnWholeModelClick(); }); });
  connect(ClearFilename1, &QAction::triggered, this,
          [this] { Dispatch("ClearFilename1Click", [this] { ClearFilename1Click(); }); });
  connect(RestoreBackup1, &QAction::triggered, this,
          [this] { Dispatch("RestoreBackup1Click", [this] { RestoreBackup1Click(); }); });
  // Whether the backup is there is looked at each time the menu opens.
  connect(File1, &QMenu::aboutToShow, this, [this] { UpdateRestoreBackup1(); });
  connect(Exit1, &QAction::triggered, this,
          [this] { Dispatch("Exit1Click", [this] { Exit1Click(); }); });
  connect(mnuShowCubeAxes, &QAction::triggered, this,
          [this] { Dispatch("mnuShowCubeAxesClick", [this] { mnuShowCubeAxesClick(); }); });
  connect(mnuShowSceneAxes, &QAction::triggered, this,
          [this] { Dispatch("mnuShowSceneAxesClick", [this] { mnuShowSceneAxesClick(); }); });
  connect(mnuShowPerspective, &QAction::triggered, this,
          [this] { Dispatch("mnuShowPerspectiveClick", [this] { mnuShowPerspectiveClick(); }); });
  connect(mnuLockRotationOrder, &QAction::triggered, this, [this] {
    Dispatch("mnuLockRotationOrderClick", [this] { mnuLockRotationOrderClick(); });
  });
  connect(mnuMethodSyncCalc, &QAction::triggered, this,
          [this] { Dispatch("mnuMethodSyncCalcClick", [this] { mnuMethodSyncCalcClick(); }); });

  // Key preview: the window sees every key pressed in it before the focused control.
  qApp->installEventFilter(this);
}

// Serves both as the filter on the two credit labels and as the application-wide filter, so it
// sees events for objects of other windows too and must sort them out. Returning true ends the
// event there; anything not handled goes on to its target.
bool TFormVantex::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == lbCopyright) {
      Dispatch("lbCopyrightDblClick", [this] { lbCopyrightDblClick(); });
      // The application's filters run before the label's own, and both are this function.
      // Returning true stops the event at the first, so the handler runs once per double click.
      return true;
    }
    if (watched == Label13) {
      Dispatch("Label13DblClick", [this] { Label13DblClick(); });
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    // A key press also passes through Qt's window object, which is not a QWidget. The cast gives
    // null for it, so the key is not handled there a first time.
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys typed in a dialog are left alone, because its widgets belong to another window. When
    // FormKeyDown returns false and the focused control ignores the key, Qt offers it to the
    // parent widget and it comes through here again, so FormKeyDown must not count on one call per
    // press.
    if (widget != nullptr && widget->window() == this) {
      if (Dispatch("FormKeyDown", [this, key] { return FormKeyDown(key); })) return true;
    } else if (widget != nullptr && ModelPreview != nullptr && widget->window() == ModelPreview) {
      if (Dispatch("ModelPreviewKeyDown", [this, key] { return ModelPreviewKeyDown(key); })) {
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TFormVantex::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  Dispatch("FormPaint", [this] { FormPaint(); });
}

void TFormVantex::closeEvent(QCloseEvent* event) {
  // A failed save is reported, and the window still closes.
  Dispatch("FormClose", [this] { FormClose(); });
  event->accept();
}

// Throws the exception again just to sort it by type. The two file errors stand before
// std::exception because the first handler that matches wins, and they have their own wording; the
// last handler takes whatever is not a std::exception. The pointer must hold an exception, as
// rethrowing a null one is undefined.
void TFormVantex::ReportFailure(std::exception_ptr failure) {
  std::string text;
  try {
    std::rethrow_exception(failure);
  } catch (const FileError& e) {
    text = FileErrorText(e);
  } catch (const IniWriteError& e) {
    text = FileErrorText(e);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "Unknown failure";
  }
  Services().ShowError(this, QString::fromStdString(ErrorReportText(std::move(text))));
}

void TFormVantex::FormCreate() {
  // Numbers are read and written with "." whatever the user's regional
  // settings; the number text routines never consult the locale, and this
  // keeps C library conversions in line too.
  std::setlocale(LC_NUMERIC, "C");

  // The radio arrays come before LoadSettings. A box ticked while loading runs its handler at
  // once, which ends in RefreshControls, and that uses FMethodRadios.
  FMethodRadios = std::make_unique<TRadioArray>();
  for (QRadioButton* radio :
       {rbMethod0, rbMethod1, rbMethod2, rbMethod3, rbMethod4, rbMethod5, rbMethod6}) {
    FMethodRadios->Add(radio);
  }
  FOrderRadios = std::make_unique<TRadioArray>();
  for (QRadioButton* radio : {ro0, ro1, ro2, ro3, ro4, ro5}) FOrderRadios->Add(radio);

  LoadSettings();

  setWindowTitle(QStringLiteral("Vantexer 1.4"));
  lbCopyright->setText(QStringLiteral("Vantexer 1.4, made with Qt"));

  // Made after the settings are loaded, so handlers that run during the loading must not use the
  // mapper or the line lists.
  FMapper = std::make_unique<TkvVantexer>();
  FInLines = std::make_unique<LineList>();
  FOutLines = std::make_unique<LineList>();

  // Nothing is selected yet; SelectModelFile brings the button back.
  spbProceed->hide();
  FEulerChanged = true;
  // Needed even though the handlers refresh too: a loaded value equal to the one a control already
  // has sends no signal, so without this call the captions and bold type could stay unset.
  RefreshControls();
  ApplyViewSettings();
}

void TFormVantex::FormClose() { SaveSettings(); }

void TFormVantex::FormDestroy() {
  FMapper.reset();
  FInLines.reset();
  FOutLines.reset();
  FMethodRadios.reset();
  FOrderRadios.reset();
}

void TFormVantex::LoadRWX1Click() {
  const QString chosen = Services().OpenFileName(this, WorkDir);
  // An empty name means that no file was chosen, and the present selection stays.
  if (!chosen.isEmpty()) SelectModelFile(chosen);
}

void TFormVantex::SelectModelFile(const QString& file_name) {
  const QFileInfo info(file_name);
  WorkDir = info.absolutePath();
  // WorkDir always ends in one slash after this: "/models/door.rwx" gives "/models/", while a file
  // in the root folder gives "/", which already has it.
  if (!WorkDir.endsWith(QLatin1Char('/'))) WorkDir += QLatin1Char('/');
  // Compared before SelectedFileName is replaced below. Selecting the same file again keeps the
  // scope. The paths are compared as text, so a link to the same file counts as another model.
  if (info.absoluteFilePath() != SelectedFileName) {
    // A scope names a part of one model.
    FProceedScope = MapScope{};
    UpdateScopeLine();
  }
  SelectedFileName = info.absoluteFilePath();
  gbRWXFile->setTitle(CaptionText(info.fileName()));
  spbProceed->show();
  // Last, so the preview finds the new name and scope already in place.
  ModelPreviewFollowSelection();
}

// WorkDir is kept, so the next file dialog still starts in the folder of the cleared model.
void TFormVantex::ClearFilename1Click() {
  SelectedFileName.clear();
  FProceedScope = MapScope{};
  UpdateScopeLine();
  gbRWXFile->setTitle(QString());
  spbProceed->hide();
  ModelPreviewFollowSelection();
}

namespace {

// The backup of the model at `path` that a restore brings back (the newest, when a rewrite made
// numbered ones): beside the file a link leads to.
QString BackupOf(const QString& path) {
  // canonicalFilePath follows links but is empty when the file does not exist. The path as given
  // is used then, so a model that has gone missing can still be matched with its backup.
  const QString target = QFileInfo(path).canonicalFilePath();
  const std::string model = QFile::encodeName(target.isEmpty() ? path : target).toStdString();
  const std::string newest = NewestBackup(model);
  // With no backup found this still gives the plain backup name, so the result may name a file
  // that is not there. UpdateRestoreBackup1 checks that before offering it.
  return QFile::decodeName((newest.empty() ? BackupName(model) : newest).c_str());
}

}  // namespace

void TFormVantex::UpdateRestoreBackup1() {
  RestoreBackup1->setEnabled(!SelectedFileName.isEmpty() &&
                             QFileInfo(BackupOf(SelectedFileName)).isFile());
}

void TFormVantex::RestoreBackup1Click() {
  // The backup may have gone since the menu was opened, so it is looked for again before the
  // question is asked.
  UpdateRestoreBackup1();
  if (!RestoreBackup1->isEnabled()) return;
  const QString backup = BackupOf(SelectedFileName);
  const QString question = QStringLiteral("Swap the model\r") + SelectedFileName +
                           QStringLiteral("\rwith its backup\r") + backup +
                           QStringLiteral("?\rDoing it again swaps them back.");
  if (!Services().Confirm(this, question)) return;
  try {
    // Gets the model's path only and picks the backup itself, so BackupOf has to arrive at the
    // same file or the question would name the wrong one.
    RestoreBackup(QFile::encodeName(SelectedFileName).toStdString());
  } catch (const FileError& e) {
    // A file error is shown here rather than passed on, so the two refreshes below run after a
    // failure as well.
    Services().ShowMessage(this, QString::fromStdString(FileErrorText(e)));
  }
  UpdateRestoreBackup1();
  // The preview shows the file as it now is.
  ModelPreviewFollowSelection();
}

// Goes through closeEvent like the window's close button, so the settings are saved on this way
// out too.
void TFormVantex::Exit1Click() { close(); }

void TFormVantex::cbDeleteUVClick() { RefreshControls(); }
void TFormVantex::cbNamedSectionClick() { RefreshControls(); }
void TFormVantex::cbAcceptPointClick() { RefreshControls(); }
void TFormVantex::editNamedSectionChange() { RefreshControls(); }

// Brings ticks, captions and bold type in line with the fields and check boxes. It changes looks
// only, not the choices themselves, and can be called at any time once FormCreate has made
// FMethodRadios.
void TFormVantex::RefreshControls() {
  mnuLockRotationOrder->setChecked(FLockRotOrder);
  lbRotationOrder->setText(FLockRotOrder ? QStringLiteral("Rotation Order (locked)")
                                         : QStringLiteral("Rotation Order"));
  // The caption grows when " (locked)" is added, and the label does not resize on its own.
  lbRotationOrder->adjustSize();

  mnuMethodSyncCalc->setChecked(FMethodSyncCalc);
  btnFromCalculator->setVisible(!FMethodSyncCalc);

  // Bold means the section choice is in effect: the box is ticked and the name is more than
  // blanks. Ticked with " door " is bold, ticked with only spaces is not.
  SetBold(cbNamedSection,
          cbNamedSection->isChecked() && !Trim(editNamedSection->text().toStdString()).empty());
  SetBold(cbAcceptPoint, cbAcceptPoint->isChecked());

  // Bold type shows which choices count. Deleting uv uses neither method nor coordinates, so both
  // lose their bold and only the delete box has it; the controls stay enabled and keep their
  // values for when the box is cleared.
  if (cbDeleteUV->isChecked()) {
    FMethodRadios->ClearHighlight();
    SetBold(cbDeleteUV, true);
    SetBold(gbCoordinates, false);
  } else {
    FMethodRadios->HighlightChecked();
    SetBold(cbDeleteUV, false);
    SetBold(gbCoordinates, true);
  }
}

// Copies the three view fields to the menu ticks and then to the scene. setChecked does not send
// triggered, so the menu handlers do not run from here.
void TFormVantex::ApplyViewSettings() {
  mnuShowCubeAxes->setChecked(FCubeAxes);
  mnuShowSceneAxes->setChecked(FSceneAxes);
  mnuShowPerspective->setChecked(FPerspective);
  ApplyViewSettingsToScene();
}

}  // namespace vantexer
