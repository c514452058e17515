#ifndef VANTEXER_APP_FORM_SERVICES_H_
#define VANTEXER_APP_FORM_SERVICES_H_

#include <memory>

#include <QString>

class QWidget;

namespace vantexer {

// Everything of the window that talks to the user outside the window itself.
// Tests replace it with a recording double.
class TFormVantexServices {
 public:
  virtual ~TFormVantexServices() = default;

  // A plain message box: `text`, an "OK" button, no icon, the application
  // title as caption. Carriage returns in `text` break the line.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;

  // The message box of a vertex line that cannot be read: `text` as ShowMessage shows it, with
  // an "OK" button and an "Ignore the rest" button. Returns true iff the user chose "Ignore the
  // rest" (Escape and closing the box count as "OK"). By default a plain ShowMessage.
  virtual bool ShowLineMessage(QWidget* parent, const QString& text) {
    ShowMessage(parent, text);
    return false;
  }

  // A question with "Yes" and "No" (the default, and what Escape gives): true iff the user
  // chose "Yes". `text` as ShowMessage shows it.
  virtual bool Confirm(QWidget* parent, const QString& text) = 0;

  // The error report; `text` is shown as given (ErrorReportText already applied).
  virtual void ShowError(QWidget* parent, const QString& text) = 0;

  // The model-script open dialog starting in `initial_dir`: an existing
  // "*.rwx" file's full path, or an empty string when the user cancels.
  virtual QString OpenFileName(QWidget* parent, const QString& initial_dir) = 0;

  // Opens a web address in the user's browser; failures are ignored.
  virtual void OpenUrl(const QString& address) = 0;
};

// The real dialogs and message boxes, captioned with ApplicationTitle of the
// running program's file name.
std::shared_ptr<TFormVantexServices> MakeQtFormServices();

}  // namespace vantexer

#endif  // VANTEXER_APP_FORM_SERVICES_H_
