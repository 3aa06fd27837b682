// SPDX-License-Identifier: MIT
// Reads the running love-predict window from another process and prints what
// it finds as one JSON object, so that the end-to-end test checks the real
// state of the controls (texts, places, focus, the error box) rather than
// pixels.
//
//   love-predict-probe state [FACE] the window, its controls, focus, error box;
//                                   captions measured in FACE (Tahoma)
//   love-predict-probe fonts        the font of each control and of the error
//                                   box's, read inside the program
//   love-predict-probe menu         the items of the open popup menu, likewise
//   love-predict-probe text N       the core's paragraph for love number N
//   love-predict-probe clipboard    the clipboard's text
//   love-predict-probe chars NAME HEX...  posts UTF-16 units to a control as WM_CHAR
//   love-predict-probe resize W H   gives the window a new outer size
//   love-predict-probe resize-control NAME W H  gives a control a new size

#include <windows.h>

#include <array>
#include <cstddef>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "PredictionTexts.h"
#include "ProbeHook.h"
#include "resource.h"

namespace {

using love::probe::Utf8;

struct Named {
  int id;
  const char* name;
};
constexpr auto kControls = std::to_array<Named>({
    {IDC_MEMO1, "Memo1"},
    {IDC_EDIT1, "Edit1"},
    {IDC_EDIT2, "Edit2"},
    {IDC_LABEL1, "Label1"},
    {IDC_LABEL2, "Label2"},
    {IDC_LABEL3, "Label3"},
    {IDC_BITBTN2, "BitBtn2"},
    {IDC_BITBTN1, "BitBtn1"},
});

// Joins pieces; plain `+` chains on strings trip a false -Wrestrict in GCC 12.
std::string Cat(std::initializer_list<std::string_view> parts)
{
  std::string out;
  for (const std::string_view part : parts) {
    out.append(part);
  }
  return out;
}

std::string Quote(std::string_view utf8)
{
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out(1, '"');
  for (const char c : utf8) {
    const std::size_t byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      // A control character, as \u00XX.
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string Quote(std::wstring_view text) { return Quote(std::string_view(Utf8(text))); }

std::string Number(long long value) { return std::to_string(value); }

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Rect(const RECT& r)
{
  return Cat(
      {"[", Number(r.left), ",", Number(r.top), ",", Number(r.right), ",", Number(r.bottom), "]"});
}

// Text of a window in another process (WM_GETTEXT is marshalled).
std::wstring TextOf(HWND window)
{
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::wstring ClassOf(HWND window)
{
  std::array<wchar_t, 64> name{};
  GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return name.data();
}

const char* NameOf(HWND main, HWND control)
{
  if (control == nullptr) {
    return nullptr;
  }
  for (const Named& named : kControls) {
    if (GetDlgItem(main, named.id) == control) {
      return named.name;
    }
  }
  return control == main ? "Form1" : "other";
}

UINT DpiOf(HWND window)
{
  using Fn = UINT(WINAPI*)(HWND);
  const auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return fn != nullptr ? fn(window) : 0;
}

void BecomeDpiAware()
{
  // Read the window's coordinates unscaled, whatever the DPI.
  using Fn = BOOL(WINAPI*)(HANDLE);
  const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  auto* const perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
  if (fn == nullptr || !fn(perMonitorV2)) {
    SetProcessDPIAware();
  }
}

// The face captions are measured in: the one the test expects the window to
// draw in.
const wchar_t* gMeasureFace = L"Tahoma";

// The size of a caption's text in 8 points of gMeasureFace at the window's
// DPI, as the probe measures it itself.
std::string TextExtent(const std::wstring& text, UINT dpi)
{
  const UINT scaled = dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
  HFONT font = CreateFontW(-MulDiv(8, static_cast<int>(scaled), 72), 0, 0, 0, FW_NORMAL, FALSE,
                           FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, gMeasureFace);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  return Cat({"[", Number(extent.cx), ",", Number(metrics.tmHeight), "]"});
}

// The visual lines of a multi-line edit: where each starts in the text, its
// length, and the top of its first character in client pixels.
std::string Lines(HWND edit)
{
  const auto count = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
  std::string out = "[";
  for (LRESULT line = 0; line < count; ++line) {
    const auto start = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    const auto length = SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    const auto position = SendMessageW(edit, EM_POSFROMCHAR, static_cast<WPARAM>(start), 0);
    const auto top = static_cast<short>(HIWORD(static_cast<DWORD>(position)));
    out +=
        Cat({line == 0 ? "" : ",", "[", Number(start), ",", Number(length), ",", Number(top), "]"});
  }
  out += "]";
  return out;
}

struct Search {
  DWORD thread;
  std::vector<HWND> found;
};

// The error box: a dialog of the program's UI thread.
std::string ErrorBox(DWORD thread)
{
  Search search{thread, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        if (GetWindowThreadProcessId(window, nullptr) == s.thread &&
            IsWindowVisible(window) != FALSE && ClassOf(window) == L"#32770") {
          s.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.found.empty()) {
    return "null";
  }
  HWND box = search.found.front();
  std::vector<HWND> children;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  std::string texts;
  std::string buttons;
  std::string icon = "null";
  for (HWND child : children) {
    const std::wstring cls = ClassOf(child);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    if (lstrcmpiW(cls.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
      RECT r{};
      GetWindowRect(child, &r);
      icon = Rect(r);
    } else if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
      const std::wstring text = TextOf(child);
      if (!text.empty()) {
        texts += texts.empty() ? "" : ",";
        texts += Quote(text);
      }
    } else if (lstrcmpiW(cls.c_str(), L"Button") == 0 && IsWindowVisible(child)) {
      buttons += buttons.empty() ? "" : ",";
      buttons += Quote(TextOf(child));
    }
  }
  RECT r{};
  GetWindowRect(box, &r);
  return Cat({"{\"title\":", Quote(TextOf(box)), ",\"texts\":[", texts, "],\"buttons\":[", buttons,
              "],\"rect\":", Rect(r), ",\"iconRect\":", icon, "}"});
}

std::string State()
{
  HWND main = FindWindowW(L"TForm1", nullptr);
  if (main == nullptr) {
    return "{\"window\":null}";
  }
  DWORD pid = 0;
  const DWORD thread = GetWindowThreadProcessId(main, &pid);

  RECT outer{};
  GetWindowRect(main, &outer);
  RECT client{};
  GetClientRect(main, &client);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTOPRIMARY), &monitor);
  // Where the caption's close box is: the last button of the caption, inside
  // the sizing frame.
  const int frameX = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  const int frameY = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  const RECT closeRect{outer.right - frameX - GetSystemMetrics(SM_CXSIZE), outer.top + frameY,
                       outer.right - frameX, outer.top + frameY + GetSystemMetrics(SM_CYSIZE)};
  const std::string closeBox = Rect(closeRect);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(main, GWL_STYLE));

  std::string out = Cat({"{\"pid\":", Number(pid)});
  out += Cat({R"(,"window":{"title":)", Quote(TextOf(main))});
  out += Cat({",\"visible\":", Bool(IsWindowVisible(main) != FALSE)});
  out += Cat({",\"enabled\":", Bool(IsWindowEnabled(main) != FALSE)});
  out += Cat({",\"rect\":", Rect(outer)});
  out += Cat({",\"client\":[", Number(client.right), ",", Number(client.bottom), "]"});
  out += Cat({",\"dpi\":", Number(DpiOf(main))});
  out += Cat({",\"workArea\":", Rect(monitor.rcWork)});
  out += Cat({",\"monitor\":", Rect(monitor.rcMonitor)});
  out += Cat({",\"style\":", Number(style)});
  out += Cat({",\"closeBox\":", closeBox, "}"});

  out += ",\"controls\":{";
  bool first = true;
  for (const Named& named : kControls) {
    HWND control = GetDlgItem(main, named.id);
    if (control == nullptr) {
      continue;
    }
    RECT screen{};
    GetWindowRect(control, &screen);
    RECT local = screen;
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&local), 2);
    const std::wstring cls = ClassOf(control);
    const auto controlStyle = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    const auto controlExStyle = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_EXSTYLE));
    out += Cat({first ? "" : ",", Quote(std::string_view(named.name)), ":{"});
    first = false;
    out += Cat({"\"class\":", Quote(cls)});
    out += Cat({",\"text\":", Quote(TextOf(control))});
    out += Cat({",\"rect\":[", Number(local.left), ",", Number(local.top), ",",
                Number(local.right - local.left), ",", Number(local.bottom - local.top), "]"});
    out += Cat({",\"screen\":", Rect(screen)});
    out += Cat({",\"style\":", Number(controlStyle), ",\"exStyle\":", Number(controlExStyle)});
    if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
      out += Cat({",\"textExtent\":", TextExtent(TextOf(control), DpiOf(main))});
    }
    if ((controlStyle & ES_MULTILINE) != 0 && lstrcmpiW(cls.c_str(), L"Edit") == 0) {
      out += Cat({",\"lines\":", Lines(control)});
      POINT origin{0, 0};
      ClientToScreen(control, &origin);
      RECT inner{};
      GetClientRect(control, &inner);
      out += Cat({",\"clientScreen\":",
                  Rect(RECT{origin.x, origin.y, origin.x + inner.right, origin.y + inner.bottom})});
    }
    if (lstrcmpiW(cls.c_str(), L"Edit") == 0) {
      DWORD selStart = 0;
      DWORD selEnd = 0;
      SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                   reinterpret_cast<LPARAM>(&selEnd));
      const auto limit = static_cast<long long>(SendMessageW(control, EM_GETLIMITTEXT, 0, 0));
      out +=
          Cat({",\"sel\":[", Number(selStart), ",", Number(selEnd), "],\"limit\":", Number(limit)});
      out += Cat({",\"canUndo\":", Bool(SendMessageW(control, EM_CANUNDO, 0, 0) != 0)});
    }
    out += "}";
  }
  out += "}";

  // Tab stops in the order the dialog keyboard handling visits them.
  out += ",\"tabOrder\":[";
  first = true;
  for (HWND child = GetWindow(main, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) != 0) {
      out += Cat({first ? "" : ",", Quote(std::string_view(NameOf(main, child)))});
      first = false;
    }
  }
  out += "]";
  // Every child in the window (z-)order, where a screen reader looks for the
  // static text that names an edit control: the one right before it.
  out += ",\"zOrder\":[";
  first = true;
  for (HWND child = GetWindow(main, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    out += Cat({first ? "" : ",", Quote(std::string_view(NameOf(main, child)))});
    first = false;
  }
  out += "]";

  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  std::string focus = "null";
  std::string active = "null";
  if (GetGUIThreadInfo(thread, &gui)) {
    if (gui.hwndFocus != nullptr) {
      focus = IsChild(main, gui.hwndFocus) || gui.hwndFocus == main
                  ? Quote(std::string_view(NameOf(main, gui.hwndFocus)))
                  : Quote(ClassOf(gui.hwndFocus));
    }
    if (gui.hwndActive != nullptr) {
      active = gui.hwndActive == main ? "\"Form1\"" : Quote(TextOf(gui.hwndActive));
    }
  }
  out += Cat({",\"focus\":", focus, ",\"active\":", active});
  out += Cat({",\"errorBox\":", ErrorBox(thread), "}"});
  return out;
}

