// SPDX-License-Identifier: MIT
#include "ThaiFonts.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

QString ThaiFamilyInPlaceOf(const QString& family)
{
  // The installed families as they are named; QFontDatabase::hasFamily()
  // would also ask fontconfig for each name's aliases, a millisecond here.
  const QStringList installed = QFontDatabase::families();
  if (installed.contains(family, Qt::CaseInsensitive)) {
    return family;
  }
  for (const QString& standIn : {QStringLiteral("Loma"), QStringLiteral("Tahoma"),
                                 QStringLiteral("Noto Sans Thai"), QStringLiteral("Garuda")}) {
    if (installed.contains(standIn, Qt::CaseInsensitive)) {
      return standIn;
    }
  }
  return family;
}
