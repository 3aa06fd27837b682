// SPDX-License-Identifier: MIT
#pragma once

class QImage;
class QString;
class QWidget;

// Reads a picture the program carries in the format its name ends in. Qt's
// own reading first asks every image plugin installed whether it knows the
// format, which loads them all (and libjpeg) at start-up for nothing.
QImage ReadPicture(const QString& path);

// Gives a window the icon named by its "icon" property, read as above.
void ApplyWindowIcon(QWidget* window);
