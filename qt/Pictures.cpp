// SPDX-License-Identifier: MIT
#include "Pictures.h"

#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

QImage ReadPicture(const QString& path)
{
  // An XPM file is a C array of strings; Qt's built-in XPM reader takes the
  // strings themselves, with no image reader and so no plugin in the way.
  QFile file(path);
  if (!path.endsWith(QStringLiteral(".xpm"), Qt::CaseInsensitive) ||
      !file.open(QIODevice::ReadOnly)) {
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
