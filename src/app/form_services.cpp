#include "app/form_services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "settings/report_text.h"

namespace vantexer {
namespace {

class QtFormServices final : public TFormVantexServices {
 public:
  QtFormServices()
      : title_(QString::fromStdString(ApplicationTitle(
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString()))) {}

  void ShowMessage(QWidget* parent, const QString& text) override {
    Show(parent, QMessageBox::NoIcon, text);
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
  void Show(QWidget* parent, QMessageBox::Icon icon, QString text) {
    if (static_cast<std::size_t>(text.size()) > kMaxShownTextLength) {
      text = QString::fromStdString(ShownText(text.toStdString()));
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, title_, text, QMessageBox::Ok, parent);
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