// Asks the hook, loaded into the thread of `target`, to read something there.
std::string AskInside(HWND target, WPARAM what)
{
  if (target == nullptr) {
    return "null";
  }
  std::array<wchar_t, MAX_PATH> path{};
  GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  std::wstring dll = path.data();
  dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + love::probe::kHookDll;
  HMODULE module = LoadLibraryW(dll.c_str());
  const auto proc = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(module, love::probe::kHookProc)));
  HANDLE block =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                         static_cast<DWORD>(love::probe::kAnswerSize), love::probe::kAnswerName);
  auto* answer = static_cast<char*>(
      MapViewOfFile(block, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, love::probe::kAnswerSize));
  std::string out = "null";
  if (proc != nullptr && answer != nullptr) {
    answer[0] = '\0';
    HHOOK hook =
        SetWindowsHookExW(WH_CALLWNDPROC, proc, module, GetWindowThreadProcessId(target, nullptr));
    DWORD_PTR result = 0;
    SendMessageTimeoutW(target, RegisterWindowMessageW(love::probe::kAskMessage), what, 0,
                        SMTO_ABORTIFHUNG, 10000, &result);
    UnhookWindowsHookEx(hook);
    if (answer[0] != '\0') {
      out = answer;
    }
  }
  if (answer != nullptr) {
    UnmapViewOfFile(answer);
  }
  if (block != nullptr) {
    CloseHandle(block);
  }
  if (module != nullptr) {
    FreeLibrary(module);
  }
  return out;
}

