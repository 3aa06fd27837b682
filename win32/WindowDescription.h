// SPDX-License-Identifier: MIT
#pragma once

// The window description in Unit1.rc is an ordinary DIALOGEX template, read
// here rather than by the dialog manager: its numbers are pixels at 96 dpi, as
// the window was designed, and not dialog units, whose size would follow the
// font's metrics and so differ from one machine (or Wine font) to the next.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace love::win32 {

struct ControlDescription {
  std::wstring className;  // "Button", "Edit", "Static", ...
  std::wstring text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  RECT bounds{};  // left, top, right, bottom in client pixels at 96 dpi
};

struct WindowDescription {
  std::wstring caption;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT bounds{};  // the designed outer rectangle at 96 dpi
  std::wstring fontFace;
  int fontPoints = 0;
  int fontWeight = 0;
  bool fontItalic = false;
  BYTE fontCharset = DEFAULT_CHARSET;
  std::vector<ControlDescription> controls;  // in creation (and tab) order
};

// Reads the DIALOGEX template `id` from the module's resources; nothing if it
// is missing or not a well-formed extended template.
[[nodiscard]] std::optional<WindowDescription> LoadWindowDescription(HINSTANCE instance, int id);

}  // namespace love::win32
