// SPDX-License-Identifier: MIT
#include "FirstActivation.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

// Waits, on the xcb platform only, as an event filter that the window owns as its child and
// deletes with itself.
FirstActivation::FirstActivation(QWidget* window) : QObject(window), window_(window)
{
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    window->installEventFilter(this);
  }
}

bool FirstActivation::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == window_ && event->type() == QEvent::Show) {
    // Dropped at the first show, so showing the window again after a hide does not ask for
    // activation.
    window_->removeEventFilter(this);
    // Qt defers it until the window is mapped.
    window_->activateWindow();
  }
  // The window still gets its show event.
  return false;
}
