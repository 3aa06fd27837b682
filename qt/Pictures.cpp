// SPDX-License-Identifier: MIT
#include "Pictures.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

QImage ReadPicture(const QString& path)
{
  const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
  if (format != "xpm") {
    // Only the reader for the named format, not every plugin's guess.
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
  }
  // An XPM file is a C array of strings; Qt's built-in XPM reader takes the
  // strings themselves, with no image reader at all.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  QByteArray text = file.readAll();
  std::vector<const char*> lines;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (text.at(at) == '/' && at + 1 < text.size() && text.at(at + 1) == '*') {
      const qsizetype end = text.indexOf("*/", at + 2);
      if (end < 0) {
        return {};
      }
      at = end + 1;
    } else if (text.at(at) == '"') {
      const qsizetype close = text.indexOf('"', at + 1);
      if (close < 0) {
        return {};
      }
      text[close] = '\0';
      lines.push_back(text.constData() + at + 1);
      at = close;
    }
  }
  if (lines.empty()) {
    return {};
  }
  return QImage(lines.data());
}

void ApplyWindowIcon(QWidget* window)
{
  const QImage picture = ReadPicture(window->property("icon").toString());
  if (!picture.isNull()) {
    window->setWindowIcon(QIcon(QPixmap::fromImage(picture)));
  }
}
