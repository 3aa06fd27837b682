// SPDX-License-Identifier: MIT
#pragma once

// Tells a screen reader that a box's text is worth reading out when it
// changes: the box is marked a polite live region (UI Automation's
// LiveSetting, set on its window through the accessibility property
// service), and each announcement raises the live-region event that Narrator
// and other readers on Windows 8 and later speak. COM and the service are
// loaded at the first announcement, not at start-up. Where there is no
// service (an older Windows, or a system without it), nothing is announced
// and the program goes on.

#include <windows.h>

namespace love::win32 {

// Announces the current text of `box`: marks it once, then raises the event.
// Call it on the thread that made the box, after setting the text.
void AnnounceLiveRegion(HWND box);

}  // namespace love::win32
