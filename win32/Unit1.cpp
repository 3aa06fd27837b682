// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "ButtonGlyphs.h"
#include "DialogKeys.h"
#include "DpiScaling.h"
#include "ErrorBox.h"
#include "LiveRegion.h"
#include "LoveNumber.h"
#include "NameField.h"
#include "NameFilter.h"
#include "PredictionTexts.h"
#include "ThaiFont.h"
#include "Utf16.h"
#include "WordBreak.h"
#include "resource.h"

TForm1* Form1 = nullptr;

using love::win32::Scale;

namespace {

constexpr const wchar_t* kWindowClass = L"TForm1";

// Which member holds which control of the description.
// A pointer to one of the form's control members.
using ControlField = HWND TForm1::*;
struct Component {
  int id;
  ControlField field;
};
constexpr auto kComponents = std::to_array<Component>({
    {IDC_MEMO1, &TForm1::Memo1},
    {IDC_EDIT1, &TForm1::Edit1},
    {IDC_EDIT2, &TForm1::Edit2},
    {IDC_LABEL1, &TForm1::Label1},
    {IDC_LABEL2, &TForm1::Label2},
    {IDC_LABEL3, &TForm1::Label3},
    {IDC_BITBTN2, &TForm1::BitBtn2},
    {IDC_BITBTN1, &TForm1::BitBtn1},
});

// The buttons and their glyphs.
struct Glyph {
  int buttonId;
  int bitmapId;
};
constexpr auto kGlyphs =
    std::to_array<Glyph>({{IDC_BITBTN1, IDB_PREDICTGLYPH}, {IDC_BITBTN2, IDB_CLOSEGLYPH}});

bool IsSingleLineEdit(HWND control)
{
  std::array<wchar_t, 8> name{};
  GetClassNameW(control, name.data(), static_cast<int>(name.size()));
  return lstrcmpiW(name.data(), L"Edit") == 0 &&
         (GetWindowLongPtrW(control, GWL_STYLE) & ES_MULTILINE) == 0;
}

// Moves the keyboard focus to a control. A single-line edit then selects its
// whole text, as it does when the user tabs into it.
void FocusControl(HWND control)
{
  SetFocus(control);
  if (IsSingleLineEdit(control)) {
    SendMessageW(control, EM_SETSEL, 0, -1);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Handlers

void TForm1::FormCreate(HWND /*sender*/) const
{
  SetWindowTextW(Memo1, L"");
  SetWindowTextW(Edit1, L"");
  SetWindowTextW(Edit2, L"");
}

void TForm1::FormActivate(HWND /*sender*/) const { FocusControl(Edit1); }

void TForm1::BitBtn1Click(HWND /*sender*/) const
{
  const std::string yourName = love::win32::ToUtf8(love::win32::TextOf(Edit1));
  if (yourName.empty()) {
    return;
  }
  const std::string loverName = love::win32::ToUtf8(love::win32::TextOf(Edit2));
  if (loverName.empty()) {
    return;
  }
  SetWindowTextW(Memo1, L"");
  const int loveNumber = love::CalcLoveNumber(yourName, loverName);
  love::win32::ShowPrediction(Memo1, loveNumber);
  // Read out by a screen reader, even when the paragraph is the one shown.
  love::win32::AnnounceLiveRegion(Memo1);
  FocusControl(Edit1);
}

void TForm1::Edit1KeyPress(HWND /*sender*/, char32_t& key)
{
  if (key == U'\r') {
    FocusControl(Edit2);
  }
  if (love::IsAcceptedNameChar(key)) {
    SetWindowTextW(Memo1, L"");
  } else {
    ShowNameError();
    key = 0;
    SetWindowTextW(Memo1, L"");
  }
}

void TForm1::Edit2KeyPress(HWND /*sender*/, char32_t& key)
{
  if (key == U'\r') {
    FocusControl(BitBtn1);
  }
  if (!love::IsAcceptedNameChar(key)) {
    ShowNameError();
    key = 0;
  }
}

void TForm1::ShowNameError() { love::win32::ShowErrorBox(handle_, errorText_, errorTitle_, face_); }

// Every text the window shows, for choosing a face that draws them all.
std::wstring TForm1::ShownText() const
{
  std::wstring text = description_.caption + errorText_;
  for (const auto& control : description_.controls) {
    text += control.text;
  }
  for (const std::wstring* entry : {&menuTexts_.undo, &menuTexts_.cut, &menuTexts_.copy,
                                    &menuTexts_.paste, &menuTexts_.clear, &menuTexts_.selectAll}) {
    text += *entry;
  }
  for (int number = 0; number <= 9; ++number) {
    text += love::win32::ToUtf16(love::PredictionText(number));
  }
  return text;
}

// ---------------------------------------------------------------------------
// The window: built from its description, with the behaviour the handlers
// rely on (focus on activation, Enter on a focused button, no default button).

TForm1::TForm1(HINSTANCE instance)
    : instance_(instance),
      errorText_(love::win32::LoadText(instance, IDS_NAMEERROR)),
      errorTitle_(love::win32::LoadText(instance, IDS_ERRORTITLE)),
      menuTexts_{love::win32::LoadText(instance, IDS_MENU_UNDO),
                 love::win32::LoadText(instance, IDS_MENU_CUT),
                 love::win32::LoadText(instance, IDS_MENU_COPY),
                 love::win32::LoadText(instance, IDS_MENU_PASTE),
                 love::win32::LoadText(instance, IDS_MENU_DELETE),
                 love::win32::LoadText(instance, IDS_MENU_SELECTALL)}
{
  Form1 = this;
  auto description = love::win32::LoadWindowDescription(instance, IDD_FORM1);
  if (!description) {
    return;
  }
  description_ = std::move(*description);
  face_ = love::win32::FaceThatDraws(description_.fontFace, ShownText());
  description_.fontFace = face_;

  // The window opens on the primary monitor, at the system's DPI. Its icons
  // are the class's, loaded for that DPI: Wine's X11 driver then turns them
  // into the window's icon once, as it maps the window, where WM_SETICON
  // after creation would convert and send both sizes again for each.
  const UINT expectedDpi = love::win32::SystemDpi();
  classIcons_ = love::win32::LoadWindowIcons(instance, IDI_LOVEPREDICT, expectedDpi);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &TForm1::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = classIcons_.big;
  windowClass.hIconSm = classIcons_.small;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);

  // The window is created where it will first show, at the centre of the
  // primary monitor, in its final size: moving it again before it is shown
  // races with Wine's X11 driver, which can put it back.
  const RECT& designed = description_.bounds;
  const int width = designed.right - designed.left;
  const int height = designed.bottom - designed.top;
  const RECT outer =
      love::win32::CentredOnScreen(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY),
                                   Scale(width, expectedDpi), Scale(height, expectedDpi));
  // WM_NCCREATE sets handle_. If creation fails there is no window, and a
  // null handle_ tells the caller so.
  if (CreateWindowExW(description_.exStyle, kWindowClass, description_.caption.c_str(),
                      description_.style & ~static_cast<DWORD>(WS_VISIBLE), outer.left, outer.top,
                      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                      instance, this) == nullptr) {
    handle_ = nullptr;
    return;
  }
  // The controls are made where they go, in the font they show: laying them
  // out afterwards would move and resize each one a second time.
  const UINT dpi = love::win32::DpiOf(handle_);
  font_ = love::win32::CreateDescribedFont(description_, dpi);
  CreateComponents(dpi);
  if (dpi != expectedDpi) {
    love::win32::SetWindowIcons(handle_, instance_, IDI_LOVEPREDICT, dpi);
    const RECT placed =
        love::win32::CentredOnScreen(MonitorFromWindow(handle_, MONITOR_DEFAULTTOPRIMARY),
                                     Scale(width, dpi), Scale(height, dpi));
    SetWindowPos(handle_, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  FormCreate(handle_);
}

TForm1::~TForm1()
{
  if (handle_ != nullptr) {
    DestroyWindow(handle_);
  }
  // The class's icons outlive no window of it.
  UnregisterClassW(kWindowClass, instance_);
  for (HICON icon : {classIcons_.big, classIcons_.small}) {
    if (icon != nullptr) {
      DestroyIcon(icon);
    }
  }
  for (HIMAGELIST& list : glyphs_) {
    if (list != nullptr) {
      ImageList_Destroy(list);
    }
  }
  if (font_ != nullptr) {
    DeleteObject(font_);
  }
  Form1 = nullptr;
}

void TForm1::Show(int showCommand)
{
  ShowWindow(handle_, showCommand);
  // The buttons first draw in the paint below, glyphs and all: made before
  // ShowWindow, the glyphs would only keep the window off the screen longer.
  SetGlyphs(love::win32::DpiOf(handle_));
  UpdateWindow(handle_);
}

void TForm1::CreateComponents(UINT dpi)
{
  const std::vector<RECT> places = love::win32::ControlPlaces(handle_, description_, dpi, font_);
  for (std::size_t i = 0; i < places.size(); ++i) {
    const auto& control = description_.controls[i];
    const RECT& placed = places[i];
    HWND hwnd = CreateWindowExW(
        control.exStyle, control.className.c_str(), control.text.c_str(), control.style | WS_CHILD,
        placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, handle_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance_, nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    for (const Component& component : kComponents) {
      if (component.id == control.id) {
        this->*component.field = hwnd;
      }
    }
  }

  // What a dialog template cannot say: the event bindings and the settings
  // that are messages rather than styles.
  love::win32::AttachNameField(
      Edit1,
      [](void* form, HWND sender, char32_t& key) {
        static_cast<TForm1*>(form)->Edit1KeyPress(sender, key);
      },
      this);
  love::win32::AttachNameField(
      Edit2,
      [](void* form, HWND sender, char32_t& key) {
        static_cast<TForm1*>(form)->Edit2KeyPress(sender, key);
      },
      this);
  for (HWND field : {Edit1, Edit2}) {
    SendMessageW(field, EM_SETLIMITTEXT, 0, 0);  // no length limit
  }
  SendMessageW(Memo1, EM_SETWORDBREAKPROC, 0,
               reinterpret_cast<LPARAM>(&love::win32::PredictionWordBreak));
  love::win32::AttachReadOnlyBoxKeys(Memo1);
  love::win32::AttachButtonKeys(BitBtn1);
  love::win32::AttachButtonKeys(BitBtn2);
  for (HWND box : {Edit1, Edit2, Memo1}) {
    love::win32::AttachEditMenu(box, &menuTexts_, &face_);
  }
}

void TForm1::ApplyDpi(UINT dpi)
{
  HFONT oldFont = font_;
  font_ = love::win32::CreateDescribedFont(description_, dpi);
  love::win32::LayOutControls(handle_, description_, dpi, font_);
  if (oldFont != nullptr) {
    DeleteObject(oldFont);
  }
  love::win32::SetWindowIcons(handle_, instance_, IDI_LOVEPREDICT, dpi);
  SetGlyphs(dpi);
}

void TForm1::SetGlyphs(UINT dpi)
{
  for (std::size_t i = 0; i < kGlyphs.size(); ++i) {
    HIMAGELIST oldList = glyphs_[i];
    glyphs_[i] = love::win32::LoadGlyph(instance_, kGlyphs[i].bitmapId, dpi);
    love::win32::SetGlyph(GetDlgItem(handle_, kGlyphs[i].buttonId), glyphs_[i], dpi);
    if (oldList != nullptr) {
      ImageList_Destroy(oldList);
    }
  }
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->handle_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_COMMAND: {
      auto* const sender = reinterpret_cast<HWND>(lParam);
      if (HIWORD(wParam) == BN_CLICKED && sender != nullptr) {
        if (sender == BitBtn1) {
          BitBtn1Click(BitBtn1);
        } else if (sender == BitBtn2) {
          // A close button closes the window it stands on.
          PostMessageW(handle_, WM_CLOSE, 0, 0);
        }
      }
      // IDOK and IDCANCEL, sent for Enter and Escape, find no default or
      // cancel button here.
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      // A read-only edit asks for static colours; the prediction box keeps the
      // look of a text box.
      if (reinterpret_cast<HWND>(lParam) == Memo1) {
        auto* dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // As the dialog manager does: the control that has the focus as the
        // window loses it is the one to give it back to.
        if (HWND focus = GetFocus(); focus != nullptr && IsChild(handle_, focus)) {
          lastFocus_ = focus;
        }
      } else if (HIWORD(wParam) == 0) {
        if (!activated_) {
          // The first activation focuses the first control in tab order; the
          // handler then moves the focus where it wants it.
          activated_ = true;
          if (HWND first = GetNextDlgTabItem(handle_, nullptr, FALSE); first != nullptr) {
            SetFocus(first);
          }
          FormActivate(handle_);
        } else if (lastFocus_ != nullptr && IsChild(handle_, lastFocus_)) {
          // Back from a message box or another program: the focus returns to
          // the control that had it.
          SetFocus(lastFocus_);
        }
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      ApplyDpi(HIWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(handle_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}
