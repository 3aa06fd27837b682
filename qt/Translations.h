// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

// Installs the Thai translation of Qt's own strings (context menus, scroll
// bar menu, what the accessibility bridge says) that the program carries,
// whatever the system's locale: the window is Thai, so Qt's words are too.
// Call it before the window is created. Returns false only if the embedded
// translation cannot be loaded, which a broken build would cause.
bool InstallQtThaiTranslation(QCoreApplication& application);
