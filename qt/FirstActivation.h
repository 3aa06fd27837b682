// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QEvent;
class QWidget;

// Asks for the keyboard focus for a top-level window when it is first shown
// on X11. A window manager gives a new window the focus anyway; without one
// nobody does, and the caret would not be in the first field and typed keys
// would be lost until a click. Qt asks the window manager when there is one,
// and sets the focus itself when there is none. Wayland leaves activation to
// the compositor, which gives a new window the focus.
class FirstActivation : public QObject {
  Q_OBJECT
 public:
  explicit FirstActivation(QWidget* window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
};
