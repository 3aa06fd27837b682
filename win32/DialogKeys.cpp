// SPDX-License-Identifier: MIT
#include "DialogKeys.h"

// Needs windows.h before it.
#include <commctrl.h>

namespace love::win32 {

namespace {

// Each kind of subclass has its own id, so one control can have several.
enum : UINT_PTR { kButtonKeys = 1, kReadOnlyBoxKeys };

bool IsKeyDown(LPARAM lParam, WPARAM key)
{
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  return message != nullptr && message->message == WM_KEYDOWN && message->wParam == key;
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                            DWORD_PTR /*data*/)
{
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(button, message, wParam, lParam);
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
    case WM_NCDESTROY:
      RemoveWindowSubclass(button, &ButtonProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

LRESULT CALLBACK ReadOnlyBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR /*data*/)
{
  switch (message) {
    case WM_GETDLGCODE:
      // A multi-line edit keeps Tab, Enter and Escape for itself; this one is
      // read-only, so Tab moves on and the rest reach the window. Getting the
      // focus does not select its text either.
      return DefSubclassProc(box, message, wParam, lParam) &
             ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_HASSETSEL);
    case WM_NCDESTROY:
      RemoveWindowSubclass(box, &ReadOnlyBoxProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

void AttachButtonKeys(HWND button) { SetWindowSubclass(button, &ButtonProc, kButtonKeys, 0); }

void AttachReadOnlyBoxKeys(HWND box)
{
  SetWindowSubclass(box, &ReadOnlyBoxProc, kReadOnlyBoxKeys, 0);
}

}  // namespace love::win32
