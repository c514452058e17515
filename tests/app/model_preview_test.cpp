// The model preview driven from the main window, as a user drives it: opened by the program's
// argument, by the View menu and by a drop; read from the rendered frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include "app/UnitVantex.h"
#include "command/map_form.h"
#include "command/map_request.h"
#include "preview/model_preview_window.h"
#include "preview/model_view.h"
#include "preview/uv_layout_view.h"
#include "scene/face_tints.h"
#include "scene/preview_session.h"
#include "settings/vantex_settings.h"
#include "window_fixture.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadTextFile;
using testing_support::WindowTest;
using testing_support::WriteTextFile;

const fs::path kExamples = fs::path(VANTEXER_SOURCE_DIR) / "examples";
const fs::path kCorpus = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx";

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// Pixels of `frame` that differ clearly from its corner (the background).
int DrawnPixels(const QImage& frame) {
  const QColor background = frame.pixelColor(1, 1);
  int drawn = 0;
  for (int y = 0; y < frame.height(); y += 2) {
    for (int x = 0; x < frame.width(); x += 2) {
      const QColor c = frame.pixelColor(x, y);
      if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
              std::abs(c.blue() - background.blue()) >
          40) {
        ++drawn;
      }
    }
  }
  return drawn;
}

int PixelsDiffering(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int differing = 0;
  for (int y = 0; y < a.height(); y += 2) {
    for (int x = 0; x < a.width(); x += 2) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
              std::abs(p.blue() - q.blue()) >
          30) {
        ++differing;
      }
    }
  }
  return differing;
}

// Pixels close to the tint of `tint` mixed into a surface (hue kept, within a margin).
int TintedPixels(const QImage& frame, FaceTint tint) {
  const TintColor t = TintColorOf(tint);
  const QColor want = QColor::fromRgbF(t.r, t.g, t.b);
  int count = 0;
  for (int y = 0; y < frame.height(); y += 2) {
    for (int x = 0; x < frame.width(); x += 2) {
      const QColor c = frame.pixelColor(x, y);
      if (c.saturation() > 120 && std::abs(c.hue() - want.hue()) < 12) ++count;
    }
  }
  return count;
}

class ModelPreviewTest : public WindowTest {
 protected:
  // The window as `vantexer FILE` starts it.
  TFormVantex& FormWith(const fs::path& model) {
    WriteSettings("[Settings]\nMethodSyncCalc=0\nMethod=0\n");
    TFormVantex& form = MakeForm(Q(model), true);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    return form;
  }

  ModelPreviewWindow& Preview() {
    ModelPreviewWindow* preview = form_->ModelPreview;
    EXPECT_NE(preview, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(preview));
    return *preview;
  }

  QImage Frame() {
    ModelPreviewWindow& preview = Preview();
    preview.WaitForFrame();
    return preview.View()->Picture();
  }

  fs::path Copy(const fs::path& from, const std::string& name) {
    const fs::path to = Folder() / name;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
  }
};

TEST_F(ModelPreviewTest, ArgumentSelectsTheModelAndOpensThePreviewDrawingIt) {
  const fs::path cube = Copy(kExamples / "cube.rwx", "cube.rwx");
  TFormVantex& form = FormWith(cube);
  // Selected exactly as "Select RWX" selects.
  EXPECT_EQ(form.SelectedFileName.toStdString(), cube.string());
  EXPECT_EQ(form.gbRWXFile->title(), QStringLiteral("cube.rwx"));
  EXPECT_TRUE(form.spbProceed->isVisibleTo(&form));
  EXPECT_EQ(form.WorkDir.toStdString(), Folder().string() + "/");

  ModelPreviewWindow& preview = Preview();
  EXPECT_EQ(preview.windowTitle(), QStringLiteral("Model Preview - cube.rwx"));
  const QImage frame = Frame();
  EXPECT_GT(DrawnPixels(frame), frame.width() * frame.height() / 4 / 20) << "nothing drawn";
}

