// SPDX-License-Identifier: MIT
// Turns the application icon's XPM pixel art into the PNG pictures an icon
// theme wants at the small sizes (the larger ones are the vector picture,
// rendered). At the artwork's own size the pixels stay as drawn; at others
// each picture pixel is the area-weighted mean of the source pixels it covers
// (a box filter), which keeps the outline even where a nearest-pixel scale
// would draw some rows twice and others once.
//
//   love-icon-export INPUT.xpm OUTPUT.png SIZE

#include <QImage>
#include <QString>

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
  if (argc != 4) {
    return Fail(QStringLiteral("usage: love-icon-export INPUT.xpm OUTPUT.png SIZE"));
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
