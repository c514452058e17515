#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "app/UnitVantex.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "vantexer: no display found; run it from a desktop session (or under xvfb-run)\n");
    return 1;
  }
  QApplication app(argc, argv);
  vantexer::TFormVantex form;
  form.show();
  return app.exec();
}
