// SPDX-License-Identifier: MIT
#pragma once

// The context menu of a text box, in Thai: the entries and access keys of
// the Qt program's menus (the name fields: undo, cut, copy, paste, delete and
// select all; the read-only prediction box: copy and select all), enabled and
// doing what the system's own edit menu does. It opens at the mouse, or, from
// the Menu key or Shift+F10, at the caret. Where the system's menu font does
// not show Thai (see SystemShows), the entries are drawn in `face`.

#include <windows.h>

#include <string>

namespace love::win32 {

// The entries' texts, "&" before an access key; a separator is empty.
struct EditMenuTexts {
  std::wstring undo;
  std::wstring cut;
  std::wstring copy;
  std::wstring paste;
  std::wstring clear;
  std::wstring selectAll;
};

// Hooks `edit` (a single-line name field or the read-only box, by its
// style); `texts` and `face` must outlive it. The hook goes with the control.
void AttachEditMenu(HWND edit, const EditMenuTexts* texts, const std::wstring* face);

}  // namespace love::win32
