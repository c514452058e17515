#ifndef VANTEXER_TESTS_APP_WINDOW_FIXTURE_H_
#define VANTEXER_TESTS_APP_WINDOW_FIXTURE_H_

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QString>
#include <QTest>

#include "app/UnitVantex.h"
#include "app/form_services.h"
#include "support/temp_folder.h"

namespace vantexer::testing_support {

// Clicks a check box or radio button on its mark: only the mark and the
// caption take a click, not the rest of a wide button.
inline void ClickMark(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Records what the window would show and answers the open dialog from a queue
// (an empty answer is a cancelled dialog).
class RecordingServices : public TFormVantexServices {
 public:
  void ShowMessage(QWidget*, const QString& text) override {
    messages.push_back(text.toStdString());
  }
  // Recorded with the plain messages; answered from `ignore_answers` ("OK" when it is empty).
  bool ShowLineMessage(QWidget* parent, const QString& text) override {
    ShowMessage(parent, text);
    ++line_boxes;
    if (ignore_answers.empty()) return false;
    const bool answer = ignore_answers.front();
    ignore_answers.pop_front();
    return answer;
  }
  // Recorded with the plain messages; answered from `confirm_answers` ("No" when it is empty).
  bool Confirm(QWidget* parent, const QString& text) override {
    ShowMessage(parent, text);
    ++questions;
    if (confirm_answers.empty()) return false;
    const bool answer = confirm_answers.front();
    confirm_answers.pop_front();
    return answer;
  }
  void ShowError(QWidget*, const QString& text) override { errors.push_back(text.toStdString()); }
  QString OpenFileName(QWidget*, const QString& initial_dir) override {
    dialog_folders.push_back(initial_dir.toStdString());
    if (answers.empty()) return {};
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void OpenUrl(const QString& address) override { urls.push_back(address.toStdString()); }

  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<std::string> dialog_folders;
  std::vector<std::string> urls;
  std::deque<QString> answers;
  int line_boxes = 0;
  std::deque<bool> ignore_answers;  // true: "Ignore the rest"
  int questions = 0;
  std::deque<bool> confirm_answers;  // true: "Yes"
};

// A window whose program file and settings file lie in a fresh folder.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : services_(std::make_shared<RecordingServices>()) {}

  std::filesystem::path Folder() const { return folder_.path(); }
  std::filesystem::path SettingsPath() const { return folder_.path() / "vantexer.ini"; }
  QString FolderText() const { return QString::fromStdString(folder_.path().string()); }

  void WriteSettings(const std::string& text) const { WriteTextFile(SettingsPath(), text); }
  std::string ReadSettings() const { return ReadTextFile(SettingsPath()); }

  // Makes the window (running its start-up, then selecting `model_file` when
  // one is given) and remembers it as form_.
  TFormVantex& MakeForm(const QString& model_file = {}, bool open_preview = false) {
    FormVantexSetup setup;
    setup.model_file = model_file;
    setup.open_preview = open_preview;
    setup.services = services_;
    setup.program_file = QString::fromStdString((folder_.path() / "vantexer").string());
    setup.settings_file = QString::fromStdString(SettingsPath().string());
    setup.trace = [this](std::string_view name) { ++calls_[std::string(name)]; };
    form_ = std::make_unique<TFormVantex>(std::move(setup));
    return *form_;
  }

  // Closes the window (saving the settings) and destroys it.
  void CloseForm() {
    form_->close();
    form_.reset();
  }

  int Calls(const std::string& handler) const {
    const auto found = calls_.find(handler);
    return found == calls_.end() ? 0 : found->second;
  }
  void ResetCalls() { calls_.clear(); }

  TempFolder folder_;
  std::shared_ptr<RecordingServices> services_;
  std::map<std::string, int> calls_;
  std::unique_ptr<TFormVantex> form_;
};

}  // namespace vantexer::testing_support

#endif  // VANTEXER_TESTS_APP_WINDOW_FIXTURE_H_
