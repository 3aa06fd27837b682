// SPDX-License-Identifier: MIT
#pragma once

// UTF-8 <-> UTF-16 at the boundary to the Win32 W functions: the core speaks
// UTF-8, the window system UTF-16.

#include <windows.h>

#include <string>
#include <string_view>

namespace love::win32 {

[[nodiscard]] std::wstring ToUtf16(std::string_view text);
[[nodiscard]] std::string ToUtf8(std::wstring_view text);

// The whole text of a window or control.
[[nodiscard]] std::wstring TextOf(HWND window);

// A string from the string table; empty if it is missing.
[[nodiscard]] std::wstring LoadText(HINSTANCE instance, UINT id);

}  // namespace love::win32
