// SPDX-License-Identifier: MIT
#pragma once

// What the probe and its hook in the program agree on.

#include <windows.h>

#include <cstddef>

namespace love::probe {

inline constexpr const wchar_t* kAskMessage = L"love-predict-probe-ask";
inline constexpr const wchar_t* kAnswerName = L"love-predict-probe-answer";
inline constexpr std::size_t kAnswerSize = std::size_t{64} * 1024;
inline constexpr const char* kHookProc = "ProbeCallWndProc";
inline constexpr const wchar_t* kHookDll = L"love-predict-probe-hook.dll";

// wParam of the message: what to read.
enum : WPARAM { kAskFonts = 1, kAskMenu = 2 };

}  // namespace love::probe
