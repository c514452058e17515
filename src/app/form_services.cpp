/*
 * Shows the main window's messages, questions and file dialog as Qt windows. The message boxes
 * share a caption, worked out once in the constructor, and pass their text through ShownText,
 * shown as plain text. exec() blocks until the user has answered, so a caller can act on the
 * result straight away.
 */
#include "app/form_services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "settings/report_text.h"

namespace vantexer {
namespace {

class QtFormServices final : public TFormVantexServices {
 public:
  // The application object must exist by now, since applicationFilePath depends on it.
  QtFormServices()
      : title_(QString::fromStdString(ApplicationTitle(
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString()))) {}

  void ShowMessage(QWidget* parent, const QString& text) override {
    Show(parent, QMessageBox::NoIcon, text);
  }

  bool ShowLineMessage(QWidget* parent, const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, title_, ShownText(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ignore = box.addButton(QStringLiteral("Ignore the rest"), QMessageBox::RejectRole);
    box.setDefaultButton(QMessageBox::Ok);
    // Without this, Escape would press "Ignore the rest", the box's one button with the reject
    // role, and silence the remaining lines.
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    // exec() gives no standard-button value for a button added by hand, so the clicked button
    // itself is compared.
    return box.clickedButton() == ignore;
  }

  bool Confirm(QWidget* parent, const QString& text) override {
    QMessageBox box(QMessageBox::Question, title_, ShownText(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  }

  void ShowError(QWidget* parent, const QString& text) override {
    Show(parent, QMessageBox::Critical, text);
  }

  QString OpenFileName(QWidget* parent, const QString& initial_dir) override {
    QFileDialog dialog(parent, QString(), initial_dir,
                       QStringLiteral("Renderware script RWX (*.rwx)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
  }

  void OpenUrl(const QString& address) override { QDesktopServices::openUrl(QUrl(address)); }

 private:
  // The text as a box shows it: cut when very long, carriage returns as line breaks.
  static QString ShownText(QString text) {
    // The limit is tested on the QString first, so that shorter texts skip the conversion to
    // std::string and back. The qualified name is needed because this method hides the free
    // function.
    if (static_cast<std::size_t>(text.size()) > kMaxShownTextLength) {
      text = QString::fromStdString(vantexer::ShownText(text.toStdString()));
    }
    // Pairs go first: "a\r\nb" becomes one break, while replacing the lone "\r" first would make
    // two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
  }

  void Show(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, title_, ShownText(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }

  QString title_;
};

}  // namespace

std::shared_ptr<TFormVantexServices> MakeQtFormServices() {
  return std::make_shared<QtFormServices>();
}

}  // namespace vantexer
