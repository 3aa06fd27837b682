// SPDX-License-Identifier: MIT
#include "ErrorBox.h"

#include <QPushButton>

void ShowModalErrorBox(QWidget* parent, const ErrorBoxRequest& request)
{
  QMessageBox box(request.icon, request.title, request.text, QMessageBox::NoButton, parent);
  // The button says "OK" whatever the locale's translation of the standard button.
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
