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

#include <array>

namespace {

// The heights the drawings are rendered at: 18 px times 1.5, 2 and 3.
constexpr std::array kDrawnHeights{27, 36, 54};

}  // namespace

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
  // The drawings count as the designed size at their scale, so Qt takes the
  // one nearest the screen's scale: the pixel art at 1 (and 1.25), a drawing
  // from 1.5 on.
  const QString base = source.left(source.lastIndexOf(u'.'));
  for (const int height : kDrawnHeights) {
    const QImage drawn = ReadPicture(QStringLiteral("%1@%2.png").arg(base).arg(height));
    if (drawn.isNull() || drawn.width() < 2 * height) {
      continue;
    }
    const qreal scale = static_cast<qreal>(height) / side;
    for (const auto mode : {QIcon::Normal, QIcon::Disabled}) {
      QPixmap pixmap =
          QPixmap::fromImage(drawn.copy(mode == QIcon::Normal ? 0 : height, 0, height, height));
      pixmap.setDevicePixelRatio(scale);
      icon.addPixmap(pixmap, mode);
    }
  }
  button->setIcon(icon);
  button->setIconSize(QSize(side, side));
}
