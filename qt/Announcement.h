// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QWidget;

// Has a screen reader speak `text` once, after whatever it is saying about
// the focus, without moving the focus: for text that appears in a control
// the user is not in. `source` is the control the text belongs to.
//
// With Qt 6.8 or later this is an AT-SPI announcement (object:announcement),
// which Orca speaks as it is. Qt before 6.8 has no announcements and its
// AT-SPI bridge drops alerts, and Orca 43 leaves live regions to web pages;
// what it forwards and Orca speaks from a control the user is not in is a
// notification being shown. So the text is the name of an accessible
// notification that belongs to the source's window, outside its tree of
// controls, and is shown each time.
void Announce(QWidget* source, const QString& text);