// A picture under a model's name is shown as what it is, not as an empty model; "proceed!"
// refuses it the same way (proceed_test).
TEST_F(ModelPreviewTest, APictureNamedLikeAModelIsNotAModelScript) {
  const fs::path picture = Folder() / "picture.rwx";
  WriteTextFile(picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  FormWith(picture);
  ModelPreviewWindow& preview = Preview();
  EXPECT_EQ(preview.StatusLabel()->text(),
            QStringLiteral("not a model script: a NUL byte in its first 64 KiB"));
  if (const char* shot = std::getenv("VANTEXER_SCREENSHOT_NOT_A_MODEL")) {
    preview.grab().save(QString::fromLocal8Bit(shot));
  }
}

// A frame never mixes two settings: until the change is handled, the uv, the arrow and the tints
// are all the old ones; once it is, all are new together.
TEST_F(ModelPreviewTest, ChangingTheMethodChangesTheWholeFrameAtOnce) {
  TFormVantex& form = FormWith(Copy(kExamples / "house.rwx", "house.rwx"));
  const QImage front = Frame();
  // The view's picture of its state drawn now, before the frame of the change comes.
  const auto drawn_now = [&] {
    Preview().View()->WaitForPicture();
    return Preview().View()->Picture();
  };
  form.rbMethod4->click();  // Left
  EXPECT_LT(PixelsDiffering(front, drawn_now()), 20);
  const QImage left = Frame();
  EXPECT_GT(PixelsDiffering(front, left), 200);
  // And typing into a range box does too.
  form.editMaxU->setText(QStringLiteral("3"));
  EXPECT_LT(PixelsDiffering(left, drawn_now()), 20);
  EXPECT_GT(PixelsDiffering(left, Frame()), 200);
}

TEST_F(ModelPreviewTest, TintsAppearForTheBoxUnderTop) {
  TFormVantex& form = FormWith(Copy(kExamples / "cube.rwx", "cube.rwx"));
  ModelPreviewWindow& preview = Preview();
  form.rbMethod2->click();  // Top: the four sides get zero-area uv, the bottom a mirrored one
  const QImage top = Frame();
  // The camera looks from the front, the right and above: two sides are in view.
  EXPECT_GT(TintedPixels(top, FaceTint::kZeroArea), 1000);
  // The report agrees, and switching the tints off takes them away.
  ASSERT_TRUE(preview.HasModel());
  EXPECT_EQ(preview.CountsTable()->item(2, 1)->text(), QStringLiteral("4"));
  preview.TintFlagsBox()->click();
  EXPECT_EQ(TintedPixels(Frame(), FaceTint::kZeroArea), 0);
}

TEST_F(ModelPreviewTest, ModelTexturesFromTheTexturesFolderOrTheChecker) {
  const fs::path cube = Copy(kExamples / "cube.rwx", "cube.rwx");
  fs::create_directory(Folder() / "Textures");
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(QColor(230, 10, 10));
  ASSERT_TRUE(red.save(Q(Folder() / "Textures" / "CRATE.JPG"), "JPG"));
  FormWith(cube);
  ModelPreviewWindow& preview = Preview();
  EXPECT_TRUE(preview.StatusLabel()->text().contains(QStringLiteral("1 of 1 textures found")));
  const auto reds = [](const QImage& frame) {
    int count = 0;
    for (int y = 0; y < frame.height(); y += 2) {
      for (int x = 0; x < frame.width(); x += 2) {
        const QColor c = frame.pixelColor(x, y);
        count += c.red() > 120 && c.green() < 40 && c.blue() < 40;
      }
    }
    return count;
  };
  EXPECT_GT(reds(Frame()), 1000);
  preview.ModelTexturesBox()->click();  // the checker instead
  EXPECT_LT(reds(Frame()), 200);
}

TEST_F(ModelPreviewTest, CorpusModelsOpenByTheArgument) {
  for (const char* name : {"unity-rwx__gr-ashtree01.rwx", "openworlds-threejs__street2.rwx",
                           "three-rwx-loader__cube.rwx"}) {
    SCOPED_TRACE(name);
    if (!fs::exists(kCorpus / name)) GTEST_SKIP() << "no shared corpus at " << kCorpus;
    FormWith(Copy(kCorpus / name, name));
    const QImage frame = Frame();
    EXPECT_GT(DrawnPixels(frame), 200);
    EXPECT_EQ(Preview().windowTitle(), QStringLiteral("Model Preview - ") + name);
    CloseForm();
  }
}

TEST_F(ModelPreviewTest, ViewMenuDropAndSettingsSection) {
  const fs::path cube = Copy(kExamples / "cube.rwx", "cube.rwx");
  WriteSettings(
      "[Settings]\nMethodSyncCalc=0\n[Model Preview]\nLeft=30\nTop=40\nWidth=1100\nHeight=500\n"
      "Wireframe=1\nSidePane=400\n");
  TFormVantex& form = MakeForm();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.mnuView->title(), QStringLiteral("&View"));
  EXPECT_EQ(form.mnuModelPreview->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
  // Without a model the preview opens empty.
  form.mnuModelPreview->trigger();
  ModelPreviewWindow& preview = Preview();
  EXPECT_EQ(preview.windowTitle(), QStringLiteral("Model Preview"));
  EXPECT_TRUE(preview.WireframeBox()->isChecked());
  EXPECT_EQ(preview.size(), QSize(1100, 500));
  EXPECT_EQ(preview.Tabs()->width(), 400);

  // A file that is no model script is not taken.
  const fs::path picture = Folder() / "crate.jpg";
  WriteTextFile(picture, "not a model");
  QMimeData other;
  other.setUrls({QUrl::fromLocalFile(Q(picture))});
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &refused);
  EXPECT_FALSE(refused.isAccepted());

  // A model dropped on the preview is selected and shown.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Q(cube))});
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&preview, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QCoreApplication::sendEvent(&preview, &drop);
  EXPECT_EQ(form.gbRWXFile->title(), QStringLiteral("cube.rwx"));
  EXPECT_EQ(preview.windowTitle(), QStringLiteral("Model Preview - cube.rwx"));

  preview.PerspectiveBox()->click();
  preview.resize(1050, 480);
  QCoreApplication::processEvents();
  const QList<int> sizes = preview.Splitter()->sizes();
  preview.Splitter()->setSizes({sizes[0] + sizes[1] - 300, 300});
  CloseForm();
  const std::string settings = ReadSettings();
  EXPECT_NE(settings.find("[Model Preview]"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Width=1050\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Perspective=0\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Wireframe=1\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("SidePane=300\n"), std::string::npos) << settings;
}

TEST_F(ModelPreviewTest, UvLayoutKeepsItsZoomWhileTheMappingChangesAndFitsANewModel) {
  TFormVantex& form = FormWith(Copy(kExamples / "house.rwx", "house.rwx"));
  ModelPreviewWindow& preview = Preview();
  preview.WaitForFrame();
  UvLayoutView& layout = *preview.UvLayout();
  ASSERT_GT(layout.Layout().FaceCount(), 0u);
  const QPointF centre(layout.width() / 2.0, layout.height() / 2.0);
  QWheelEvent wheel(centre, layout.mapToGlobal(centre), QPoint(), QPoint(0, 3 * 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&layout, &wheel);
  const UvRect zoomed = layout.ViewRect();
  form.rbMethod2->click();
  preview.WaitForFrame();
  EXPECT_EQ(layout.ViewRect().min_u, zoomed.min_u);
  if (const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS")) {
    QCoreApplication::processEvents();
    preview.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview-uv-zoomed.png"));
  }
  ASSERT_TRUE(preview.OpenModel(Q(Copy(kExamples / "cube.rwx", "cube.rwx"))));
  EXPECT_TRUE(layout.Fitted());
}

TEST_F(ModelPreviewTest, ScopeChosenInThePreviewIsWhatProceedWrites) {
  const fs::path house = Copy(kExamples / "house.rwx", "house.rwx");
  TFormVantex& form = FormWith(house);
  ModelPreviewWindow& preview = Preview();
  QComboBox* scopes = preview.ScopeBox();
  const int roof = scopes->findText(QStringLiteral("texture 'shingles'"), Qt::MatchFixedString);
  ASSERT_GE(roof, 0);
  scopes->setCurrentIndex(roof);
  emit scopes->activated(roof);
  EXPECT_EQ(preview.windowTitle(), QStringLiteral("Model Preview - house.rwx - texture 'shingles'"));

  // The changes list shows what "proceed!" then writes: only the roof's lines.
  preview.Tabs()->setCurrentIndex(2);
  preview.WaitForFrame();
  std::vector<std::string> old_lines, new_lines;
  for (int row = 0; row < preview.ChangesTable()->rowCount(); ++row) {
    old_lines.push_back(preview.ChangesTable()->item(row, 1)->text().toStdString());
    new_lines.push_back(preview.ChangesTable()->item(row, 2)->text().toStdString());
  }
  // The shingles: the roof's two slopes and its two gables, twelve vertex lines.
  ASSERT_EQ(old_lines.size(), 12u);
  const std::string before = ReadTextFile(house);
  form.spbProceed->click();
  const std::string after = ReadTextFile(house);
  for (std::size_t i = 0; i < old_lines.size(); ++i) {
    EXPECT_EQ(after.find(old_lines[i] + "\r\n"), std::string::npos) << old_lines[i];
    EXPECT_NE(after.find(new_lines[i] + "\r\n"), std::string::npos) << new_lines[i];
  }
  // Every other line stays (the window writes CR LF line ends).
  std::size_t changed = 0;
  for (std::size_t a = 0, b = 0; a < before.size() && b < after.size();) {
    const std::size_t ea = before.find('\n', a), eb = after.find("\r\n", b);
    changed += before.substr(a, ea - a) != after.substr(b, eb - b);
    a = ea + 1;
    b = eb + 2;
  }
  EXPECT_EQ(changed, 12u);
  EXPECT_EQ(form.lbScope->text(), QStringLiteral("Scope: texture 'shingles'"));
}

// The number of lines that differ between two texts of the same line count, CR LF or LF.
int LinesChanged(const std::string& before, const std::string& after) {
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
      at = end + 1;
    }
    return out;
  };
  const std::vector<std::string> a = lines(before), b = lines(after);
  if (a.size() != b.size()) return -1;
  int changed = 0;
  for (std::size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
  return changed;
}

// "Use" on a texture row sets its method and its scope together: closing the preview keeps the
// scope, shown under the main window, and "proceed!" maps that texture alone until "Whole
// model" widens it again.
TEST_F(ModelPreviewTest, ScopeStaysWithTheMethodAfterThePreviewCloses) {
  const fs::path house = Copy(kExamples / "house.rwx", "house.rwx");
  TFormVantex& form = FormWith(house);
  ModelPreviewWindow& preview = Preview();
  EXPECT_EQ(form.lbScope->text(), QStringLiteral("Scope: whole model"));
  EXPECT_TRUE(form.btnWholeModel->isHidden());
  preview.WaitForFrame();
  int row = -1;
  for (int r = 0; r < preview.GroupsTable()->rowCount(); ++r) {
    if (preview.GroupsTable()->item(r, 0)->text() == QStringLiteral("shingles")) row = r;
  }
  ASSERT_GE(row, 0);
  qobject_cast<QPushButton*>(preview.GroupsTable()->cellWidget(row, 4))->click();
  EXPECT_EQ(form.lbScope->text(), QStringLiteral("Scope: texture 'shingles'"));
  EXPECT_FALSE(form.btnWholeModel->isHidden());

  preview.close();
  ASSERT_FALSE(preview.isVisible());
  const std::string before = ReadTextFile(house);
  form.spbProceed->click();
  EXPECT_EQ(LinesChanged(before, ReadTextFile(house)), 12) << "the roof's lines alone";
  EXPECT_EQ(form.lbScope->text(), QStringLiteral("Scope: texture 'shingles'"));
  // Cut to fit the window in the status bar, whole in its tip.
  EXPECT_EQ(form.lbProceedResult->toolTip(),
            QStringLiteral("house.rwx: 12 lines rewritten in texture 'shingles', backup house.bak"));
  EXPECT_LE(form.lbProceedResult->fontMetrics().horizontalAdvance(form.lbProceedResult->text()),
            form.lbProceedResult->width());
  EXPECT_TRUE(form.lbProceedResult->text().startsWith(QStringLiteral("house.rwx: 12 lines")));
  const char* shots = std::getenv("VANTEXER_PREVIEW_SHOTS");
  if (shots != nullptr) form.grab().save(QString::fromLocal8Bit(shots) + "/window-scope.png");

  // Opened again, the preview shows the scope in force.
  form.mnuModelPreview->trigger();
  EXPECT_EQ(Preview().ScopeBox()->currentText(), QStringLiteral("texture 'shingles'"));
  if (shots != nullptr) {
    Preview().WaitForFrame();
    QCoreApplication::processEvents();
    form.screen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/screen-scope.png");
  }

  // "Whole model" widens it, in the preview too.
  form.btnWholeModel->click();
  EXPECT_TRUE(form.ProceedScope().empty());
  EXPECT_EQ(form.lbScope->text(), QStringLiteral("Scope: whole model"));
  EXPECT_EQ(Preview().ScopeBox()->currentIndex(), 0);

  // Another model ends a scope: it names a part of one model.
  MapScope shingles;
  shingles.texture = "shingles";
  ASSERT_TRUE(preview.ChooseScope(shingles));
  EXPECT_FALSE(form.ProceedScope().empty());
  form.SelectModelFile(Q(Copy(kExamples / "cube.rwx", "cube.rwx")));
  EXPECT_TRUE(form.ProceedScope().empty());
  EXPECT_EQ(form.lbScope->text(), QStringLiteral("Scope: whole model"));
}

// With no place saved, the preview opens beside the main window, on the side with room; the
// program started on a model moves its window, not shown yet, to make room.
TEST_F(ModelPreviewTest, FirstOpensBesideTheMainWindow) {
  // The preview's top row is wider than the room beside the main window on the test's screen
  // (1280 pixels): a smaller type narrows it.
  const QFont font = QApplication::font();
  QFont small = font;
  small.setPixelSize(7);
  QApplication::setFont(small);
  const auto restore = qScopeGuard([&font] { QApplication::setFont(font); });
  const fs::path cube = Copy(kExamples / "cube.rwx", "cube.rwx");
  enum class Start { kAtLeftEdge, kAtRightEdge, kOnAModel };
  const struct {
    const char* name;
    Start start;
  } kCases[] = {{"room on the right", Start::kAtLeftEdge},
                {"room on the left", Start::kAtRightEdge},
                {"started on a model", Start::kOnAModel}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TFormVantex* form = nullptr;
    if (c.start == Start::kOnAModel) {
      form = &FormWith(cube);
    } else {
      WriteSettings("[Settings]\nMethodSyncCalc=0\n");
      form = &MakeForm();
      const QRect screen = form->screen()->availableGeometry();
      form->move(c.start == Start::kAtLeftEdge ? screen.left()
                                               : screen.right() + 1 - form->frameGeometry().width(),
                 screen.top());
      form->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
      form->mnuModelPreview->trigger();
    }
    const QRect screen = form->screen()->availableGeometry();
    const QRect main = form->frameGeometry(), preview = Preview().frameGeometry();
    EXPECT_FALSE(main.intersects(preview)) << "over the main window";
    EXPECT_TRUE(screen.contains(preview)) << "off the screen";
    EXPECT_TRUE(screen.contains(main)) << "off the screen";
    if (c.start == Start::kAtRightEdge) {
      EXPECT_LT(preview.right(), main.left());
    } else {
      EXPECT_GT(preview.left(), main.right());
    }
    CloseForm();
  }
}

// The method keys work while the preview has the focus; the window's other keys stay its own,
// and Ctrl+N switches the preview between the new and the current uv.
TEST_F(ModelPreviewTest, MethodKeysWorkInThePreview) {
  TFormVantex& form = FormWith(Copy(kExamples / "cube.rwx", "cube.rwx"));
  ModelPreviewWindow& preview = Preview();
  preview.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
  preview.GroupsTable()->setFocus();
  const struct {
    Qt::Key key;
    int method;
  } kCases[] = {{Qt::Key_T, 2}, {Qt::Key_A, 6}, {Qt::Key_F, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.method);
    QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
    EXPECT_EQ(form.MethodRadios().CheckedIndex(), c.method);
    EXPECT_EQ(QApplication::focusWidget(), preview.GroupsTable()) << "the focus stays";
  }
  // Ctrl+U puts the focus in "min U" only from the main window.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), preview.GroupsTable());

  EXPECT_TRUE(preview.NewUvButton()->toolTip().contains(QStringLiteral("Ctrl+N")));
  EXPECT_TRUE(preview.NewUvButton()->isChecked());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(preview.CurrentUvButton()->isChecked());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(preview.NewUvButton()->isChecked());
}

TEST_F(ModelPreviewTest, UsePicksTheSuggestedProjection) {
  TFormVantex& form = FormWith(Copy(kExamples / "cube.rwx", "cube.rwx"));
  ModelPreviewWindow& preview = Preview();
  form.rbMethod2->click();
  preview.WaitForFrame();
  ASSERT_EQ(preview.GroupsTable()->rowCount(), 1);
  ResetCalls();
  auto* use = qobject_cast<QPushButton*>(preview.GroupsTable()->cellWidget(0, 4));
  ASSERT_NE(use, nullptr);
  // On the report's tab, in the window's first size, the button is wholly in sight.
  auto* tabs = preview.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentWidget(preview.GroupsTable()->parentWidget());
  QCoreApplication::processEvents();
  EXPECT_TRUE(use->isVisible());
  EXPECT_TRUE(preview.GroupsTable()->viewport()->rect().contains(use->geometry()))
      << "\"Use\" is cut off at the table's edge " << use->geometry().x() << "+"
      << use->geometry().width() << " in " << preview.GroupsTable()->viewport()->width() << " "
      << preview.GroupsTable()->item(0, 2)->text().toStdString() << " pane "
      << preview.Tabs()->width();
  use->click();
  // No single method maps more than two sides of the cube well: "Use" picks the whole-model
  // projection the report suggests, and leaves the main window's method alone.
  EXPECT_EQ(preview.ProjectionBox()->currentText(), QStringLiteral("Box"));
  EXPECT_TRUE(form.rbMethod2->isChecked());
  EXPECT_EQ(Calls("rbMethodClick"), 0);
  EXPECT_TRUE(preview.windowTitle().startsWith(
      QStringLiteral("Model Preview - cube.rwx - texture 'crate' - box")))
      << preview.windowTitle().toStdString();
  if (const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS")) {
    preview.WaitForFrame();
    QCoreApplication::processEvents();
    preview.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview-cube.png"));
  }
}

// A texture one fixed method maps well: "Use" sets that method as a click on its button would,
// and the projection goes back to the main window's method.
TEST_F(ModelPreviewTest, UseSetsTheMethodAsAClickWould) {
  TFormVantex& form = FormWith(Copy(kExamples / "house.rwx", "house.rwx"));
  ModelPreviewWindow& preview = Preview();
  preview.ProjectionBox()->setCurrentIndex(2);  // cylinder
  form.rbMethod2->click();
  preview.WaitForFrame();
  int door = -1;
  for (int row = 0; row < preview.GroupsTable()->rowCount(); ++row) {
    if (preview.GroupsTable()->item(row, 0)->text() == QStringLiteral("oak")) door = row;
  }
  ASSERT_GE(door, 0);
  ResetCalls();
  auto* use = qobject_cast<QPushButton*>(preview.GroupsTable()->cellWidget(door, 4));
  ASSERT_NE(use, nullptr);
  use->click();
  // The door faces the front.
  EXPECT_TRUE(form.rbMethod0->isChecked());
  EXPECT_EQ(Calls("rbMethodClick"), 1);
  EXPECT_EQ(preview.ProjectionBox()->currentIndex(), 0);
  EXPECT_EQ(preview.windowTitle(), QStringLiteral("Model Preview - house.rwx - texture 'oak'"));
}

// Box with the aspect kept, chosen in the preview: the changes list the added vertex lines, and
// "proceed!" writes what the command line writes with the same options (the window's CR LF
// breaks), keeping a backup; the choice is kept in the preview's settings.
TEST_F(ModelPreviewTest, WholeModelProjectionIsShownAndWritten) {
  // A cube of eight shared corners: box gives each side its own four vertex lines.
  const fs::path house = Folder() / "box.rwx";
  WriteTextFile(house,
                "modelbegin\nclumpbegin\ntexture crate\n"
                "vertex -1 -1 -1\nvertex 1 -1 -1\nvertex 1 1 -1\nvertex -1 1 -1\n"
                "vertex -1 -1 1\nvertex 1 -1 1\nvertex 1 1 1\nvertex -1 1 1\n"
                "quad 5 6 7 8\nquad 2 1 4 3\nquad 6 2 3 7\nquad 1 5 8 4\nquad 8 7 3 4\n"
                "quad 1 2 6 5\nclumpend\nmodelend\n");
  TFormVantex& form = FormWith(house);
  ModelPreviewWindow& preview = Preview();
  preview.ProjectionBox()->setCurrentIndex(1);
  preview.KeepAspectBox()->setChecked(true);
  EXPECT_EQ(preview.windowTitle(),
            QStringLiteral("Model Preview - box.rwx - box, aspect kept"));
  preview.Tabs()->setCurrentIndex(2);
  preview.WaitForFrame();
  int added = 0;
  for (int row = 0; row < preview.ChangesTable()->rowCount(); ++row) {
    added += preview.ChangesTable()->item(row, 0)->text().startsWith(QStringLiteral("+ after"));
  }

  const std::string before = ReadTextFile(house);
  MapParameters p;
  p.projection.kind = ProjectionKind::kBox;
  p.projection.keep_aspect = true;
  const MappedModel expected =
      MapInMemory(LineList::FromBytes(before), p, LineEndRule::kCrLf);
  ASSERT_TRUE(expected.whole);
  EXPECT_EQ(expected.whole->vertex_lines_added, 12u);
  EXPECT_EQ(static_cast<std::size_t>(added), expected.whole->vertex_lines_added);

  if (const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS")) {
    preview.WaitForFrame();
    QCoreApplication::processEvents();
    preview.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview-changes.png"));
  }
  form.spbProceed->click();
  EXPECT_EQ(ReadTextFile(house), expected.Bytes());
  EXPECT_EQ(ReadTextFile(Folder() / "box.bak"), before);

  const PreviewSettings kept = preview.CurrentSettings();
  EXPECT_EQ(kept.Projection, 1);
  EXPECT_TRUE(kept.KeepAspect);
  // A tile length that is no number holds "proceed!" back with a message.
  preview.TileBox()->setChecked(true);
  preview.TileEdit()->setText(QStringLiteral("0,5"));
  services_->messages.clear();
  const std::string written = ReadTextFile(house);
  form.spbProceed->click();
  EXPECT_EQ(ReadTextFile(house), written);
  ASSERT_EQ(services_->messages.size(), 1u);
  EXPECT_EQ(services_->messages[0].rfind("Tile every: ", 0), 0u) << services_->messages[0];
  // The picture of the README: a real model box-mapped.
  const fs::path nutcracker = kCorpus / "sdl-3dworld__sv-nutcracker1.rwx";
  if (const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS"); folder && fs::exists(nutcracker)) {
    preview.TileBox()->setChecked(false);
    preview.TileEdit()->setText(QStringLiteral("1"));
    preview.Tabs()->setCurrentIndex(0);
    ASSERT_TRUE(preview.OpenModel(Q(Copy(nutcracker, "nutcracker.rwx"))));
    preview.resize(1100, 700);
    preview.WaitForFrame();
    QCoreApplication::processEvents();
    preview.View()->Fit();
    preview.View()->WaitForPicture();
    preview.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview-box.png"));
  }
}

// Every problem is listed, not only counted: a face with a number past the vertices, a texture
// that is nowhere, and a vertex line "proceed!" cannot read; double-clicking the unreadable line
// finds it among the changes.
TEST_F(ModelPreviewTest, ProblemsTabListsWhatIsWrong) {
  const fs::path model = Folder() / "broken.rwx";
  WriteTextFile(model,
                "modelbegin\nclumpbegin\ntexture nowhere\n"
                "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 x\n"
                "triangle 1 2 3\nquad 1 2 3 9\nclumpend\nmodelend\n");
  FormWith(model);
  ModelPreviewWindow& preview = Preview();
  preview.WaitForFrame();
  QTableWidget* problems = preview.ProblemsTable();
  std::vector<std::string> rows;
  for (int r = 0; r < problems->rowCount(); ++r) {
    rows.push_back(problems->item(r, 0)->text().toStdString() + ": " +
                   problems->item(r, 1)->text().toStdString());
  }
  const auto has = [&rows](const std::string& start, const std::string& part) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
      return row.rfind(start, 0) == 0 && row.find(part) != std::string::npos;
    });
  };
  EXPECT_TRUE(has("9: ", "")) << testing::PrintToString(rows);
  EXPECT_TRUE(has(": texture 'nowhere' not found; looked for in ", Folder().filename().string()))
      << testing::PrintToString(rows);
  EXPECT_TRUE(has("7: ", "\"proceed!\" cannot read it")) << testing::PrintToString(rows);
  EXPECT_EQ(preview.Tabs()->tabText(3), QStringLiteral("Problems (%1)").arg(rows.size()));
  if (const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS")) {
    preview.Tabs()->setCurrentIndex(3);
    QCoreApplication::processEvents();
    preview.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview-problems.png"));
  }
}

