// SPDX-License-Identifier: MIT
#include "ScreenCentring.h"

#include <QEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>

ScreenCentring::ScreenCentring(QWidget* window) : QObject(window), window_(window)
{
  window->installEventFilter(this);
}

bool ScreenCentring::eventFilter(QObject* watched, QEvent* event)
{
  if (watched != window_ || settled_) {
    return false;
  }
  switch (event->type()) {
    case QEvent::Show:
      Centre();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      // A move alone keeps the frame's size, so it is left as it is; only a changed size centres
      // again.
      if (window_->frameGeometry().size() != centredFrameSize_) {
        Centre();
      }
      break;
    case QEvent::WindowActivate:
      // Set before the last centring, so the events that move causes, and later ones, return at
      // the top.
      settled_ = true;
      if (window_->frameGeometry().size() != centredFrameSize_) {
        Centre();
      }
      break;
    default:
      break;
  }
  return false;
}

void ScreenCentring::Centre()
{
  const QScreen* screen = window_->screen();
  if (screen == nullptr) {
    return;
  }
  const QRect frame = window_->frameGeometry();
  // Recorded before move(), whose Move event can re-enter the filter and must find the size
  // unchanged.
  centredFrameSize_ = frame.size();
  QRect target(QPoint(0, 0), frame.size());
  // A 400x300 frame on a 1920x1080 screen at the origin lands at (760, 390).
  target.moveCenter(screen->geometry().center());
  if (target.topLeft() != frame.topLeft()) {
    window_->move(target.topLeft());  // a top-level's position is its frame's
  }
}
