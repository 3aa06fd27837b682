// SPDX-License-Identifier: MIT
#pragma once

// What the bench's windows share: a top-level window class that does nothing
// but end the program when its window goes, and the message loop.

#include <windows.h>

namespace love::bench {

inline LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A class named `name`, in the dialog colour, with the arrow cursor.
inline void RegisterFloorClass(HINSTANCE instance, const wchar_t* name)
{
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &FloorWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

// Until the window goes; the program's exit code.
inline int RunMessageLoop()
{
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace love::bench
