// SPDX-License-Identifier: MIT
#include "ErrorBox.h"

#include "WindowDestroyedWatch.h"

#include <QPushButton>

void ShowModalErrorBox(QWidget* parent, const ErrorBoxRequest& request)
{
  QMessageBox box(request.icon, request.title, request.text, QMessageBox::NoButton, parent);
  // The button says "OK" whatever the locale's translation of the standard button.
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  // Another client destroying the box ends it as if the user had closed it:
  // the box only told of a refused key, and the window behind it goes on.
  const WindowDestroyedWatch destroyed(&box, [&box] { box.reject(); });
  box.exec();
}
