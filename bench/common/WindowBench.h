// SPDX-License-Identifier: MIT
// What the window's benchmarks share: a paint counter, to know that a widget
// has been drawn, and the long name they paste.
#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <random>
#include <string_view>

namespace love::bench {

// Counts the paints of a widget; a paint has ended when processEvents()
// returns after the count went up.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* watched) : QObject(watched) { watched->installEventFilter(this); }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override
  {
    if (event->type() == QEvent::Paint) {
      ++paints_;
    }
    return false;
  }
  [[nodiscard]] int paints() const { return paints_; }

 private:
  int paints_ = 0;
};

// English letters and spaces, the same on every run.
inline QString LettersAndSpaces(qsizetype size)
{
  static constexpr std::string_view kAlphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ";
  std::mt19937 rng(42);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same name on every run
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  QString text(size, QChar());
  for (QChar& c : text) {
    c = QLatin1Char(kAlphabet[pick(rng)]);
  }
  return text;
}

}  // namespace love::bench
