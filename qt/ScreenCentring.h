// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSize>

class QEvent;
class QWidget;

// Centres a top-level window on its screen, frame included, when it is first
// shown, and again if a window manager adds or changes the frame before the
// window is first activated.
class ScreenCentring : public QObject {
  Q_OBJECT
 public:
  explicit ScreenCentring(QWidget* window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Centre();

  QWidget* window_;
  QSize centredFrameSize_;
  bool settled_ = false;
};
