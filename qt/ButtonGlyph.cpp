// SPDX-License-Identifier: MIT
#include "ButtonGlyph.h"

#include "Pictures.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QString>

void ApplyGlyph(QPushButton* button)
{
  const QString source = button->property("glyph").toString();
  if (source.isEmpty()) {
    return;
  }
  const QImage strip = ReadPicture(source);
  if (strip.isNull()) {
    return;
  }
  const int side = strip.height();
  const QRgb transparent = strip.pixel(0, side - 1);
  auto image = [&](int index) {
    QPixmap pixmap = QPixmap::fromImage(strip.copy(index * side, 0, side, side));
    pixmap.setMask(pixmap.createMaskFromColor(QColor::fromRgb(transparent), Qt::MaskInColor));
    return pixmap;
  };
  QIcon icon;
  icon.addPixmap(image(0), QIcon::Normal);
  if (strip.width() >= 2 * side) {
    icon.addPixmap(image(1), QIcon::Disabled);
  }
  button->setIcon(icon);
  button->setIconSize(QSize(side, side));
}
