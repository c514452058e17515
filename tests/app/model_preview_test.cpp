// The model preview driven from the main window, as a user drives it: opened by the program's
// argument, by the View menu and by a drop; read from the rendered frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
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
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include "app/UnitVantex.h"
#include "command/map_request.h"
#include "preview/model_preview_window.h"
#include "preview/model_view.h"
#include "preview/uv_layout_view.h"
#include "scene/face_tints.h"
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
    preview.FlushReport();
    QCoreApplication::processEvents();
    return preview.View()->grabFramebuffer();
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

TEST_F(ModelPreviewTest, ChangingTheMethodChangesTheFrameWithinTheSameTurn) {
  TFormVantex& form = FormWith(Copy(kExamples / "house.rwx", "house.rwx"));
  const QImage front = Frame();
  form.rbMethod4->click();  // Left
  // No waiting for the report: the uv is new at the next paint.
  const QImage left = Preview().View()->grabFramebuffer();
  EXPECT_GT(PixelsDiffering(front, left), 200);
  // And typing into a range box does too.
  form.editMaxU->setText(QStringLiteral("3"));
  const QImage ranged = Preview().View()->grabFramebuffer();
  EXPECT_GT(PixelsDiffering(left, ranged), 200);
}

TEST_F(ModelPreviewTest, TintsAppearForTheBoxUnderTop) {
  TFormVantex& form = FormWith(Copy(kExamples / "cube.rwx", "cube.rwx"));
  ModelPreviewWindow& preview = Preview();
  form.rbMethod2->click();  // Top: the four sides get zero-area uv, the bottom a mirrored one
  const QImage top = Frame();
  // The camera looks from the front, the right and above: two sides are in view.
  EXPECT_GT(TintedPixels(top, FaceTint::kZeroArea), 1000);
  // The report agrees, and switching the tints off takes them away.
  ASSERT_NE(preview.Session(), nullptr);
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
  preview.FlushReport();
  UvLayoutView& layout = *preview.UvLayout();
  ASSERT_GT(layout.Layout().FaceCount(), 0u);
  const QPointF centre(layout.width() / 2.0, layout.height() / 2.0);
  QWheelEvent wheel(centre, layout.mapToGlobal(centre), QPoint(), QPoint(0, 3 * 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&layout, &wheel);
  const UvRect zoomed = layout.ViewRect();
  form.rbMethod2->click();
  preview.FlushReport();
  EXPECT_EQ(layout.ViewRect().min_u, zoomed.min_u);
  if (const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS")) {
    QCoreApplication::processEvents();
    preview.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview-uv-zoomed.png"));
  }
  ASSERT_TRUE(preview.OpenModel(Q(Copy(kExamples / "cube.rwx", "cube.rwx"))));
  EXPECT_TRUE(layout.Fitted());
}

TEST_F(ModelPreviewTest, ScopeAppliesWhileThePreviewIsOpenAndGoesWithIt) {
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

  // Closing the preview returns to the whole model: no hidden scope applies.
  preview.close();
  EXPECT_TRUE(form.ProceedScope().empty());
}

TEST_F(ModelPreviewTest, UsePicksTheSuggestedProjection) {
  TFormVantex& form = FormWith(Copy(kExamples / "cube.rwx", "cube.rwx"));
  ModelPreviewWindow& preview = Preview();
  form.rbMethod2->click();
  preview.FlushReport();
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
      << "\"Use\" is cut off at the table's edge";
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
    preview.FlushReport();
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
  preview.FlushReport();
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
  if (const char* folder = std::getenv("VANTEXER_PREVIEW_SHOTS")) {
    preview.TileBox()->setChecked(false);
    preview.Tabs()->setCurrentIndex(0);
    preview.FlushReport();
    QCoreApplication::processEvents();
    preview.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview-box.png"));
  }
}

}  // namespace
}  // namespace vantexer
