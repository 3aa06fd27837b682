// SPDX-License-Identifier: MIT
#include "EditMenu.h"

// Needs windows.h before it.
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "ThaiFont.h"
#include "WindowHooks.h"

namespace love::win32 {

namespace {

// Gives a text box its own context menu by hooking the control's messages. AttachEditMenu
// allocates one state per control, and EditMenuProc frees it when the control goes. A context-menu
// message leads to ShowMenu, which builds the entries, waits for a choice and sends it to the edit
// as a message. Where the system's menu font cannot show the texts, the entries are owner-drawn in
// a font that exists only while that menu is open; a non-null font is what makes EditMenuProc
// answer the measure, draw and access-key messages.
struct EditMenu {
  const EditMenuTexts* texts = nullptr;
  const std::wstring* face = nullptr;
  HFONT font = nullptr;  // for drawing the entries ourselves, while a menu is open
};

// An entry: the message it sends the edit (also its command id, as in the
// system's menu) and its text; 0 is a separator.
struct Entry {
  UINT command;
  const std::wstring* text;
};

// The entries point into `texts` rather than copy it, so the result must not outlive it.
std::vector<Entry> Entries(const EditMenuTexts& texts, bool readOnly)
{
  if (readOnly) {
    return {{WM_COPY, &texts.copy}, {0, nullptr}, {EM_SETSEL, &texts.selectAll}};
  }
  return {{WM_UNDO, &texts.undo},
          {0, nullptr},
          {WM_CUT, &texts.cut},
          {WM_COPY, &texts.copy},
          {WM_PASTE, &texts.paste},
          {WM_CLEAR, &texts.clear},
          {0, nullptr},
          {EM_SETSEL, &texts.selectAll}};
}

// Enabled as the system's edit menu enables it.
bool IsEnabled(HWND edit, UINT command)
{
  DWORD start = 0;
  DWORD end = 0;
  // The positions are fetched through pointers because the message's return value has only 16 bits
  // for each.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(edit, GWL_STYLE));
  const bool writable = (style & ES_READONLY) == 0;
  const bool selection = start != end;
  const auto length = static_cast<DWORD>(GetWindowTextLengthW(edit));
  switch (command) {
    case WM_UNDO:
      return writable && SendMessageW(edit, EM_CANUNDO, 0, 0) != 0;
    case WM_CUT:
    case WM_CLEAR:
      return writable && selection;
    case WM_COPY:
      return selection;
    case WM_PASTE:
      return writable && IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    case EM_SETSEL:
      // Offered only when it would change something: in a text of 5 characters, a selection of 0
      // to 3 enables it, 0 to 5 grays it, and an empty text always does.
      return length != 0 && (start != 0 || end != length);
    default:
      return false;
  }
}

// Joined so that one SystemShows call decides for the whole menu; entries are never drawn in a
// mixture of ways.
std::wstring AllTexts(const std::vector<Entry>& entries)
{
  std::wstring all;
  for (const Entry& entry : entries) {
    if (entry.text != nullptr) {
      all += *entry.text;
    }
  }
  return all;
}

// Where a menu opened from the keyboard goes: below the caret, inside the
// control.
POINT KeyboardPlace(HWND edit)
{
  RECT client{};
  GetClientRect(edit, &client);
  POINT caret{};
  // The caret belongs to whichever window has the focus, so its place means something here only
  // when that is the edit. Otherwise the menu opens at the middle of the control.
  if (GetFocus() != edit || GetCaretPos(&caret) == FALSE) {
    caret = POINT{client.right / 2, client.bottom / 2};
  }
  HDC dc = GetDC(edit);
  // A fresh DC holds the system's default font, so the control's own must be selected for tmHeight
  // to match its text.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  // In a client area 20 high, a caret at 2 with a 16-pixel font gives 18, while one at 10 gives 26
  // and is held at 20.
  POINT place{std::clamp<LONG>(caret.x, 0, client.right),
              std::clamp<LONG>(caret.y + metrics.tmHeight, 0, client.bottom)};
  ClientToScreen(edit, &place);
  return place;
}

void ShowMenu(HWND edit, EditMenu& state, LPARAM at)
{
  if (GetFocus() != edit) {
    SetFocus(edit);  // as the system's edit does
  }
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(edit, GWL_STYLE));
  const std::vector<Entry> entries = Entries(*state.texts, (style & ES_READONLY) != 0);

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  const bool drawOurselves = !SystemShows(metrics.lfMenuFont, AllTexts(entries));
  // The font must exist before the menu is tracked, since its entries are measured as it opens.
  // Only the face and character set change; the size and weight stay those of the system's menu.
  if (drawOurselves) {
    LOGFONTW font = metrics.lfMenuFont;
    SetFace(font, *state.face);
    font.lfCharSet = DEFAULT_CHARSET;
    state.font = CreateFontIndirectW(&font);
  }

