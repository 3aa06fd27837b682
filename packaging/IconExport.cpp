// SPDX-License-Identifier: MIT
// Turns the application icon's XPM artwork into the files an icon theme
// wants: PNG pictures at whole multiples of its size, each source pixel drawn
// as a square block so the small design stays crisp, and an SVG of the same
// pixels for any other size.
//
//   love-icon-export INPUT.xpm OUTPUT.png SIZE
//   love-icon-export INPUT.xpm OUTPUT.svg

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

int Fail(const QString& message)
{
  (void)std::fputs(qPrintable(QStringLiteral("love-icon-export: %1\n").arg(message)), stderr);
  return EXIT_FAILURE;
}

// One rectangle per run of equal pixels in a row; see-through pixels are left out.
QString PixelsAsSvg(const QImage& image)
{
  QString svg;
  QTextStream out(&svg);
  out << R"(<?xml version="1.0" encoding="UTF-8"?>)" << '\n'
      << QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%2" )"
                        R"(viewBox="0 0 %1 %2" shape-rendering="crispEdges">)")
             .arg(image.width())
             .arg(image.height())
      << '\n';
  for (int y = 0; y < image.height(); ++y) {
    int x = 0;
    while (x < image.width()) {
      const QRgb colour = image.pixel(x, y);
      int end = x + 1;
      while (end < image.width() && image.pixel(end, y) == colour) {
        ++end;
      }
      if (qAlpha(colour) != 0) {
        out << QStringLiteral(R"(  <rect x="%1" y="%2" width="%3" height="1" fill="%4")")
                   .arg(x)
                   .arg(y)
                   .arg(end - x)
                   .arg(QColor::fromRgba(colour).name(QColor::HexRgb));
        if (qAlpha(colour) != 255) {
          out << QStringLiteral(R"( fill-opacity="%1")").arg(qAlpha(colour) / 255.0);
        }
        out << "/>\n";
      }
      x = end;
    }
  }
  out << "</svg>\n";
  return svg;
}

}  // namespace

int main(int argc, char* argv[])
{
  if (argc != 3 && argc != 4) {
    return Fail(QStringLiteral("usage: love-icon-export INPUT.xpm OUTPUT.png SIZE | OUTPUT.svg"));
  }
  const QString input = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[2]);
  const QImage source = QImage(input).convertToFormat(QImage::Format_ARGB32);
  if (source.isNull()) {
    return Fail(QStringLiteral("cannot read %1").arg(input));
  }
  if (source.width() != source.height()) {
    return Fail(QStringLiteral("%1 is not square").arg(input));
  }

  if (output.endsWith(QStringLiteral(".svg"))) {
    if (argc != 3) {
      return Fail(QStringLiteral("an SVG takes no size"));
    }
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(PixelsAsSvg(source).toUtf8()) < 0) {
      return Fail(QStringLiteral("cannot write %1").arg(output));
    }
    return EXIT_SUCCESS;
  }

  if (argc != 4) {
    return Fail(QStringLiteral("a PNG needs its size"));
  }
  bool isNumber = false;
  const int size = QString::fromLocal8Bit(argv[3]).toInt(&isNumber);
  if (!isNumber || size <= 0 || size % source.width() != 0) {
    return Fail(QStringLiteral("the size must be a multiple of %1").arg(source.width()));
  }
  const QImage scaled = source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (!scaled.save(output, "PNG")) {
    return Fail(QStringLiteral("cannot write %1").arg(output));
  }
  return EXIT_SUCCESS;
}
