// SPDX-License-Identifier: MIT
#include "Translations.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

bool InstallQtThaiTranslation(QCoreApplication& application)
{
  // Owned by the application, so it stays installed for the program's life.
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral(":/translations/qtbase_th.qm"))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
