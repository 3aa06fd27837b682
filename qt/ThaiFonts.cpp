// SPDX-License-Identifier: MIT
#include "ThaiFonts.h"

#include <QFont>
#include <QString>
#include <QStringList>

void UseThaiFontsInPlaceOf(const QString& family)
{
  if (QFont::substitutes(family).isEmpty()) {
    QFont::insertSubstitutions(
        family, {QStringLiteral("Loma"), QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Thai"),
                 QStringLiteral("Garuda")});
  }
}
