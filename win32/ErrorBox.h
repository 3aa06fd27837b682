// SPDX-License-Identifier: MIT
#pragma once

// The modal error box for a refused character: its title, the system's error
// icon, the message and one OK button. Where the system's message box shows
// the message (its font, or Windows' font linking, has the Thai), it is the
// system's own. Elsewhere, as in a default Wine prefix, whose message font has
// no Thai, it is a box of the same parts whose text is drawn in `face`.

#include <windows.h>

#include <string>

namespace love::win32 {

void ShowErrorBox(HWND owner, const std::wstring& text, const std::wstring& title,
                  const std::wstring& face);

}  // namespace love::win32
