/*
 * Draws a cube face's picture in two layers: random speckles around the face's mean colour, then
 * its name centred in the largest font that fits. FacePicture runs both steps, and the text has to
 * follow the speckles, which overwrite the whole image.
 */
#include "preview/face_pictures.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace vantexer {

namespace {

struct Speckles {
  int red, green, blue;  // mean colour
  int spread;            // brightness varies by up to this much either way
};

Speckles BackgroundOf(CubeFace face) {
  switch (face) {
    case CubeFace::kFront:
    case CubeFace::kBack:
      return {112, 112, 120, 36};
    case CubeFace::kTop:
    case CubeFace::kBottom:
      return {56, 128, 64, 36};
    case CubeFace::kLeft:
    case CubeFace::kRight:
      return {176, 48, 176, 36};
  }
  return {128, 128, 128, 36};
}

void PaintSpeckles(QImage& image, CubeFace face) {
  const Speckles s = BackgroundOf(face);
  // The seed depends on the face alone: 7919 for the first, 15838 for the second. Adding 1 keeps
  // the first face's seed from being 0.
  std::minstd_rand random(static_cast<std::uint_fast32_t>(static_cast<int>(face) + 1) * 7919u);
  std::uniform_int_distribution<int> brightness(-s.spread, s.spread);
  std::uniform_int_distribution<int> tint(-8, 8);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int b = brightness(random);
      // Brightness b is shared by the pixel's three channels, while the tint is drawn anew for
      // each. The channels are computed in separate statements because the order in which function
      // arguments are evaluated is unspecified, and another order would give other speckles.
      const auto channel = [&](int mean) { return std::clamp(mean + b + tint(random), 0, 255); };
      const int red = channel(s.red);
      const int green = channel(s.green);
      const int blue = channel(s.blue);
      image.setPixelColor(x, y, QColor(red, green, blue));
    }
  }
}

// The largest bold font, up to 20 pixels, in which every line fits the picture with a margin.
QFont FittingFont(const QStringList& lines) {
  constexpr int kMargin = 5;
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  // If no size fits, the loop runs out with 7 pixels set and that font is returned.
  for (int pixels = 20; pixels > 6; --pixels) {
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : lines) {
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int height = metrics.height() * static_cast<int>(lines.size());
    // With a 64-pixel picture and a margin of 5, the text block may take 54 pixels each way.
    if (widest <= kFacePictureSize - 2 * kMargin && height <= kFacePictureSize - 2 * kMargin) {
      break;
    }
  }
  return font;
}

}  // namespace

QString FacePictureText(CubeFace face) {
  switch (face) {
    case CubeFace::kFront:
      return QStringLiteral("Front");
    case CubeFace::kBack:
      return QStringLiteral("Back");
    case CubeFace::kTop:
      return QStringLiteral("Top");
    case CubeFace::kBottom:
      return QStringLiteral("Bot-\ntom");
    case CubeFace::kLeft:
      return QStringLiteral("Left");
    case CubeFace::kRight:
      return QStringLiteral("Right");
  }
  return {};
}

QImage FacePicture(CubeFace face) {
  QImage image(kFacePictureSize, kFacePictureSize, QImage::Format_RGB32);
  PaintSpeckles(image, face);

  const QStringList lines = FacePictureText(face).split(QLatin1Char('\n'));
  const QFont font = FittingFont(lines);
  const QFontMetrics metrics(font);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  painter.setPen(QColor(255, 255, 0));
  const int line_height = metrics.height();
  // Centres the block of lines: two lines of 20 pixels start at (64 - 40) / 2 = 12.
  const int top = (kFacePictureSize - line_height * static_cast<int>(lines.size())) / 2;
  for (int i = 0; i < lines.size(); ++i) {
    const QRect row(0, top + i * line_height, kFacePictureSize, line_height);
    painter.drawText(row, Qt::AlignCenter, lines[i]);
  }
  return image;
}

}  // namespace vantexer
