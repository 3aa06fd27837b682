// SPDX-License-Identifier: MIT
// The program's main block: create the main window, run the event loop until
// the window closes.

#include <windows.h>
// Needs windows.h before it.
#include <commctrl.h>

#include "Unit1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int showCmd)
{
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);

  TForm1 form(instance);
  if (form.Handle() == nullptr) {
    // The window description did not load (a broken build), or the system
    // would not create the window.
    return 1;
  }
  form.Show(showCmd);

  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The dialog keyboard handling gives Tab, Shift+Tab and Space on buttons
    // their usual meaning in a window that is not a dialog box.
    if (form.Handle() == nullptr || !IsDialogMessageW(form.Handle(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return static_cast<int>(message.wParam);
}
