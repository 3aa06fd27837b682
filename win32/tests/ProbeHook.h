// SPDX-License-Identifier: MIT
#pragma once

// What the probe and its hook in the program agree on.

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace love::probe {

inline constexpr const wchar_t* kAskMessage = L"love-predict-probe-ask";
inline constexpr const wchar_t* kAnswerName = L"love-predict-probe-answer";
inline constexpr std::size_t kAnswerSize = std::size_t{64} * 1024;
inline constexpr const char* kHookProc = "ProbeCallWndProc";
inline constexpr const wchar_t* kHookDll = L"love-predict-probe-hook.dll";

// wParam of the message: what to read.
// kAskLive: the first time, starts watching what the program tells a screen
// reader (the hook then stays in the program); every time, what it has told
// since. kAskLiveMissing: the same, the first time with the property service
// refused, as on a system without it. kAskIcons: the window's icons.
enum : WPARAM { kAskFonts = 1, kAskMenu = 2, kAskLive = 3, kAskIcons = 4, kAskLiveMissing = 5 };

// UTF-16 to UTF-8 and back, for what the probe prints and reads. The
// program's own converters are not used: the probe checks what they gave.
inline std::string Utf8(std::wstring_view text)
{
  if (text.empty()) {
    return {};
  }
  const int length = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}

inline std::wstring Wide(std::string_view utf8)
{
  const int size = static_cast<int>(utf8.size());
  std::wstring out(utf8.size(), L'\0');
  out.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), size)));
  return out;
}

// How many characters of `text` (spaces and line ends aside) have no glyph in
// the font selected into `dc`.
inline int Missing(HDC dc, const std::wstring& text)
{
  std::wstring shown;
  for (const wchar_t c : text) {
    if (c > L' ') {
      shown += c;
    }
  }
  if (shown.empty()) {
    return 0;
  }
  std::vector<WORD> glyphs(shown.size());
  GetGlyphIndicesW(dc, shown.c_str(), static_cast<int>(shown.size()), glyphs.data(),
                   GGI_MARK_NONEXISTING_GLYPHS);
  int missing = 0;
  for (const WORD g : glyphs) {
    missing += g == 0xFFFF ? 1 : 0;
  }
  return missing;
}

}  // namespace love::probe
