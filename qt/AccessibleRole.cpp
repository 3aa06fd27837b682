// SPDX-License-Identifier: MIT
#include "AccessibleRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSet>
#include <QString>
#include <QWidget>

namespace {

// Gives top-level widgets of registered classes the Window role: PresentAsApplicationWindow fills
// this shared set, and the factory reads it when Qt asks for an interface.
QSet<QString>& ApplicationWindowClasses()
{
  static QSet<QString> names;
  return names;
}

// Qt asks once per class in the widget's ancestry, most derived first.
QAccessibleInterface* ApplicationWindowInterface(const QString& className, QObject* object)
{
  auto* widget = qobject_cast<QWidget*>(object);
  // Returning nullptr declines, as for a registered form embedded in another widget, which keeps
  // its usual role.
  if (widget == nullptr || !widget->isWindow() || !ApplicationWindowClasses().contains(className)) {
    return nullptr;
  }
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void PresentAsApplicationWindow(QWidget* form)
{
  // The static initialiser installs the factory once, however many forms register.
  static const bool installed = [] {
    QAccessible::installFactory(ApplicationWindowInterface);
    return true;
  }();
  (void)installed;
  ApplicationWindowClasses().insert(QString::fromLatin1(form->metaObject()->className()));
}
