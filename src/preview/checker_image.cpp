/*
 * Paints the checker texture cell by cell with QPainter: a cell is filled first and captioned over
 * its fill, and the two border lines come last so that no fill covers them.
 */
#include "preview/checker_image.h"

#include <QColor>
#include <QFont>
#include <QPainter>

namespace vantexer {

namespace {

QColor ColorOf(const CheckerColor& c) { return QColor(c.r, c.g, c.b); }

}  // namespace

QImage CheckerImage() {
  QImage image(kCheckerPixels, kCheckerPixels, QImage::Format_RGB32);
  const QColor light = ColorOf(kCheckerLight);
  const QColor dark = ColorOf(kCheckerDark);
  const QColor first = ColorOf(kCheckerFirst);
  QPainter painter(&image);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  // Whole-number arithmetic: a 64-pixel cell gives 128 / 5, so letters 25 pixels high.
  font.setPixelSize(kCheckerCellPixels * 2 / 5);
  font.setBold(true);
  painter.setFont(font);
  for (int row = 0; row < kCheckerCells; ++row) {
    for (int column = 0; column < kCheckerCells; ++column) {
      const QRect cell(column * kCheckerCellPixels, row * kCheckerCellPixels, kCheckerCellPixels,
                       kCheckerCellPixels);
      const bool is_dark = CheckerCellDark(column, row);
      const QColor fill = row == 0 && column == 0 ? first : (is_dark ? dark : light);
      painter.fillRect(cell, fill);
      // The first cell takes the light pen whatever CheckerCellDark says of it, because its fill
      // is neither of the two checker colours.
      painter.setPen(is_dark || (row == 0 && column == 0) ? light : dark);
      painter.drawText(cell, Qt::AlignCenter, QString::fromStdString(CheckerCellName(column, row)));
    }
  }
  painter.fillRect(QRect(0, 0, kCheckerPixels, 2), Qt::black);
  painter.fillRect(QRect(0, 0, 2, kCheckerPixels), Qt::black);
  painter.end();
  return image;
}

}  // namespace vantexer
