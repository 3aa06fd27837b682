// SPDX-License-Identifier: MIT
#include "KeyPressFilter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <string>
#include <utility>

KeyPressFilter::KeyPressFilter(QWidget* watched, Handler handler)
    : QObject(watched), handler_(std::move(handler))
{
  watched->installEventFilter(this);
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event)
{
  // The type says which event class it is, so the casts are safe.
  // NOLINTBEGIN(cppcoreguidelines-pro-type-static-cast-downcast)
  switch (event->type()) {
    case QEvent::KeyPress:
      return FilterKeyPress(watched, static_cast<const QKeyEvent*>(event));
    case QEvent::InputMethod:
      return FilterInputMethod(watched, static_cast<const QInputMethodEvent*>(event));
    default:
      return false;
  }
  // NOLINTEND(cppcoreguidelines-pro-type-static-cast-downcast)
}

bool KeyPressFilter::FilterKeyPress(QObject* watched, const QKeyEvent* keyEvent)
{
  switch (keyEvent->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:  // X11 gives it the text "\x7f", but it is an editing key
      return false;
    default:
      break;
  }
  const std::u32string typed = keyEvent->text().toStdU32String();
  if (typed.empty()) {
    return false;
  }
  std::u32string kept;
  bool changed = false;
  for (const char32_t original : typed) {
    char32_t key = original;
    handler_(watched, key);
    // A zero out means discarded, even for a typed NUL (Ctrl+Space on X11).
    changed = changed || key != original || key == 0;
    if (key != 0) {
      kept.push_back(key);
    }
  }
  if (!changed) {
    return false;  // the widget gets the key as it was typed
  }
  // Something was discarded or replaced: the widget gets only what is left,
  // so a refused Ctrl+V or Ctrl+X never reaches its shortcut handling.
  if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
    QString printable;
    for (const char32_t key : kept) {
      if (key >= 0x20 && key != 0x7f) {
        printable += QString::fromStdU32String(std::u32string(1, key));
      }
    }
    if (!printable.isEmpty()) {
      edit->insert(printable);
    }
  }
  return true;
}

bool KeyPressFilter::FilterInputMethod(QObject* watched, const QInputMethodEvent* imEvent)
{
  const std::u32string committed = imEvent->commitString().toStdU32String();
  for (const char32_t original : committed) {
    char32_t key = original;
    handler_(watched, key);
    if (key != original || key == 0) {
      // Deliver the composition state without the commit, so the input
      // method and the field stay in step.
      QInputMethodEvent withoutCommit(imEvent->preeditString(), imEvent->attributes());
      QCoreApplication::sendEvent(watched, &withoutCommit);
      return true;
    }
  }
  return false;
}
