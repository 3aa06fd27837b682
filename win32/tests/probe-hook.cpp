// SPDX-License-Identifier: MIT
// Loaded into the program by love-predict-probe (a hook on its UI thread),
// to read what another process cannot: the fonts the controls draw in, and
// the items of an open popup menu, whose handle is of no use outside Wine's
// owning process. The probe sends the window a registered message; the hook
// answers in a named shared memory block, as one JSON object.

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ProbeHook.h"
#include "resource.h"

namespace {

using love::probe::Utf8;

std::string Quote(std::wstring_view text)
{
  std::string out(1, '"');
  for (const char c : Utf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string Number(long long value) { return std::to_string(value); }

// Joins pieces; plain `+` chains on strings trip a false -Wrestrict in GCC 12.
std::string Cat(std::initializer_list<std::string_view> parts)
{
  std::string out;
  for (const std::string_view part : parts) {
    out.append(part);
  }
  return out;
}

const char* Bool(bool value) { return value ? "true" : "false"; }

std::wstring TextOf(HWND window)
{
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND window)
{
  std::array<wchar_t, 64> name{};
  GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return name.data();
}

// The font a control draws its text in: the face asked for, its height, the
// face the system gave, its line height and the glyphs it lacks for the text.
std::string FontOf(HWND control, const std::wstring& text)
{
  auto* font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW asked{};
  if (font == nullptr || GetObjectW(font, sizeof asked, &asked) == 0) {
    return "null";
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  std::array<wchar_t, LF_FACESIZE> given{};
  GetTextFaceW(dc, static_cast<int>(given.size()), given.data());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int missing = love::probe::Missing(dc, text);
  SelectObject(dc, old);
  DeleteDC(dc);
  const std::wstring face(
      std::begin(asked.lfFaceName),
      std::find(std::begin(asked.lfFaceName), std::end(asked.lfFaceName), L'\0'));
  return Cat({"{\"face\":", Quote(face), ",\"height\":", Number(asked.lfHeight),
              ",\"given\":", Quote(given.data()), ",\"lineHeight\":", Number(metrics.tmHeight),
              ",\"missing\":", Number(missing), "}"});
}

std::string ControlFonts(HWND window)
{
  std::string out = "[";
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring text = TextOf(child);
    out += Cat({out.size() > 1 ? "," : "", "{\"id\":", Number(GetDlgCtrlID(child)),
                ",\"class\":", Quote(ClassOf(child)), ",\"text\":", Quote(text),
                ",\"font\":", FontOf(child, text), "}"});
  }
  out += "]";
  return out;
}

std::string Fonts(HWND main)
{
  std::string out = Cat({"{\"controls\":", ControlFonts(main)});
  // The error box, if one is up: a dialog of this thread.
  struct Search {
    DWORD thread;
    HWND found;
  } search{GetCurrentThreadId(), nullptr};
  EnumThreadWindows(
      search.thread,
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        if (IsWindowVisible(window) != FALSE && ClassOf(window) == L"#32770") {
          s.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  out += Cat({",\"errorBox\":", search.found != nullptr ? ControlFonts(search.found) : "null"});
  // What the system gives for the name Tahoma, for the window's texts.
  HFONT tahoma =
      CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, tahoma);
  out += Cat({",\"tahomaMissing\":", Number(love::probe::Missing(dc, TextOf(main)))});
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(tahoma);
  out += "}";
  return out;
}

std::string Menu(HWND menuWindow)
{
  auto* menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  if (menu == nullptr) {
    return "null";
  }
  RECT frame{};
  GetWindowRect(menuWindow, &frame);
  std::string out = Cat({"{\"rect\":[", Number(frame.left), ",", Number(frame.top), ",",
                         Number(frame.right), ",", Number(frame.bottom), "],\"items\":["});
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    std::array<wchar_t, 128> text{};
    GetMenuStringW(menu, static_cast<UINT>(i), text.data(), static_cast<int>(text.size()),
                   MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    RECT r{};
    GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r);
    out += Cat({i == 0 ? "" : ",",
                "{\"text\":",
                Quote(text.data()),
                ",\"separator\":",
                Bool((state & MF_SEPARATOR) != 0),
                ",\"enabled\":",
                Bool((state & (MF_GRAYED | MF_DISABLED)) == 0),
                ",\"ownerDraw\":",
                Bool((state & MF_OWNERDRAW) != 0),
                ",\"highlighted\":",
                Bool((state & MF_HILITE) != 0),
                ",\"rect\":[",
                Number(r.left),
                ",",
                Number(r.top),
                ",",
                Number(r.right),
                ",",
                Number(r.bottom),
                "]}"});
  }
  out += "]}";
  return out;
}

void Answer(const std::string& json)
{
  HANDLE block = OpenFileMappingW(FILE_MAP_WRITE, FALSE, love::probe::kAnswerName);
  if (block == nullptr) {
    return;
  }
  if (void* view = MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, love::probe::kAnswerSize);
      view != nullptr) {
    const std::size_t length = std::min(json.size(), love::probe::kAnswerSize - 1);
    std::memcpy(view, json.data(), length);
    static_cast<char*>(view)[length] = '\0';
    UnmapViewOfFile(view);
  }
  CloseHandle(block);
}

}  // namespace

// Exported by its C name, which the probe looks up. The block keeps the
// declaration on one line that clang-format 14 and 19 both leave alone.
extern "C" {
__declspec(dllexport) LRESULT CALLBACK ProbeCallWndProc(int code, WPARAM wParam, LPARAM lParam)
{
  static const UINT ask = RegisterWindowMessageW(love::probe::kAskMessage);
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == ask) {
    Answer(call->wParam == love::probe::kAskMenu ? Menu(call->hwnd) : Fonts(call->hwnd));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
}
