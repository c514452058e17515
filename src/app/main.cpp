#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

#include "app/UnitVantex.h"
#include "app/program_icon.h"
#include "base/interrupts.h"

namespace {

constexpr char kNoDisplay[] =
    "vantexer: no display found; run it from a desktop session (or under xvfb-run)\n";

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// While the toolkit starts, a display that is named but cannot be reached ends in a fatal
// message from the platform plugin: say it in one line instead and leave with status 1. The
// other start-up messages are held back until the toolkit is up.
QStringList& HeldMessages() {
  static QStringList messages;
  return messages;
}

void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    std::_Exit(1);
  }
  if (type != QtDebugMsg && type != QtInfoMsg) HeldMessages().append(message);
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the toolkit starts, so that it needs no display.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::fputs("vantexer " VANTEXER_VERSION "\n", stdout);
    return 0;
  }
  if (!HasDisplay()) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  // An interrupt during "proceed!" takes the half-written temporary file with it.
  vantexer::CatchInterrupts(vantexer::InterruptAnswer::kEnd);
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous);
  for (const QString& message : HeldMessages()) qWarning("%s", qUtf8Printable(message));
  QApplication::setWindowIcon(vantexer::ProgramIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral(VANTEXER_APP_ID));

  // Besides the toolkit's own options the window takes one model script to select, as a file
  // manager passes it.
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.size() > 1 || (!arguments.isEmpty() && arguments.front().startsWith('-'))) {
    std::fputs("usage: vantexer [FILE] | --version\n", stderr);
    return 2;
  }
  vantexer::FormVantexSetup setup;
  if (!arguments.isEmpty()) {
    const QFileInfo model(arguments.front());
    if (model.isFile()) {
      setup.model_file = model.absoluteFilePath();
      setup.open_preview = true;
    } else {
      std::fprintf(stderr, "vantexer: '%s' is not a file; no model is selected\n",
                   qUtf8Printable(arguments.front()));
    }
  }
  vantexer::TFormVantex form(std::move(setup));
  form.show();
  return app.exec();
}
