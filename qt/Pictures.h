// SPDX-License-Identifier: MIT
#pragma once

class QImage;
class QString;
class QWidget;

// Reads an XPM picture the program carries (a null image for any other).
// Qt's own reading first asks every image plugin installed whether it knows
// the format, which loads them all (and libjpeg) at start-up for nothing.
QImage ReadPicture(const QString& path);

// Gives a window the icon named by its "icon" property, read as above.
void ApplyWindowIcon(QWidget* window);
