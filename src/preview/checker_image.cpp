#include "preview/checker_image.h"

#include <QColor>
#include <QFont>
#include <QPainter>

namespace vantexer {

QString CheckerCellName(int column, int row) {
  return QString(QChar(u'A' + column)) + QString::number(row + 1);
}

QImage CheckerImage() {
  QImage image(kCheckerPixels, kCheckerPixels, QImage::Format_RGB32);
  const QColor light(236, 232, 220);
  const QColor dark(62, 84, 128);
  // The first cell stands out, so that where the tile starts shows even without reading.
  const QColor first(196, 72, 40);
  QPainter painter(&image);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kCheckerCellPixels * 2 / 5);
  font.setBold(true);
  painter.setFont(font);
  for (int row = 0; row < kCheckerCells; ++row) {
    for (int column = 0; column < kCheckerCells; ++column) {
      const QRect cell(column * kCheckerCellPixels, row * kCheckerCellPixels, kCheckerCellPixels,
                       kCheckerCellPixels);
      const bool is_dark = (row + column) % 2 == 1;
      const QColor fill = row == 0 && column == 0 ? first : (is_dark ? dark : light);
      painter.fillRect(cell, fill);
      painter.setPen(is_dark || (row == 0 && column == 0) ? light : dark);
      painter.drawText(cell, Qt::AlignCenter, CheckerCellName(column, row));
    }
  }
  painter.fillRect(QRect(0, 0, kCheckerPixels, 2), Qt::black);
  painter.fillRect(QRect(0, 0, 2, kCheckerPixels), Qt::black);
  painter.end();
  return image;
}

}  // namespace vantexer
