// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QWidget;

// Calls a handler with each character typed into the watched widget, before
// the widget sees it. The handler gets the character by reference; setting
// it to 0 discards it. Keys that make no character (arrows, Delete, Home) and
// focus navigation (Tab, Shift+Tab) are not characters and pass untouched.
// Text committed by an input method counts as typed: the handler sees each
// character, and the first one it discards drops the whole commit.
class KeyPressFilter : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(QObject* sender, char32_t& key)>;

  KeyPressFilter(QWidget* watched, Handler handler);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FilterKeyPress(QObject* watched, const QKeyEvent* keyEvent);
  bool FilterInputMethod(QObject* watched, const QInputMethodEvent* imEvent);

  Handler handler_;
};
