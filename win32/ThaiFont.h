// SPDX-License-Identifier: MIT
#pragma once

// The window asks for Tahoma, which has Thai on every Windows. Elsewhere (a
// default Wine prefix) the face the system gives for that name may have no
// Thai at all and draw boxes; the program then draws in an installed face that
// has every character it shows, found by asking the font, not by its name.

#include <windows.h>

#include <string>
#include <string_view>

namespace love::win32 {

// Whether the font the system gives for `face` has a glyph of its own for
// every character of `text` (font linking, which Windows adds in drawing, is
// not counted).
[[nodiscard]] bool FaceDraws(const std::wstring& face, std::wstring_view text);

// `designed` when its font draws `text`; else, of the faces the system offers
// for Thai whose fonts draw it, the one that suits a window best: a
// proportional sans-serif face like Tahoma before others, and of those the one
// whose lines are lowest at the same size (the layout was made for Tahoma's).
// `designed` again if no face draws it.
[[nodiscard]] std::wstring FaceThatDraws(const std::wstring& designed, std::wstring_view text);

// Whether the system's own drawing shows `text` in `font`: its face has the
// glyphs, or Tahoma does, as on every Windows, whose font linking fills in
// Thai for faces without it.
[[nodiscard]] bool SystemShows(const LOGFONTW& font, std::wstring_view text);

// The face name of a LOGFONTW, and one written into it.
[[nodiscard]] std::wstring FaceOf(const LOGFONTW& font);
void SetFace(LOGFONTW& font, const std::wstring& face);

}  // namespace love::win32
