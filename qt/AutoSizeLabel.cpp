// SPDX-License-Identifier: MIT
#include "AutoSizeLabel.h"

#include <QLabel>
#include <QRect>
#include <QSize>

// Sizes a rectangle from the label's hint, then slides it into place against the old geometry.
void AutoSizeLabel(QLabel* label)
{
  const QRect designed = label->geometry();
  const QSize needed = label->sizeHint();
  QRect fitted(QPoint(0, 0), needed);
  if (label->alignment().testFlag(Qt::AlignRight)) {
    fitted.moveRight(designed.right());
  } else {
    fitted.moveLeft(designed.left());
  }
  // A designed height of 20 and a needed 14 lower the top by 3; a taller need raises it.
  fitted.moveTop(designed.top() + (designed.height() - needed.height()) / 2);
  label->setGeometry(fitted);
}
