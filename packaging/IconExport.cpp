// SPDX-License-Identifier: MIT
// Turns the application icon's XPM artwork into the files an icon theme
// wants: a PNG picture at each size a desktop asks for, and an SVG of the
// same pixels for any other size. At whole multiples of the artwork's size
// every source pixel becomes a square block, so the small design stays crisp;
// at other sizes each picture pixel is the area-weighted mean of the source
// pixels it covers (a box filter), which keeps the outline even where a
// nearest-pixel scale would draw some rows twice and others once.
//
//   love-icon-export INPUT.xpm OUTPUT.png SIZE
//   love-icon-export INPUT.xpm OUTPUT.svg

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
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

// Length of the overlap of [a0, a1) and [b0, b1).
std::int64_t Overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1)
{
  const std::int64_t length = std::min(a1, b1) - std::max(a0, b0);
  return length > 0 ? length : 0;
}

// Box-filters a square image to size x size. In a common unit, source pixel i
// spans [i * size, (i + 1) * size) and picture pixel t spans
// [t * from, (t + 1) * from), so every overlap is a whole number. Colours are
// weighted by their alpha, so see-through pixels lend the edge no colour.
QImage BoxScaled(const QImage& source, int size)
{
  const std::int64_t from = source.width();
  const std::int64_t to = size;
  QImage picture(size, size, QImage::Format_ARGB32);
  for (int ty = 0; ty < size; ++ty) {
    for (int tx = 0; tx < size; ++tx) {
      std::int64_t alpha = 0;
      std::int64_t red = 0;
      std::int64_t green = 0;
      std::int64_t blue = 0;
      for (int sy = 0; sy < source.height(); ++sy) {
        const std::int64_t wy = Overlap(sy * to, (sy + 1) * to, ty * from, (ty + 1) * from);
        if (wy == 0) {
          continue;
        }
        for (int sx = 0; sx < source.width(); ++sx) {
          const std::int64_t wx = Overlap(sx * to, (sx + 1) * to, tx * from, (tx + 1) * from);
          if (wx == 0) {
            continue;
          }
          const QRgb pixel = source.pixel(sx, sy);
          const std::int64_t weight = wx * wy * qAlpha(pixel);
          alpha += weight;
          red += weight * qRed(pixel);
          green += weight * qGreen(pixel);
          blue += weight * qBlue(pixel);
        }
      }
      const std::int64_t area = from * from;
      const auto rounded = [](std::int64_t sum, std::int64_t total) {
        return total == 0 ? 0 : static_cast<int>((2 * sum + total) / (2 * total));
      };
      picture.setPixel(tx, ty,
                       qRgba(rounded(red, alpha), rounded(green, alpha), rounded(blue, alpha),
                             rounded(alpha, area)));
    }
  }
  return picture;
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
  constexpr int kLargest = 1024;
  if (!isNumber || size <= 0 || size > kLargest) {
    return Fail(QStringLiteral("the size must be 1 to %1").arg(kLargest));
  }
  if (!BoxScaled(source, size).save(output, "PNG")) {
    return Fail(QStringLiteral("cannot write %1").arg(output));
  }
  return EXIT_SUCCESS;
}