  HMENU menu = CreatePopupMenu();
  UINT position = 0;
  for (const Entry& entry : entries) {
    std::wstring text = entry.text != nullptr ? *entry.text : std::wstring();
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    if (entry.text == nullptr) {
      item.fMask = MIIM_FTYPE;
      item.fType = MFT_SEPARATOR;
    } else {
      // The text is kept with an entry we draw, for whoever reads the menu.
      item.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID | MIIM_STATE;
      item.fType = drawOurselves ? MFT_OWNERDRAW : MFT_STRING;
      // The id is what comes back as itemID when an entry is measured or drawn, and TextOfEntry
      // finds the text by it. Separators get no id.
      item.wID = entry.command;
      item.fState = IsEnabled(edit, entry.command) ? MFS_ENABLED : MFS_GRAYED;
      item.dwTypeData = text.data();  // copied by the menu
    }
    InsertMenuItemW(menu, position++, TRUE, &item);
  }

  POINT place{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  // Both coordinates are -1 when the menu was asked for from the keyboard.
  if (place.x == -1 && place.y == -1) {
    place = KeyboardPlace(edit);
  }
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, so no
  // WM_COMMAND has to be handled.
  const auto command = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, place.x,
      place.y, 0, edit, nullptr));
  DestroyMenu(menu);
  // Nothing is drawn once the menu has closed. Clearing the pointer also stops EditMenuProc from
  // answering owner-draw messages.
  if (state.font != nullptr) {
    DeleteObject(state.font);
    state.font = nullptr;
  }
  // Select all needs its range, 0 to -1; the other commands take no parameters.
  if (command == EM_SETSEL) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
  } else if (command != 0) {
    SendMessageW(edit, command, 0, 0);
  }
}

// Null for an id that is not one of the commands, which callers take as an entry to skip.
const std::wstring* TextOfEntry(const EditMenu& state, UINT command)
{
  if (state.texts == nullptr) {
    return nullptr;
  }
  const EditMenuTexts& t = *state.texts;
  switch (command) {
    case WM_UNDO:
      return &t.undo;
    case WM_CUT:
      return &t.cut;
    case WM_COPY:
      return &t.copy;
    case WM_PASTE:
      return &t.paste;
    case WM_CLEAR:
      return &t.clear;
    case EM_SETSEL:
      return &t.selectAll;
    default:
      return nullptr;
  }
}

// Margins of an entry we draw: room for a check mark on the left, as the
// system's entries have, and the same on the right.
int SideMargin() { return GetSystemMetrics(SM_CXMENUCHECK) + 2 * GetSystemMetrics(SM_CXEDGE); }

void MeasureEntry(HWND edit, const EditMenu& state, MEASUREITEMSTRUCT& measure)
{
  const std::wstring* text = TextOfEntry(state, measure.itemID);
  if (text == nullptr) {
    return;
  }
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, state.font);
  RECT bounds{};
  // Without DT_NOPREFIX the "&" is left out of the width, just as DrawEntry leaves it out of the
  // drawing.
  DrawTextW(dc, text->c_str(), static_cast<int>(text->size()), &bounds,
            DT_CALCRECT | DT_SINGLELINE);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  measure.itemWidth = static_cast<UINT>(bounds.right - bounds.left + 2 * SideMargin());
  measure.itemHeight = static_cast<UINT>(metrics.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE));
}

