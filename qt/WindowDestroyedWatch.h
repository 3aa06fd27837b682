// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

// Ends the program when another X11 client destroys the window's native
// window (xdotool windowclose, XDestroyWindow, xkill of the window alone).
// Qt does not notice: it keeps running with nothing on screen and no way for
// the user to close it. The exit status is 0, as for any other close, and it
// ends even with a modal box open, whose loop would otherwise hold on.
class WindowDestroyedWatch : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  explicit WindowDestroyedWatch(QWidget* window);
  ~WindowDestroyedWatch() override;
  WindowDestroyedWatch(const WindowDestroyedWatch&) = delete;
  WindowDestroyedWatch& operator=(const WindowDestroyedWatch&) = delete;
  WindowDestroyedWatch(WindowDestroyedWatch&&) = delete;
  WindowDestroyedWatch& operator=(WindowDestroyedWatch&&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget* window_;
};
