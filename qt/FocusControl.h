// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Moves the keyboard focus to a control; a line edit then selects its whole
// text, whatever the reason for the move.
void FocusControl(QWidget* control);
