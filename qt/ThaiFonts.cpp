// SPDX-License-Identifier: MIT
#include "ThaiFonts.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

QString ThaiFamilyInPlaceOf(const QString& family)
{
  if (QFontDatabase::hasFamily(family)) {
    return family;
  }
  for (const QString& standIn : {QStringLiteral("Loma"), QStringLiteral("Tahoma"),
                                 QStringLiteral("Noto Sans Thai"), QStringLiteral("Garuda")}) {
    if (QFontDatabase::hasFamily(standIn)) {
      return standIn;
    }
  }
  return family;
}
