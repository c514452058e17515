// The two credit labels: a double click opens the address that the label's hint shows.

#include <QLabel>
#include <QProcess>
#include <QStringList>

#include "app/UnitVantex.h"
#include "app/web_links.h"
#include "shell/kvRegShell.h"

namespace vantexer {

namespace {

// Starts a browser program directly, or lets the window's services hand the address to the
// system's opener; no command shell sees the address.
bool OpenThrough(TFormVantexServices& services, const ShellOpenRequest& request) {
  if (request.parameters.empty()) {
    services.OpenUrl(QString::fromStdString(request.program));
    return true;
  }
  return QProcess::startDetached(QString::fromStdString(request.program),
                                 {QString::fromStdString(request.parameters)});
}

void OpenCredit(TFormVantexServices& services, const char* address) {
  // This system keeps no browser command of its own: the lookup gives nothing.
  OpenWebAddress(address, NoBrowserCommand, [&services](const ShellOpenRequest& request) {
    return OpenThrough(services, request);
  });
}

}  // namespace

void TFormVantex::lbCopyrightDblClick() { OpenCredit(Services(), kMakerAddress); }

void TFormVantex::Label13DblClick() { OpenCredit(Services(), kSceneLibraryAddress); }

}  // namespace vantexer