// A grid of side x side vertex lines with uv, drawn as quads between neighbours, in two textures.
fs::path WriteGrid(const fs::path& path, int side) {
  std::string text = "modelbegin\nclumpbegin\n";
  text.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 72);
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      text += "vertex " + std::to_string(column * 0.01) + " " +
              std::to_string(0.05 * ((row * 7 + column * 3) % 11)) + " " +
              std::to_string(row * 0.01) + " uv 0.5 0.5\n";
    }
  }
  for (int row = 0; row + 1 < side; ++row) {
    text += row % 2 == 0 ? "texture bark\n" : "texture leaf\n";
    for (int column = 0; column + 1 < side; ++column) {
      const int a = row * side + column + 1;
      text += "quad " + std::to_string(a) + " " + std::to_string(a + side) + " " +
              std::to_string(a + side + 1) + " " + std::to_string(a + 1) + "\n";
    }
  }
  text += "clumpend\nmodelend\n";
  WriteTextFile(path, text);
  return path;
}

// On a big model a change returns at once, before its frame: the view, the layout and the tables
// keep the settings shown until the worker's frame for the newest settings comes, and after
// quick changes that frame is the one shown, whole (what the session computes for them).
TEST_F(ModelPreviewTest, ChangesOnABigModelReturnBeforeTheirFrame) {
  // 317 x 317 = 100,489 vertex lines.
  TFormVantex& form = FormWith(WriteGrid(Folder() / "grid.rwx", 317));
  ModelPreviewWindow& preview = Preview();
  preview.Tabs()->setCurrentIndex(1);  // the report
  preview.WaitForFrame();
  ASSERT_TRUE(preview.ShownRequest() && preview.ShownRequest()->run);
  EXPECT_EQ(preview.ShownRequest()->run->MaxU, 1);
  const QString worked = preview.CountsTable()->item(0, 1)->text();

  form.editMaxU->setText(QStringLiteral("2"));
  EXPECT_TRUE(preview.FramePending());
  EXPECT_EQ(preview.ShownRequest()->run->MaxU, 1) << "shown before the worker computed it";
  if (const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS")) {
    // Until the hint shows (a frame still pending), as a person would see it.
    (void)QTest::qWaitFor(
        [&] { return preview.UpdatingLabel()->isVisible() || !preview.FramePending(); }, 10000);
    preview.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview-pending.png"));
  }
  // Quick changes, each handed to the worker before the next.
  QCoreApplication::processEvents();
  form.rbMethod2->click();  // Top
  QCoreApplication::processEvents();
  preview.ProjectionBox()->setCurrentIndex(3);  // sphere
  QCoreApplication::processEvents();
  form.editMaxU->setText(QStringLiteral("3"));
  EXPECT_TRUE(preview.FramePending());
  preview.WaitForFrame();
  EXPECT_FALSE(preview.FramePending());
  EXPECT_FALSE(preview.UpdatingLabel()->isVisible());

  MapParameters expected = ParametersOfForm(form.ReadFormState().Mapping);
  expected.projection.kind = ProjectionKind::kSphere;
  ASSERT_TRUE(preview.ShownRequest()->run);
  EXPECT_TRUE(*preview.ShownRequest()->run == expected);
  PreviewSession session(LineList::FromBytes(ReadTextFile(Folder() / "grid.rwx")));
  session.Project(expected);
  const UvLayout layout = session.Layout(true);
  EXPECT_EQ(preview.UvLayout()->Layout().uv, layout.uv);
  const ProjectionReport& report = *session.Report();
  EXPECT_EQ(preview.CountsTable()->item(0, 1)->text(), worked);
  EXPECT_EQ(preview.CountsTable()->item(1, 1)->text(), QString::number(report.new_counts.fine));
  EXPECT_EQ(preview.GroupsTable()->rowCount(), static_cast<int>(report.groups.size()));
  if (const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS")) {
    QCoreApplication::processEvents();
    preview.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview-grid.png"));
    // The layout of 99,856 faces, drawn on its own thread.
    preview.Tabs()->setCurrentIndex(0);
    QTest::qWait(3000);
    preview.grab().save(QString::fromLocal8Bit(folder) +
                        QStringLiteral("/preview-grid-layout.png"));
  }
}

