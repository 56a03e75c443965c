#include "appicon.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {

// The sixteen colours of the classic palette; the drawing uses no others.
constexpr QRgb kBlack = 0xFF000000, kMaroon = 0xFF800000, kGreen = 0xFF008000, kOlive = 0xFF808000, kGray = 0xFF808080,
               kSilver = 0xFFC0C0C0, kLime = 0xFF00FF00, kYellow = 0xFFFFFF00, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000;

void Fill(QPainter& p, const QPolygon& shape, QRgb fill, QRgb outline) {
  p.setPen(QColor::fromRgba(outline));
  p.setBrush(QColor::fromRgba(fill));
  p.drawPolygon(shape);
}

}  // namespace

// A tracked vehicle with a pennant on a hex field.
QPixmap AppIconPixmap() {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);

  // Hex field with a lighter upper half.
  Fill(p, QPolygon({{8, 2}, {23, 2}, {31, 16}, {23, 29}, {8, 29}, {0, 16}}), kGreen, kBlack);
  Fill(p, QPolygon({{9, 3}, {22, 3}, {29, 15}, {2, 15}}), kOlive, kOlive);
  p.setPen(QColor::fromRgba(kLime));
  p.drawLine(9, 3, 22, 3);

  // Tracks, hull, turret and barrel.
  Fill(p, QPolygon({{6, 21}, {25, 21}, {27, 24}, {24, 26}, {7, 26}, {4, 24}}), kGray, kBlack);
  p.setPen(QColor::fromRgba(kSilver));
  for (int x = 8; x <= 23; x += 3) p.drawPoint(x, 24);
  Fill(p, QPolygon({{7, 17}, {24, 17}, {26, 20}, {5, 20}}), kSilver, kBlack);
  Fill(p, QPolygon({{11, 13}, {19, 13}, {20, 16}, {10, 16}}), kSilver, kBlack);
  p.setPen(QColor::fromRgba(kWhite));
  p.drawLine(12, 14, 18, 14);
  p.setPen(QColor::fromRgba(kBlack));
  p.setBrush(QColor::fromRgba(kGray));
  p.drawRect(20, 14, 9, 1);

  // Pennant on its mast.
  p.setPen(QColor::fromRgba(kMaroon));
  p.drawLine(13, 5, 13, 12);
  Fill(p, QPolygon({{14, 5}, {19, 7}, {14, 9}}), kRed, kRed);
  p.setPen(QColor::fromRgba(kYellow));
  p.drawPoint(15, 7);
  p.end();
  return QPixmap::fromImage(img);
}
