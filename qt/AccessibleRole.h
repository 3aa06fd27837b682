// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Makes assistive technology see a form as an application window (a frame,
// as it sees a main window) instead of a plain pane, so that a screen reader
// treats it as the window the user is in and can read out its title. Call it
// before the form sets itself up: the role is chosen once per widget, when
// something first asks for it.
void PresentAsApplicationWindow(QWidget* form);
