// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>

class QWidget;

// Calls a function when another X11 client destroys a window's native window
// (xdotool windowclose, XDestroyWindow, xkill of the window alone). Qt does
// not notice: it keeps the window as if it were still on screen, and a modal
// loop running for it goes on with no way for the user to end it.
class WindowDestroyedWatch : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  WindowDestroyedWatch(QWidget* window, std::function<void()> whenDestroyed);
  ~WindowDestroyedWatch() override;
  WindowDestroyedWatch(const WindowDestroyedWatch&) = delete;
  WindowDestroyedWatch& operator=(const WindowDestroyedWatch&) = delete;
  WindowDestroyedWatch(WindowDestroyedWatch&&) = delete;
  WindowDestroyedWatch& operator=(WindowDestroyedWatch&&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget* window_;
  std::function<void()> whenDestroyed_;
};
