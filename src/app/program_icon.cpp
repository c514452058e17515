/*
 * Gathers one PNG from each size folder in the resources, so the folder list alone decides the
 * sizes.
 */
#include "app/program_icon.h"

#include <QDir>
#include <QString>

namespace vantexer {

QIcon ProgramIcon() {
  QIcon icon;
  const QDir sizes(QStringLiteral(":/icons"));
  for (const QString& size : sizes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    icon.addFile(sizes.filePath(size + QStringLiteral("/vantexer.png")));
  }
  return icon;
}

}  // namespace vantexer
