// SPDX-License-Identifier: MIT
#pragma once

// The window was designed at 96 dpi; these scale its description to the DPI
// of the monitor it is on: sizes, places, the font and the captions.

#include <windows.h>

#include <vector>

#include "WindowDescription.h"

namespace love::win32 {

// A length scaled from 96 dpi to `dpi`.
[[nodiscard]] inline int Scale(int pixels, UINT dpi) noexcept
{
  return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// The DPI a window is shown at.
[[nodiscard]] UINT DpiOf(HWND window);

// The DPI of the primary monitor, for placing a window before it exists.
[[nodiscard]] UINT SystemDpi();

// A system metric (a size in pixels) for a window at `dpi`.
[[nodiscard]] int SystemMetricFor(int index, UINT dpi);

// The window's icons, big and small, in the sizes the system asks for at
// `dpi`; the caller owns them (either may be null if the resource is missing).
struct WindowIcons {
  HICON big = nullptr;
  HICON small = nullptr;
};
[[nodiscard]] WindowIcons LoadWindowIcons(HINSTANCE instance, int iconId, UINT dpi);

// Gives `window` the icon resource `iconId` in the sizes its caption and the
// task bar ask for at `dpi`, each image the one drawn for that size.
void SetWindowIcons(HWND window, HINSTANCE instance, int iconId, UINT dpi);

// A rectangle of the given size at the centre of the whole monitor (not its
// work area).
[[nodiscard]] RECT CentredOnScreen(HMONITOR monitor, int width, int height);

// The description's font at `dpi`; the caller deletes it.
[[nodiscard]] HFONT CreateDescribedFont(const WindowDescription& description, UINT dpi);

// Where each control of the description goes at `dpi`, in its order, in the
// client area of `window`. A static caption is as wide and as high as its text
// in `font`, and keeps the edge its alignment names where it was designed: the
// right edge for SS_RIGHT, else the left.
[[nodiscard]] std::vector<RECT> ControlPlaces(HWND window, const WindowDescription& description,
                                              UINT dpi, HFONT font);

// Places every control of the description at `dpi` (ControlPlaces) and gives
// it `font`: for a window that moved to another DPI.
void LayOutControls(HWND window, const WindowDescription& description, UINT dpi, HFONT font);

}  // namespace love::win32
