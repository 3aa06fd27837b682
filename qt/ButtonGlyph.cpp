// SPDX-License-Identifier: MIT
#include "ButtonGlyph.h"

#include "Pictures.h"

#include <QColor>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QVersionNumber>

#include <array>
#include <utility>

namespace {

// The heights the drawings are rendered at: 18 px times 1.5, 2 and 3.
constexpr std::array kDrawnHeights{27, 36, 54};

// Adds the drawings of the glyph at NAME.xpm that the resources have.
void AddDrawings(QIcon& icon, const QString& source, int side)
{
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
}

// The glyph as an icon that reads its drawings the first time it is asked
// for a scale above 1: a screen at 100 % never needs them, and decoding them
// at every start cost a few percent of it.
class GlyphEngine : public QIconEngine {
 public:
  GlyphEngine(QIcon pixelArt, QString source, int side)
      : pixelArt_(std::move(pixelArt)), source_(std::move(source)), side_(side)
  {
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
  {
    For(painter->device()->devicePixelRatio()).paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
  {
    return pixelArt_.actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
  {
    return pixelArt_.pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override
  {
    // Before Qt 6.8, QIcon passed the size in the screen's pixels; since, in
    // the window's, as QIcon::pixmap() takes it.
    static const bool screenPixels = QLibraryInfo::version() < QVersionNumber(6, 8);
    return Scaled(screenPixels ? WindowSize(size, scale) : size, mode, state, scale);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
  {
    return pixelArt_.availableSizes(mode, state);
  }
  [[nodiscard]] QIconEngine* clone() const override { return new GlyphEngine(*this); }
  void virtual_hook(int id, void* data) override
  {
    if (id == QIconEngine::ScaledPixmapHook) {
      auto* argument = static_cast<QIconEngine::ScaledPixmapArgument*>(data);
      // The hook's size has always been in the screen's pixels.
      argument->pixmap = Scaled(WindowSize(argument->size, argument->scale), argument->mode,
                                argument->state, argument->scale);
      return;
    }
    QIconEngine::virtual_hook(id, data);
  }

 private:
  static QSize WindowSize(const QSize& screenSize, qreal scale)
  {
    return {qRound(screenSize.width() / scale), qRound(screenSize.height() / scale)};
  }

  QPixmap Scaled(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
  {
    if (!(scale > 1.0)) {
      return pixelArt_.pixmap(size, mode, state);
    }
    return For(scale).pixmap(size, scale, mode, state);
  }

  const QIcon& For(qreal scale)
  {
    if (!(scale > 1.0)) {
      return pixelArt_;
    }
    if (!drawingsRead_) {
      drawingsRead_ = true;
      withDrawings_ = pixelArt_;
      AddDrawings(withDrawings_, source_, side_);
    }
    return withDrawings_;
  }

  QIcon pixelArt_;
  QString source_;
  int side_;
  bool drawingsRead_ = false;
  QIcon withDrawings_;
};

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
  button->setIcon(QIcon(new GlyphEngine(icon, source, side)));
  button->setIconSize(QSize(side, side));
}