// Closing the preview, or reading another model, while a frame is under way stops the worker
// cleanly (ASan watches); the other model's frames are its own.
TEST_F(ModelPreviewTest, ClosingOrSwitchingWhileAFrameIsUnderWay) {
  const fs::path grid = WriteGrid(Folder() / "grid.rwx", 120);
  TFormVantex& form = FormWith(grid);
  ModelPreviewWindow& preview = Preview();
  preview.Tabs()->setCurrentIndex(2);
  form.rbMethod4->click();
  QCoreApplication::processEvents();  // asked for
  ASSERT_TRUE(preview.OpenModel(Q(Copy(kExamples / "cube.rwx", "cube.rwx"))));
  preview.WaitForFrame();
  PreviewSession cube(LineList::FromBytes(ReadTextFile(Folder() / "cube.rwx")));
  cube.Project(ParametersOfForm(form.ReadFormState().Mapping));
  EXPECT_EQ(preview.CountsTable()->item(0, 1)->text(),
            QString::number(cube.Report()->faces.size()));
  // The cube's own lines (the grid's are past line 14,000).
  ASSERT_GT(preview.ChangesTable()->rowCount(), 0);
  for (int row = 0; row < preview.ChangesTable()->rowCount(); ++row) {
    EXPECT_LT(preview.ChangesTable()->item(row, 0)->text().toInt(), 100);
  }

  ASSERT_TRUE(preview.OpenModel(Q(grid)));
  form.editMaxV->setText(QStringLiteral("2"));
  QCoreApplication::processEvents();
  preview.close();
  EXPECT_FALSE(preview.HasModel());
  CloseForm();
}

}  // namespace
}  // namespace vantexer
