// SPDX-License-Identifier: MIT
// The floor for love-predict.exe's start-up under Wine: a top-level window
// with one Thai caption in Tahoma, as love-predict.exe shows its captions, and
// the message loop. Nothing else: no resources, manifest, icon or DPI work.

#include <windows.h>

#include "FloorWindow.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int showCmd)
{
  love::bench::RegisterFloorClass(instance, L"MinimalWindow");

  HWND window = CreateWindowExW(0, L"MinimalWindow", L"ชื่อคุณ", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 338, 324, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    return 1;
  }
  HWND label = CreateWindowExW(0, L"Static", L"ชื่อคุณ", WS_CHILD | WS_VISIBLE | SS_RIGHT, 60, 27, 29,
                               14, window, nullptr, instance, nullptr);
  HFONT font =
      CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ShowWindow(window, showCmd);

  const int exitCode = love::bench::RunMessageLoop();
  DeleteObject(font);
  return exitCode;
}
