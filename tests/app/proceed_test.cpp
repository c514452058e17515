#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "app/UnitVantex.h"
#include "window_fixture.h"

namespace vantexer {
namespace {

using testing_support::ClickMark;
using testing_support::ReadTextFile;
using testing_support::WindowTest;
using testing_support::WriteTextFile;

// Line-feed breaks and no final break; the indented lines show the rewrite
// rules (old uv dropped, spacing and comment kept). Line 3 cannot be read.
constexpr char kSquare[] =
    "modelbegin\n"
    "  vertex 0 0 0 uv 5 5\n"
    "  vertex 1 x 1\n"
    "  Vertex  2.0  0.0 1.0 # corner\n"
    "  vertex 2 4 0\n"
    "  vertex 0 4 y\n"
    "  vertex 0 4 1\n"
    "modelend";

// Front, ranges 0..1: u follows x, v falls with y; the unreadable lines stay.
constexpr char kSquareMapped[] =
    "modelbegin\r\n"
    "  vertex 0 0 0 uv 0.000000 1.000000\r\n"
    "  vertex 1 x 1\r\n"
    "  Vertex  2.0  0.0 1.0 uv 1.000000 1.000000 # corner\r\n"
    "  vertex 2 4 0 uv 1.000000 0.000000\r\n"
    "  vertex 0 4 y\r\n"
    "  vertex 0 4 1 uv 0.000000 0.000000\r\n"
    "modelend\r\n";

// The number of entries in `folder`.
int FilesIn(const std::filesystem::path& folder) {
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  return files;
}

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

class ProceedTest : public WindowTest {
 protected:
  std::filesystem::path ModelPath() const { return Folder() / "square.rwx"; }
  std::filesystem::path BackupPath() const { return Folder() / "square.bak"; }

  // A window with the model written and selected; the calculator does not
  // copy into the axis boxes.
  TFormVantex& FormWithModel(const std::string& model = kSquare) {
    WriteSettings("[Settings]\nMethodSyncCalc=0\n");
    WriteTextFile(ModelPath(), model);
    TFormVantex& form = MakeForm();
    services_->answers.push_back(QString::fromStdString(ModelPath().string()));
    form.LoadRWX1Click();
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    return form;
  }

