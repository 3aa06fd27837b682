// SPDX-License-Identifier: MIT
#pragma once

// Procedures put in front of a control's own window procedure, each seeing a
// message before those added earlier and the control's procedure, as
// comctl32's SetWindowSubclass chains them. The chain lives in the control's
// user data: comctl32 keeps its own in a window property, which a control
// looks up on every message and again for each procedure it passes it on to,
// and Wine answers each look-up with a call to its server.

#include <windows.h>

namespace love::win32 {

using HookProc = LRESULT (*)(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                             DWORD_PTR data);

// Puts `proc` in front of the control's procedure and of the hooks added
// before it, with `data` for it. The chain goes with the control, after the
// control's procedure has had WM_NCDESTROY; a hook that owns `data` frees it
// on that message. False, with nothing changed, if the control's user data
// holds something else.
bool AddHook(HWND control, HookProc proc, DWORD_PTR data);

// From inside a hook of `control`: the message on to the next hook, or to the
// control's own procedure after the last one.
LRESULT CallNextHook(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace love::win32
