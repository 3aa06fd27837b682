// SPDX-License-Identifier: MIT
#pragma once

class QString;

// The family to draw a designed font family with: the family itself when
// this system has it, else the first installed of the fonts that stand in
// for it with Thai (Loma, Tahoma, Noto Sans Thai, Garuda), else the family
// itself for Qt's own fallback. Naming the stand-in directly, not through a
// substitution, spares Qt matching the missing family for every script.
QString ThaiFamilyInPlaceOf(const QString& family);
