// SPDX-License-Identifier: MIT
#include "Utf16.h"

#include <climits>

namespace love::win32 {

namespace {

// The Win32 converters count in int; texts beyond that are not a name.
int CheckedLength(std::size_t size)
{
  return size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

}  // namespace

std::wstring ToUtf16(std::string_view text)
{
  if (text.empty()) {
    return {};
  }
  const int length = CheckedLength(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (wide <= 0) {
    return {};
  }
  std::wstring out(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), wide);
  return out;
}

std::string ToUtf8(std::wstring_view text)
{
  if (text.empty()) {
    return {};
  }
  const int length = CheckedLength(text.size());
  const int narrow =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) {
    return {};
  }
  std::string out(static_cast<std::size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), narrow, nullptr, nullptr);
  return out;
}

std::wstring TextOf(HWND window)
{
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) {
    return {};
  }
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

std::wstring LoadText(HINSTANCE instance, UINT id)
{
  // With a zero buffer size LoadStringW hands out a pointer into the resource
  // itself, which is not null-terminated.
  const wchar_t* text = nullptr;
  const int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text != nullptr ? std::wstring(text, static_cast<std::size_t>(length))
                                       : std::wstring();
}

}  // namespace love::win32
