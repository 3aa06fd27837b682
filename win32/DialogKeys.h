// SPDX-License-Identifier: MIT
#pragma once

// The keyboard conventions of a dialog box, in a window that is not one: Enter
// clicks the focused button, the read-only prediction box lets Tab, Enter and
// Escape through. Each hook goes with its control.

#include <windows.h>

namespace love::win32 {

// Enter on the focused button clicks it (Space does so by itself).
void AttachButtonKeys(HWND button);

// A read-only multi-line edit that takes the focus but none of the keys that
// move it on, and does not select its text on getting the focus.
void AttachReadOnlyBoxKeys(HWND box);

}  // namespace love::win32
