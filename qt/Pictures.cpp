// SPDX-License-Identifier: MIT
#include "Pictures.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <QWidget>

QImage ReadPicture(const QString& path)
{
  QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

void ApplyWindowIcon(QWidget* window)
{
  const QImage picture = ReadPicture(window->property("icon").toString());
  if (!picture.isNull()) {
    window->setWindowIcon(QIcon(QPixmap::fromImage(picture)));
  }
}
