// SPDX-License-Identifier: MIT
#pragma once

// The glyphs of the Predict and Close buttons: 18 x 18 images side by side in
// one bitmap, normal then disabled, on an olive background that is drawn
// transparent; at 144 dpi and above, the vector drawings of the same glyphs
// rendered for the scale (PNG resources beside the bitmap, see Unit1.rc).

#include <windows.h>
// Needs windows.h before it.
#include <commctrl.h>

namespace love::win32 {

// The bitmap resource `bitmapId` as a button image list at `dpi`, or null.
// The caller destroys it once the button no longer shows it.
[[nodiscard]] HIMAGELIST LoadGlyph(HINSTANCE instance, int bitmapId, UINT dpi);

// Shows `glyph` to the left of the button's caption.
void SetGlyph(HWND button, HIMAGELIST glyph, UINT dpi);

}  // namespace love::win32