// The program's open popup menu window, if there is one.
HWND OpenMenu()
{
  HWND main = FindWindowW(L"TForm1", nullptr);
  if (main == nullptr) {
    return nullptr;
  }
  Search search{GetWindowThreadProcessId(main, nullptr), {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        if (GetWindowThreadProcessId(window, nullptr) == s.thread &&
            IsWindowVisible(window) != FALSE && ClassOf(window) == L"#32768") {
          s.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found.empty() ? nullptr : search.found.front();
}

void Print(const std::string& text)
{
  const std::string line = Cat({text, "\n"});
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
  BecomeDpiAware();
  const std::wstring_view command = argc > 1 ? argv[1] : L"";
  if (command == L"state" && (argc == 2 || argc == 3)) {
    if (argc == 3) {
      gMeasureFace = argv[2];
    }
    Print(State());
    return 0;
  }
  // What only the program's own process can tell, asked of its hook.
  struct Inside {
    const wchar_t* command;
    WPARAM what;
  };
  constexpr auto kInside = std::to_array<Inside>({{L"fonts", love::probe::kAskFonts},
                                                  {L"live", love::probe::kAskLive},
                                                  {L"live-missing", love::probe::kAskLiveMissing},
                                                  {L"icons", love::probe::kAskIcons}});
  for (const Inside& inside : kInside) {
    if (command == inside.command && argc == 2) {
      Print(AskInside(FindWindowW(L"TForm1", nullptr), inside.what));
      return 0;
    }
  }
  if (command == L"menu" && argc == 2) {
    Print(AskInside(OpenMenu(), love::probe::kAskMenu));
    return 0;
  }
  if (command == L"missing" && argc == 3) {
    // Whether this prefix's face can show the paragraphs at all, asked of
    // the system, not of the program: a prefix's font mapping may not hold.
    std::wstring text;
    for (int n = 0; n <= 9; ++n) {
      text += love::probe::Wide(love::PredictionText(n));
    }
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, argv[2]);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    Print(Number(love::probe::Missing(dc, text)));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return 0;
  }
  if (command == L"text" && argc == 3) {
    Print(Quote(love::PredictionText(static_cast<int>(std::wcstol(argv[2], nullptr, 10)))));
    return 0;
  }
  if (command == L"clipboard" && argc == 2) {
    // What a paste would insert, to show that a refused Ctrl+V had text to paste.
    std::wstring text;
    if (OpenClipboard(nullptr)) {
      if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data)); chars != nullptr) {
          text = chars;
          GlobalUnlock(data);
        }
      }
      CloseClipboard();
    }
    Print(Quote(text));
    return 0;
  }
  if (command == L"chars" && argc >= 4) {
    // Posts UTF-16 units to a control as typed characters, for what the X
    // keyboard cannot type under Wine (characters beyond 16 bits).
    HWND main = FindWindowW(L"TForm1", nullptr);
    HWND control = nullptr;
    for (const Named& named : kControls) {
      if (main != nullptr && Utf8(argv[2]) == named.name) {
        control = GetDlgItem(main, named.id);
      }
    }
    bool ok = control != nullptr;
    for (int i = 3; ok && i < argc; ++i) {
      const auto unit = static_cast<WPARAM>(std::wcstoul(argv[i], nullptr, 16));
      ok = PostMessageW(control, WM_CHAR, unit, 1) != FALSE;
    }
    Print(Bool(ok));
    return ok ? 0 : 1;
  }
  if (command == L"resize-control" && argc == 5) {
    // A control's new size, where it stands: what no user can do, to try the
    // prediction box at widths the window never gives it.
    HWND main = FindWindowW(L"TForm1", nullptr);
    HWND control = nullptr;
    for (const Named& named : kControls) {
      if (main != nullptr && Utf8(argv[2]) == named.name) {
        control = GetDlgItem(main, named.id);
      }
    }
    const int width = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    const int height = static_cast<int>(std::wcstol(argv[4], nullptr, 10));
    const bool ok =
        control != nullptr && SetWindowPos(control, nullptr, 0, 0, width, height,
                                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
    Print(Bool(ok));
    return ok ? 0 : 1;
  }
  if (command == L"resize" && argc == 4) {
    HWND main = FindWindowW(L"TForm1", nullptr);
    const int width = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    const int height = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    const bool ok =
        main != nullptr && SetWindowPos(main, nullptr, 0, 0, width, height,
                                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
    Print(Bool(ok));
    return ok ? 0 : 1;
  }
  Print(
      "{\"error\":\"usage: love-predict-probe state [FACE] | fonts | menu | text N | clipboard | "
      "chars NAME HEX... | "
      "resize W H | resize-control NAME W H\"}");
  return 2;
}
