// SPDX-License-Identifier: MIT
// love-predict.exe's window as designed and nothing more: the main window and
// its controls made from the program's own description (Unit1.rc, read by the
// program's own reader) at their designed places in the described font, then
// shown. No icons, glyphs, font check, caption fitting, event bindings,
// handlers or focus: what the program does at start-up beyond this is its
// own work, the rest is the design's.

#include <windows.h>
// Needs windows.h before it.
#include <commctrl.h>

#include "FloorWindow.h"
#include "WindowDescription.h"
#include "resource.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int showCmd)
{
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  const auto description = love::win32::LoadWindowDescription(instance, IDD_FORM1);
  if (!description) {
    return 1;
  }

  love::bench::RegisterFloorClass(instance, L"DesignedWindow");

  // At 96 dpi, where the bench runs, the designed pixels are the pixels.
  const RECT& outer = description->bounds;
  HWND window = CreateWindowExW(
      description->exStyle, L"DesignedWindow", description->caption.c_str(),
      description->style & ~static_cast<DWORD>(WS_VISIBLE), CW_USEDEFAULT, CW_USEDEFAULT,
      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    return 1;
  }
  HFONT font =
      CreateFontW(-MulDiv(description->fontPoints, USER_DEFAULT_SCREEN_DPI, 72), 0, 0, 0,
                  description->fontWeight, description->fontItalic ? TRUE : FALSE, FALSE, FALSE,
                  description->fontCharset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, description->fontFace.c_str());
  for (const auto& control : description->controls) {
    const RECT& at = control.bounds;
    HWND made = CreateWindowExW(
        control.exStyle, control.className.c_str(), control.text.c_str(), control.style | WS_CHILD,
        at.left, at.top, at.right - at.left, at.bottom - at.top, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
    SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  ShowWindow(window, showCmd);
  UpdateWindow(window);

  const int exitCode = love::bench::RunMessageLoop();
  DeleteObject(font);
  return exitCode;
}