void DrawEntry(const EditMenu& state, const DRAWITEMSTRUCT& draw)
{
  const std::wstring* text = TextOfEntry(state, draw.itemID);
  if (text == nullptr) {
    return;
  }
  const bool selected = (draw.itemState & ODS_SELECTED) != 0;
  const bool grayed = (draw.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  // The DC is the menu's, so its mode, colour and font are put back afterwards.
  const int oldMode = SetBkMode(draw.hDC, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(
      draw.hDC,
      GetSysColor(grayed ? COLOR_GRAYTEXT : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
  HGDIOBJ oldFont = SelectObject(draw.hDC, state.font);
  RECT bounds = draw.rcItem;
  bounds.left += SideMargin();
  // Hides the underline of the access key while the system asks for it to be hidden.
  const UINT prefix = (draw.itemState & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0;
  DrawTextW(draw.hDC, text->c_str(), static_cast<int>(text->size()), &bounds,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | prefix);
  SelectObject(draw.hDC, oldFont);
  SetTextColor(draw.hDC, oldColour);
  SetBkMode(draw.hDC, oldMode);
}

// The access keys are Latin letters.
wchar_t LowerCase(wchar_t c)
{
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// The access key of an entry we draw, which the menu cannot see in our
// drawing: the letter after its "&".
LRESULT MenuChar(const EditMenu& state, wchar_t typed, HMENU menu)
{
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const std::wstring* text = TextOfEntry(state, GetMenuItemID(menu, i));
    if (text == nullptr) {
      continue;
    }
    const auto amp = text->find(L'&');
    // An "&" at the very end has no letter after it and matches nothing.
    if (amp != std::wstring::npos && amp + 1 < text->size() &&
        LowerCase((*text)[amp + 1]) == LowerCase(typed)) {
      // The menu expects a position, not an id, and separators count: in the writable menu undo is
      // 0 and cut is 2.
      return MAKELRESULT(i, MNC_EXECUTE);
    }
  }
  return MAKELRESULT(0, MNC_IGNORE);
}

LRESULT EditMenuProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR data)
{
  auto* state = reinterpret_cast<EditMenu*>(data);
  switch (message) {
    case WM_CONTEXTMENU:
      ShowMenu(edit, *state, lParam);
      return 0;
    case WM_MEASUREITEM:
      if (auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
          measure->CtlType == ODT_MENU && state->font != nullptr) {
        MeasureEntry(edit, *state, *measure);
        return TRUE;
      }
      break;
    case WM_DRAWITEM:
      if (const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
          draw->CtlType == ODT_MENU && state->font != nullptr) {
        DrawEntry(*state, *draw);
        return TRUE;
      }
      break;
    case WM_MENUCHAR:
      // With a null font the entries are plain strings, whose access keys the menu finds by
      // itself.
      if (state->font != nullptr) {
        return MenuChar(*state, LOWORD(wParam), reinterpret_cast<HMENU>(lParam));
      }
      break;
    case WM_NCDESTROY:
      // The message still goes on to the next hook, which does not use the state.
      delete state;
      break;
    default:
      break;
  }
  return CallNextHook(edit, message, wParam, lParam);
}

}  // namespace

void AttachEditMenu(HWND edit, const EditMenuTexts* texts, const std::wstring* face)
{
  auto* state = new EditMenu{texts, face};
  // Once hooked, the state belongs to EditMenuProc; if hooking fails it is freed here and the
  // control keeps its usual menu.
  if (!AddHook(edit, &EditMenuProc, reinterpret_cast<DWORD_PTR>(state))) {
    delete state;
  }
}

}  // namespace love::win32
