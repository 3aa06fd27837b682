// SPDX-License-Identifier: MIT
#include "DialogKeys.h"

#include "WindowHooks.h"

namespace love::win32 {

namespace {

bool IsKeyDown(LPARAM lParam, WPARAM key)
{
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  return message != nullptr && message->message == WM_KEYDOWN && message->wParam == key;
}

LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR /*data*/)
{
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = CallNextHook(button, message, wParam, lParam);
      if (IsKeyDown(lParam, VK_RETURN)) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == L'\r') {
        return 0;
      }
      break;
    default:
      break;
  }
  return CallNextHook(button, message, wParam, lParam);
}

LRESULT ReadOnlyBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR /*data*/)
{
  switch (message) {
    case WM_GETDLGCODE:
      // A multi-line edit keeps Tab, Enter and Escape for itself; this one is
      // read-only, so Tab moves on and the rest reach the window. Getting the
      // focus does not select its text either.
      return CallNextHook(box, message, wParam, lParam) &
             ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_HASSETSEL);
    default:
      break;
  }
  return CallNextHook(box, message, wParam, lParam);
}

}  // namespace

void AttachButtonKeys(HWND button) { AddHook(button, &ButtonProc, 0); }

void AttachReadOnlyBoxKeys(HWND box) { AddHook(box, &ReadOnlyBoxProc, 0); }

}  // namespace love::win32
