// A real main window for tests of the calculator panel, the method exchange and the keyboard
// shortcuts: its settings come from a temporary file, its dialogs are recorded, and its frame
// timer is stopped so that each test runs the frames itself.

#ifndef VANTEXER_TESTS_APP_FORM_PANEL_FIXTURE_H_
#define VANTEXER_TESTS_APP_FORM_PANEL_FIXTURE_H_

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QRadioButton>
#include <QSlider>
#include <QString>
#include <QTimer>

#include "app/UnitVantex.h"
#include "app/form_services.h"
#include "support/temp_folder.h"

// Lets failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace vantexer::testing_panel {

// Replaces the dialogs with lists, so a test never waits for someone to press a button and can
// check texts in the order they came.
class RecordingServices : public TFormVantexServices {
 public:
  void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
  // Questions go into the same list as plain messages, so they count in messages.size(). The
  // answer is always no.
  bool Confirm(QWidget*, const QString& text) override {
    messages.push_back(text);
    return false;
  }
  void ShowError(QWidget*, const QString& text) override { errors.push_back(text); }
  // An empty name is also what Qt's own file dialog returns when it is cancelled.
  QString OpenFileName(QWidget*, const QString&) override { return {}; }
  void OpenUrl(const QString& address) override { urls.push_back(address); }

  std::vector<QString> messages, errors, urls;
};

// Counts the key presses, other than of modifier keys alone, that reach a widget.
class KeySpy : public QObject {
 public:
  // The target must outlive the spy, because the destructor still calls it to remove the filter.
  explicit KeySpy(QObject* target) : target_(target) { target->installEventFilter(this); }
  ~KeySpy() override { target_->removeEventFilter(this); }
  int presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    // QTest::keyClick sends presses of the modifier keys themselves as well. Skipping them makes
    // Ctrl+Alt+A followed by Ctrl+Alt+T count as 2.
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Shift:
      case Qt::Key_Control:
      case Qt::Key_Alt:
      case Qt::Key_AltGr:
      case Qt::Key_Meta:
        break;
      default:
        ++presses;
    }
    // False lets the event go on to the widget, so spying does not change what the key does.
    return false;
  }

 private:
  QObject* target_;
};

// Each test gets its own window, folder and recorder. A test that needs stored settings calls
// Start again, which replaces the window and the recorder but keeps the folder.
class FormPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(""); }

  // (Re)builds the window from a settings file holding `settings` lines after "[Settings]".
  void Start(const char* settings) {
    // The old window goes before its settings file is rewritten, so two windows never share the
    // file. References taken from F() earlier are dead from here on.
    form_.reset();
    const QString path = QString::fromStdString((folder_.path() / "vantexer.ini").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Settings]\r\n");
    file.write(settings);
    file.close();
    // A new recorder starts with empty lists; the test keeps its own pointer to read what the
    // window reports.
    services_ = std::make_shared<RecordingServices>();
    FormVantexSetup setup;
    setup.services = services_;
    setup.program_file = QString::fromStdString((folder_.path() / "vantexer").string());
    setup.settings_file = path;
    form_ = std::make_unique<TFormVantex>(setup);
    // From here the frame handler runs only when a test calls Frame().
    form_->GLCadencer1->stop();
  }

  TFormVantex& F() { return *form_; }

  // One tick of the frame timer.
  void Frame() { form_->GLCadencer1Progress(0.01, 0); }

  // The menu handler switches to the opposite state, so it is called only when the state differs;
  // calling it regardless would turn synchronisation off when `on` already held.
  void SetSync(bool on) {
    if (form_->MethodSyncCalc() != on) form_->mnuMethodSyncCalcClick();
  }
  void SetLocked(bool locked) {
    if (form_->LockRotOrder() != locked) {
      form_->mnuLockRotationOrderClick();
    }
  }
  // In tenths of a degree. The bars move one after another, so handlers of the first change still
  // see the old values of the other two.
  void SetBars(int x, int y, int z) {
    form_->tbX->setValue(x);
    form_->tbY->setValue(y);
    form_->tbZ->setValue(z);
  }
  // UTF-8, so that a case such as "90°" reaches the box as one degree sign.
  void SetBoxes(const char* x, const char* y, const char* z, const char* a) {
    form_->editAaX->setText(QString::fromUtf8(x));
    form_->editAaY->setText(QString::fromUtf8(y));
    form_->editAaZ->setText(QString::fromUtf8(z));
    form_->editAaA->setText(QString::fromUtf8(a));
  }
  std::vector<QString> Boxes() const {
    return {form_->editAaX->text(), form_->editAaY->text(), form_->editAaZ->text(),
            form_->editAaA->text()};
  }
  std::vector<QString> Labels() const {
    return {form_->lb_X->text(), form_->lb_Y->text(), form_->lb_Z->text(), form_->lb_A->text()};
  }
  std::vector<int> Bars() const {
    return {form_->tbX->value(), form_->tbY->value(), form_->tbZ->value()};
  }
  // Index of the checked method button: 0 to 5 are the fixed methods and 6 is "Axis && Angle".
  int Method() const { return form_->MethodRadios().CheckedIndex(); }
  int Order() const { return form_->OrderRadios().CheckedIndex(); }

  // Members are destroyed in reverse order, so the window goes first and the folder with its
  // settings file last. Keep this order.
  testing_support::TempFolder folder_;
  std::shared_ptr<RecordingServices> services_;
  std::unique_ptr<TFormVantex> form_;
};

// Builds the expected value in the type Boxes() returns, so EXPECT_EQ compares and prints the four
// texts together.
inline std::vector<QString> Texts(std::initializer_list<const char*> texts) {
  std::vector<QString> out;
  for (const char* t : texts) out.push_back(QString::fromUtf8(t));
  return out;
}

}  // namespace vantexer::testing_panel

#endif  // VANTEXER_TESTS_APP_FORM_PANEL_FIXTURE_H_