  void Proceed() {
    QTest::mouseClick(form_->spbProceed, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "wait cursor left on";
  }

  static void SetText(QLineEdit* edit, const char* text) { edit->setText(QString::fromUtf8(text)); }
};

TEST_F(ProceedTest, MapsTheSquareKeepsABackupAndWritesCrLf) {
  FormWithModel();
  Proceed();
  EXPECT_EQ(ReadTextFile(ModelPath()), kSquareMapped);
  EXPECT_EQ(ReadTextFile(BackupPath()), kSquare);
  // Each box names the line and the file.
  EXPECT_EQ(services_->messages,
            std::vector<std::string>(
                {"'x' is not a valid floating point value\r(line 3 of square.rwx)",
                 "'y' is not a valid floating point value\r(line 6 of square.rwx)"}));
  EXPECT_TRUE(services_->errors.empty());
  // The status line says what was done, without a box.
  EXPECT_EQ(form_->lbProceedResult->toolTip().toStdString(),
            "square.rwx: 4 lines rewritten, backup square.bak");

  // The second run replaces the backup with the first run's output.
  services_->messages.clear();
  ClickMark(form_->cbInvU);
  Proceed();
  EXPECT_EQ(ReadTextFile(BackupPath()), kSquareMapped);
  const std::string second = ReadTextFile(ModelPath());
  EXPECT_NE(second.find("  vertex 0 0 0 uv 1.000000 1.000000\r\n"), std::string::npos) << second;
  EXPECT_EQ(services_->messages.size(), 2u);
  EXPECT_FALSE(form_->spbProceed->isHidden());
}

TEST_F(ProceedTest, IgnoreTheRestGoesOnSilentlyAndCountsAtTheEnd) {
  // Five unreadable vertex lines among readable ones.
  std::string model = "modelbegin\n  vertex 0 0 0\n";
  for (int i = 0; i < 5; ++i) model += "  vertex " + std::to_string(i) + " bad 0\n";
  model += "  vertex 2 4 0\nmodelend\n";
  // The unreadable lines are lines 3 to 7.
  const auto box = [](int line) {
    return "'bad' is not a valid floating point value\r(line " + std::to_string(line) +
           " of square.rwx)";
  };
  const struct {
    const char* name;
    std::deque<bool> answers;
    std::vector<std::string> messages;
  } rows[] = {
      {"OK every time", {}, {box(3), box(4), box(5), box(6), box(7)}},
      {"ignore at the first box",
       {true},
       {box(3), "4 more lines could not be read and were left as they were.\rlines 4, 5, 6 and 7"}},
      {"ignore at the fourth box",
       {false, false, false, true},
       {box(3), box(4), box(5), box(6),
        "1 more line could not be read and was left as it was.\rline 7"}},
      {"ignore at the last box",
       {false, false, false, false, true},
       {box(3), box(4), box(5), box(6), box(7)}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    services_ = std::make_shared<testing_support::RecordingServices>();
    FormWithModel(model);
    services_->ignore_answers = row.answers;
    Proceed();
    EXPECT_EQ(services_->messages, row.messages);
    EXPECT_TRUE(services_->errors.empty());
    // The run went on to the end either way: the readable lines are mapped, the others kept.
    const std::string written = ReadTextFile(ModelPath());
    EXPECT_NE(written.find("  vertex 0 0 0 uv 0.000000 1.000000\r\n"), std::string::npos);
    EXPECT_NE(written.find("  vertex 2 4 0 uv 1.000000 0.000000\r\n"), std::string::npos);
    EXPECT_NE(written.find("  vertex 4 bad 0\r\n"), std::string::npos);
    CloseForm();
  }
}

TEST_F(ProceedTest, IgnoredCountIsShownEvenWhenTheSaveFails) {
  FormWithModel("vertex 0 x 0\nvertex 1 y 0\nvertex 2 z 0\nvertex 1 1 1\n");
  services_->ignore_answers = {true};
  // A folder under the backup name stops the save.
  std::filesystem::create_directory(BackupPath());
  std::filesystem::create_directory(BackupPath() / "keep");
  Proceed();
  EXPECT_EQ(services_->messages,
            std::vector<std::string>(
                {"'x' is not a valid floating point value\r(line 1 of square.rwx)",
                 "2 more lines could not be read and were left as they were.\rlines 2 and 3"}));
  EXPECT_EQ(services_->errors.size(), 1u);
}

// After "Ignore the rest" the closing box names the first ten lines passed over.
TEST_F(ProceedTest, IgnoredLinesAreNamedUpToTen) {
  std::string model = "vertex 0 0 0\n";
  for (int i = 0; i < 15; ++i) model += "vertex " + std::to_string(i) + " bad 0\n";
  FormWithModel(model);
  services_->ignore_answers = {true};
  Proceed();
  ASSERT_EQ(services_->messages.size(), 2u);
  EXPECT_EQ(services_->messages[1],
            "14 more lines could not be read and were left as they were.\r"
            "lines 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 and 4 more");
}

TEST_F(ProceedTest, AxisAndAngleTakesTheTypedAxis) {
  TFormVantex& form = FormWithModel("vertex 0 0 0\nvertex 1 0 0\nvertex 0 2 0\n");
  ClickMark(form.rbMethod6);
  SetText(form.editAaX, " 0 ");
  SetText(form.editAaY, "0");
  SetText(form.editAaZ, "2");  // the length does not matter
  SetText(form.editAaA, "90");
  Proceed();
  // A quarter turn about Z: x' = -y, y' = x, so u falls with y and v falls with x.
  EXPECT_EQ(ReadTextFile(ModelPath()),
            "vertex 0 0 0 uv 1.000000 1.000000\r\n"
            "vertex 1 0 0 uv 1.000000 0.000000\r\n"
            "vertex 0 2 0 uv 0.000000 1.000000\r\n");
  EXPECT_TRUE(services_->messages.empty());
}

TEST_F(ProceedTest, DeleteModeIgnoresBadRangeAndAxisBoxes) {
  TFormVantex& form = FormWithModel("vertex 1 2 3 uv 0.5 0.5 # keep\nface 1 2 3\n");
  ClickMark(form.rbMethod6);
  SetText(form.editMinU, "letters");
  SetText(form.editMaxV, "");
  SetText(form.editAaX, "");
  ClickMark(form.cbDeleteUV);
  Proceed();
  EXPECT_TRUE(services_->messages.empty());
  EXPECT_EQ(ReadTextFile(ModelPath()), "vertex 1 2 3 # keep\r\nface 1 2 3\r\n");
}

TEST_F(ProceedTest, BadNumbersComeBeforeTheFileChecks) {
  TFormVantex& form = MakeForm();
  SetText(form.editMinU, " 0,5 ");
  SetText(form.editMaxU, "abc");
  form.spbProceedClick();  // no file selected either
  EXPECT_EQ(services_->messages,
            std::vector<std::string>({"'0,5' is not a valid floating point value"}));

  services_->messages.clear();
  SetText(form.editMinU, "0");
  SetText(form.editMaxU, "1");
  form.spbProceedClick();
  EXPECT_EQ(services_->messages, std::vector<std::string>({"Please select a file first."}));
  EXPECT_TRUE(services_->errors.empty());
}

TEST_F(ProceedTest, MissingFileIsReportedAndNothingIsWritten) {
  TFormVantex& form = FormWithModel();
  std::filesystem::remove(ModelPath());
  Proceed();
  EXPECT_EQ(services_->messages,
            std::vector<std::string>({"File \r" + ModelPath().string() + "\rnot found!"}));
  EXPECT_FALSE(std::filesystem::exists(BackupPath()));
  EXPECT_EQ(form.SelectedFileName.toStdString(), ModelPath().string());

  // A folder of that name is no model script either.
  services_->messages.clear();
  std::filesystem::create_directory(ModelPath());
  Proceed();
  EXPECT_EQ(services_->messages.size(), 1u);
}

// A picture under a model's name: nothing is written however often "proceed!" is pressed, so
// its backup is never replaced by a spoilt copy.
TEST_F(ProceedTest, APictureNamedLikeAModelIsRefused) {
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\nvertex 1 2 3\n", 30);
  FormWithModel(png);
  WriteTextFile(BackupPath(), "older");
  for (int run = 0; run < 2; ++run) Proceed();
  const std::string refusal = "File \r" + ModelPath().string() +
                              "\ris not a model script: a NUL byte in its first 64 KiB.\r"
                              "Nothing was written.";
  EXPECT_EQ(services_->messages, std::vector<std::string>({refusal, refusal}));
  EXPECT_EQ(ReadTextFile(ModelPath()), png);
  EXPECT_EQ(ReadTextFile(BackupPath()), "older");
  EXPECT_EQ(FilesIn(Folder()), 3);  // model, backup, settings
}

// A result equal to the file, or a file without a vertex line, writes nothing and says so.
TEST_F(ProceedTest, NothingToChangeWritesNothing) {
  const struct {
    const char* model;
    const char* message;
    const char* status;
  } kCases[] = {
      {"vertex 0 0 0 uv 0.000000 1.000000\r\nvertex 2 4 0 uv 1.000000 0.000000\r\n",
       "nothing to change: %1 already holds these uv; it was not written.",
       "square.rwx: nothing to change, it already holds these uv"},
      {"modelbegin\nmodelend\n",
       "nothing to do: %1 has no vertex line to rewrite; it was not "
       "written.",
       "square.rwx: nothing to change, it has no vertex line to rewrite"},
      {"", "nothing to do: %1 has no vertex line to rewrite; it was not written.",
       "square.rwx: nothing to change, it has no vertex line to rewrite"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.model);
    FormWithModel(c.model);
    WriteTextFile(BackupPath(), "older");
    Proceed();
    EXPECT_EQ(services_->messages,
              std::vector<std::string>(
                  {QString::fromUtf8(c.message).arg(Q(ModelPath())).toStdString()}));
    EXPECT_TRUE(services_->errors.empty());
    EXPECT_EQ(ReadTextFile(ModelPath()), c.model);
    EXPECT_EQ(ReadTextFile(BackupPath()), "older");
    EXPECT_EQ(FilesIn(Folder()), 3);
    EXPECT_EQ(form_->lbProceedResult->toolTip().toStdString(), c.status);
    services_->messages.clear();
    CloseForm();
  }
}

// A model with another name (a hard link) becomes a new file; the other name keeps the old
// content, and the window says so.
TEST_F(ProceedTest, AHardLinkKeepsTheOldContent) {
  FormWithModel(kSquare);
  std::filesystem::create_hard_link(ModelPath(), Folder() / "other.rwx");
  services_->ignore_answers.push_back(true);  // no box per unreadable line
  Proceed();
  EXPECT_EQ(ReadTextFile(ModelPath()), kSquareMapped);
  EXPECT_EQ(ReadTextFile(Folder() / "other.rwx"), kSquare);
  ASSERT_FALSE(services_->messages.empty());
  EXPECT_EQ(services_->messages.back(),
            ModelPath().string() + " had 1 other name (a hard link); it is a new file now, and "
                                   "that name keeps the old content.");
}

TEST_F(ProceedTest, EngineFailureLeavesTheModelAndItsBackupAlone) {
  WriteTextFile(BackupPath(), "old backup");
  TFormVantex& form = FormWithModel("vertex 1 2 3\nvertex 1 two 3\n");
  ClickMark(form.cbDeleteUV);
  Proceed();
  ASSERT_EQ(services_->errors.size(), 1u);
  EXPECT_EQ(services_->errors[0], "'two' is not a valid floating point value.");
  EXPECT_EQ(ReadTextFile(ModelPath()), "vertex 1 2 3\nvertex 1 two 3\n");
  EXPECT_EQ(ReadTextFile(BackupPath()), "old backup");
  EXPECT_TRUE(form.isVisible());
}

TEST_F(ProceedTest, BlockedBackupNameLosesNothing) {
  FormWithModel();
  // A folder that holds a file cannot be removed or replaced by the backup.
  std::filesystem::create_directory(BackupPath());
  WriteTextFile(BackupPath() / "inside", "x");
  Proceed();
  // The system's reason follows the window's text; the status line says nothing was written.
  EXPECT_EQ(services_->errors,
            std::vector<std::string>(
                {"Cannot create file " + BackupPath().string() + " (Is a directory)"}));
  EXPECT_EQ(form_->lbProceedResult->toolTip().toStdString(), "square.rwx: not written");
  EXPECT_EQ(ReadTextFile(ModelPath()), kSquare);
  EXPECT_EQ(ReadTextFile(BackupPath() / "inside"), "x");
  EXPECT_EQ(FilesIn(Folder()), 3);  // model, settings, the blocking folder: no leftovers
}

TEST_F(ProceedTest, ReadOnlyFolderLosesNothing) {
  FormWithModel();
  std::filesystem::permissions(
      Folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(Folder().c_str(), W_OK) == 0) {
    GTEST_SKIP() << "running with rights that write into any folder (root): cannot make one "
                    "read-only";
  }
  Proceed();
  // The system's reason follows the window's text.
  ASSERT_EQ(services_->errors.size(), 1u);
  EXPECT_TRUE(services_->errors[0].starts_with("Cannot create file ")) << services_->errors[0];
  EXPECT_TRUE(services_->errors[0].ends_with(" (Permission denied)")) << services_->errors[0];
  std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadTextFile(ModelPath()), kSquare);
  EXPECT_FALSE(std::filesystem::exists(BackupPath()));
  EXPECT_EQ(FilesIn(Folder()), 2);  // the model and the settings file, no leftovers
}

TEST_F(ProceedTest, RestoreBackupSwapsAfterAskingAndSwapsBackWhenDoneAgain) {
  TFormVantex& form = FormWithModel();
  // No backup yet: the command is off, and a click does nothing.
  emit form.File1->aboutToShow();
  EXPECT_FALSE(form.RestoreBackup1->isEnabled());
  form.RestoreBackup1Click();
  EXPECT_EQ(services_->questions, 0);

  Proceed();
  ASSERT_EQ(ReadTextFile(ModelPath()), kSquareMapped);
  emit form.File1->aboutToShow();
  EXPECT_TRUE(form.RestoreBackup1->isEnabled());

  // "No" leaves both files; the question names both.
  services_->messages.clear();
  form.RestoreBackup1->trigger();
  ASSERT_EQ(services_->questions, 1);
  EXPECT_EQ(services_->messages,
            std::vector<std::string>({"Swap the model\r" + ModelPath().string() +
                                      "\rwith its backup\r" + BackupPath().string() +
                                      "?\rDoing it again swaps them back."}));
  EXPECT_EQ(ReadTextFile(ModelPath()), kSquareMapped);
  EXPECT_EQ(ReadTextFile(BackupPath()), kSquare);

  // "Yes" swaps them, and doing it again swaps them back.
  services_->confirm_answers = {true, true};
  form.RestoreBackup1->trigger();
  EXPECT_EQ(ReadTextFile(ModelPath()), kSquare);
  EXPECT_EQ(ReadTextFile(BackupPath()), kSquareMapped);
  form.RestoreBackup1->trigger();
  EXPECT_EQ(ReadTextFile(ModelPath()), kSquareMapped);
  EXPECT_EQ(ReadTextFile(BackupPath()), kSquare);
  EXPECT_EQ(services_->questions, 3);
  EXPECT_TRUE(services_->errors.empty());

  // The backup gone: the command turns off.
  std::filesystem::remove(BackupPath());
  emit form.File1->aboutToShow();
  EXPECT_FALSE(form.RestoreBackup1->isEnabled());
}

}  // namespace
}  // namespace vantexer
