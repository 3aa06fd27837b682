// SPDX-License-Identifier: MIT
#include "ErrorBox.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "DpiScaling.h"
#include "ThaiFont.h"

namespace love::win32 {

namespace {

// Shows an error with an OK button, in the system's message box if its font can show the text,
// else in a dialog built here in a given face. For the dialog, ShowErrorBox puts a Box on its
// stack and passes it through the dialog parameter to BoxProc, where LayOut creates the font and
// controls, measures the text and sizes the window around it. The call is modal, so the Box and
// the caller's strings it points to stay alive until the dialog ends, and the font is deleted
// after that.
struct Box {
  const std::wstring* text = nullptr;
  const std::wstring* face = nullptr;
  UINT dpi = USER_DEFAULT_SCREEN_DPI;
  HFONT font = nullptr;
};

// The message font's size, in `face`, at `dpi`.
HFONT MessageFont(const std::wstring& face, UINT dpi)
{
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  // The metrics are for the system DPI, so the height is scaled from there and keeps its sign: -12
  // at a system DPI of 96 becomes -18 at 144.
  font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
  SetFace(font, face);
  font.lfCharSet = DEFAULT_CHARSET;
  return CreateFontIndirectW(&font);
}

HWND Child(HWND box, const wchar_t* className, const wchar_t* text, DWORD style, int id)
{
  // Created with no size, since LayOut can place the controls only after measuring. For a child
  // window the menu parameter carries the control's id.
  return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, box,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(box, GWLP_HINSTANCE)),
                         nullptr);
}

void Place(HWND control, int left, int top, int width, int height)
{
  SetWindowPos(control, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays the box out as a message box is: the icon at the top left, the
// message beside it, centred on the icon when shorter, the button centred
// below; the box at the centre of its owner, inside the owner's monitor.
void LayOut(HWND box, Box& state)
{
  const UINT dpi = state.dpi;
  state.font = MessageFont(*state.face, dpi);
  const int margin = Scale(11, dpi);
  const int gap = Scale(10, dpi);
  const int iconSize = GetSystemMetrics(SM_CXICON);

  // Each static is a group of its own, so that the arrow keys, which move
  // within a group, find no other control beside OK and leave the focus
  // there, as in a message box.
  HWND icon = Child(box, L"Static", nullptr, SS_ICON | WS_GROUP, -1);
  SendMessageW(icon, STM_SETICON,
               reinterpret_cast<WPARAM>(
                   LoadImageW(nullptr, IDI_ERROR, IMAGE_ICON, iconSize, iconSize, LR_SHARED)),
               0);
  HWND message = Child(box, L"Static", state.text->c_str(), SS_LEFT | SS_NOPREFIX | WS_GROUP, -1);
  HWND ok = Child(box, L"Button", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK);
  for (HWND control : {message, ok}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
  }

  HMONITOR monitor = MonitorFromWindow(GetParent(box), MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  const RECT& work = info.rcWork;

  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, state.font);
  RECT text{0, 0, (work.right - work.left) * 3 / 4, 0};
  DrawTextW(dc, state.text->c_str(), static_cast<int>(state.text->size()), &text,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SIZE label{};
  GetTextExtentPoint32W(dc, L"OK", 2, &label);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(box, dc);

  const int textWidth = text.right - text.left;
  const int textHeight = text.bottom - text.top;
  const int buttonWidth = std::max<int>(Scale(75, dpi), label.cx + Scale(16, dpi));
  const int buttonHeight = std::max<int>(Scale(23, dpi), metrics.tmHeight + Scale(8, dpi));
  const int body = std::max(iconSize, textHeight);
  const int width =
      std::max(margin + iconSize + gap + textWidth + margin, margin + buttonWidth + margin);
  const int height = margin + body + margin + buttonHeight + margin;

  Place(icon, margin, margin + (body - iconSize) / 2, iconSize, iconSize);
  Place(message, margin + iconSize + gap, margin + (body - textHeight) / 2, textWidth, textHeight);
  Place(ok, (width - buttonWidth) / 2, margin + body + margin, buttonWidth, buttonHeight);

  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE)));
  const int outerWidth = outer.right - outer.left;
  const int outerHeight = outer.bottom - outer.top;
  RECT owner{};
  GetWindowRect(GetParent(box), &owner);
  const int left = std::clamp<int>((owner.left + owner.right - outerWidth) / 2, work.left,
                                   std::max<int>(work.left, work.right - outerWidth));
  const int top = std::clamp<int>((owner.top + owner.bottom - outerHeight) / 2, work.top,
                                  std::max<int>(work.top, work.bottom - outerHeight));
  SetWindowPos(box, nullptr, left, top, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(box, DM_SETDEFID, IDOK, 0);
  SetFocus(ok);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_INITDIALOG: {
      auto* state = reinterpret_cast<Box*>(lParam);
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      LayOut(box, *state);
      MessageBeep(MB_ICONERROR);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      // OK, Enter, Escape and the close box all end it, as in a message box
      // with one OK button.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, IDOK);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// A dialog template with no controls (they are made at WM_INITDIALOG, in
// pixels): style, extended style, no menu, the standard class, the title.
std::vector<WORD> Template(const std::wstring& title)
{
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  DLGTEMPLATE header{};
  // Without DS_SETFONT, no font size or face is expected after the title. Without WS_VISIBLE, the
  // box is not shown before WM_INITDIALOG has laid it out.
  header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  header.dwExtendedStyle = WS_EX_DLGMODALFRAME;
  std::memcpy(words.data(), &header, sizeof header);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  // wchar_t is 16 bits on Windows, so each character fills one WORD; the zero after it ends the
  // title.
  words.insert(words.end(), title.begin(), title.end());
  words.push_back(0);
  return words;
}

}  // namespace

void ShowErrorBox(HWND owner, const std::wstring& text, const std::wstring& title,
                  const std::wstring& face)
{
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // Only the message text decides; the title is left to the system's caption font in both cases.
  if (SystemShows(metrics.lfMessageFont, text)) {
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_ICONERROR | MB_OK);
    return;
  }
  Box state{&text, &face, DpiOf(owner)};
  const std::vector<WORD> words = Template(title);
  DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                          reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner, &BoxProc,
                          reinterpret_cast<LPARAM>(&state));
  // Still null if the dialog could not be created, as the font is made only at WM_INITDIALOG.
  if (state.font != nullptr) {
    DeleteObject(state.font);
  }
}

}  // namespace love::win32
