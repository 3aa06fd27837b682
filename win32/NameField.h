// SPDX-License-Identifier: MIT
#pragma once

// A name field: a single-line edit control whose key-press handler sees every
// character before the field does, and can discard it by setting it to 0.
// Characters come typed (WM_CHAR) or from an input method (WM_IME_CHAR, or
// the result of a composition); all of them go through the same handler, so
// an input method needs no switching off and cannot slip text past it.

#include <windows.h>

namespace love::win32 {

using KeyPressHandler = void (*)(void* owner, HWND field, char32_t& key);

// Hooks `field`; the hook goes with the field.
void AttachNameField(HWND field, KeyPressHandler onKeyPress, void* owner);

}  // namespace love::win32
