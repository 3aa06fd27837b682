// SPDX-License-Identifier: MIT
#pragma once

class QString;

// Makes a font family that this system may lack fall back straight to fonts
// that have Thai, so the text shows no boxes and Qt does not search at length.
void UseThaiFontsInPlaceOf(const QString& family);
