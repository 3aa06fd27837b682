// SPDX-License-Identifier: MIT
#include "FocusControl.h"

#include <QLineEdit>
#include <QWidget>

void FocusControl(QWidget* control)
{
  control->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // The same selection as selectAll(), cursor at the end, but selectAll()
    // also lays the whole text out again: a quarter of a second for a 1 MB
    // pasted name.
    edit->setSelection(0, static_cast<int>(edit->text().size()));
  }
}
