// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include <imm.h>

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "LoveNumber.h"
#include "NameFilter.h"
#include "PredictionTexts.h"
#include "Utf16.h"
#include "resource.h"

TForm1* Form1 = nullptr;

using love::win32::Scale;

namespace {

constexpr const wchar_t* kWindowClass = L"TForm1";

// Which member holds which control of the description.
struct Component {
  int id;
  HWND TForm1::*field;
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

// The buttons' glyphs: 18 x 18 images side by side, normal then disabled, on
// an olive background that is drawn transparent.
struct Glyph {
  int buttonId;
  int bitmapId;
};
constexpr auto kGlyphs =
    std::to_array<Glyph>({{IDC_BITBTN1, IDB_PREDICTGLYPH}, {IDC_BITBTN2, IDB_CLOSEGLYPH}});
constexpr int kGlyphSize = 18;
constexpr int kGlyphSpacing = 4;
constexpr COLORREF kGlyphTransparent = RGB(128, 128, 0);

UINT DpiOf(HWND window)
{
  // GetDpiForWindow exists from Windows 10 1607 on; before that the system
  // DPI is the only one.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow != nullptr) {
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
      return dpi;
    }
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// The DPI of the primary monitor, for placing the window before it exists.
UINT SystemDpi()
{
  using GetDpiForSystemFn = UINT(WINAPI*)();
  static const auto getDpiForSystem = reinterpret_cast<GetDpiForSystemFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForSystem")));
  if (getDpiForSystem != nullptr) {
    return getDpiForSystem();
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// A rectangle of the given size at the centre of a monitor's work area.
RECT CentredOnWorkArea(HMONITOR monitor, int width, int height)
{
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  const RECT& work = info.rcWork;
  const int left = work.left + ((work.right - work.left) - width) / 2;
  const int top = work.top + ((work.bottom - work.top) - height) / 2;
  return RECT{left, top, left + width, top + height};
}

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

// A push button's image list holds one image per state: normal, hot, pressed,
// disabled, defaulted and stylus-hot. The glyph strip has the normal and the
// disabled image; the other states show the normal one.
HIMAGELIST LoadGlyph(HINSTANCE instance, int bitmapId, UINT dpi)
{
  constexpr std::array kStateImage{0, 0, 0, 1, 0, 0};
  constexpr int kStates = static_cast<int>(kStateImage.size());
  const int size = Scale(kGlyphSize, dpi);
  auto* strip = static_cast<HBITMAP>(
      LoadImageW(instance, MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 2 * size, size, 0));
  if (strip == nullptr) {
    return nullptr;
  }
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HBITMAP states = CreateCompatibleBitmap(screen, kStates * size, size);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldFrom = SelectObject(from, strip);
  HGDIOBJ oldTo = SelectObject(to, states);
  for (std::size_t i = 0; i < kStateImage.size(); ++i) {
    BitBlt(to, static_cast<int>(i) * size, 0, size, size, from, kStateImage[i] * size, 0, SRCCOPY);
  }
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);

  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, kStates, 0);
  if (list != nullptr) {
    ImageList_AddMasked(list, states, kGlyphTransparent);
  }
  DeleteObject(states);
  DeleteObject(strip);
  return list;
}

// Sends the characters of one key press on to the control's own procedure.
void PassOn(HWND control, char32_t key, LPARAM lParam)
{
  if (key <= 0xFFFF) {
    DefSubclassProc(control, WM_CHAR, static_cast<WPARAM>(key), lParam);
    return;
  }
  const char32_t offset = key - 0x10000;
  DefSubclassProc(control, WM_CHAR, WPARAM{0xD800} + (offset >> 10), lParam);
  DefSubclassProc(control, WM_CHAR, WPARAM{0xDC00} + (offset & 0x3FF), lParam);
}

bool IsKeyDown(LPARAM lParam, WPARAM key)
{
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  return message != nullptr && message->message == WM_KEYDOWN && message->wParam == key;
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
  SetWindowTextW(Memo1, love::win32::ToUtf16(love::PredictionText(loveNumber)).c_str());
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

void TForm1::ShowNameError()
{
  MessageBoxW(handle_, errorText_.c_str(), errorTitle_.c_str(), MB_ICONERROR | MB_OK);
}

// ---------------------------------------------------------------------------
// The window: built from its description, with the behaviour the handlers
// rely on (focus on activation, Enter on a focused button, no default button).

TForm1::TForm1(HINSTANCE instance)
    : instance_(instance),
      errorText_(love::win32::LoadText(instance, IDS_NAMEERROR)),
      errorTitle_(love::win32::LoadText(instance, IDS_ERRORTITLE))
{
  Form1 = this;
  auto description = love::win32::LoadWindowDescription(instance, IDD_FORM1);
  if (!description) {
    return;
  }
  description_ = std::move(*description);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &TForm1::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_LOVEPREDICT), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_LOVEPREDICT),
                                                      IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);

  // The window is created where it will first show, at the centre of the
  // primary monitor's work area, in its final size: moving it again before it
  // is shown races with Wine's X11 driver, which can put it back.
  const RECT& designed = description_.bounds;
  const int width = designed.right - designed.left;
  const int height = designed.bottom - designed.top;
  const UINT expectedDpi = SystemDpi();
  const RECT outer = CentredOnWorkArea(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY),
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
  CreateComponents();
  const UINT dpi = DpiOf(handle_);
  ApplyDpi(dpi);
  if (dpi != expectedDpi) {
    const RECT placed = CentredOnWorkArea(MonitorFromWindow(handle_, MONITOR_DEFAULTTOPRIMARY),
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
  UpdateWindow(handle_);
}

void TForm1::CreateComponents()
{
  for (const auto& control : description_.controls) {
    HWND hwnd = CreateWindowExW(control.exStyle, control.className.c_str(), control.text.c_str(),
                                control.style | WS_CHILD, 0, 0, 0, 0, handle_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                instance_, nullptr);
    for (const Component& component : kComponents) {
      if (component.id == control.id) {
        this->*component.field = hwnd;
      }
    }
  }

  // What a dialog template cannot say: the event bindings and the settings
  // that are messages rather than styles.
  nameFields_[0] = NameField{this, &TForm1::Edit1KeyPress, 0};
  nameFields_[1] = NameField{this, &TForm1::Edit2KeyPress, 0};
  const std::array fields{Edit1, Edit2};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SetWindowSubclass(fields[i], &TForm1::NameFieldProc, 0,
                      reinterpret_cast<DWORD_PTR>(&nameFields_[i]));
    SendMessageW(fields[i], EM_SETLIMITTEXT, 0, 0);  // no length limit
    // English letters only: an input method would insert its text without
    // typed characters, past the filter.
    ImmAssociateContextEx(fields[i], nullptr, 0);
  }
  SetWindowSubclass(Memo1, &TForm1::MemoProc, 0, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(BitBtn1, &TForm1::ButtonProc, 0, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(BitBtn2, &TForm1::ButtonProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

void TForm1::ApplyDpi(UINT dpi)
{
  HFONT oldFont = font_;
  font_ = CreateFontW(-MulDiv(description_.fontPoints, static_cast<int>(dpi), 72), 0, 0, 0,
                      description_.fontWeight, description_.fontItalic ? TRUE : FALSE, FALSE, FALSE,
                      description_.fontCharset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, description_.fontFace.c_str());
  for (const auto& control : description_.controls) {
    HWND hwnd = GetDlgItem(handle_, control.id);
    const RECT& r = control.bounds;
    SetWindowPos(hwnd, nullptr, Scale(r.left, dpi), Scale(r.top, dpi), Scale(r.right - r.left, dpi),
                 Scale(r.bottom - r.top, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
  if (oldFont != nullptr) {
    DeleteObject(oldFont);
  }

  for (std::size_t i = 0; i < kGlyphs.size(); ++i) {
    HIMAGELIST oldList = glyphs_[i];
    glyphs_[i] = LoadGlyph(instance_, kGlyphs[i].bitmapId, dpi);
    BUTTON_IMAGELIST image{};
    image.himl = glyphs_[i];
    image.margin.right = Scale(kGlyphSpacing, dpi);
    image.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    SendMessageW(GetDlgItem(handle_, kGlyphs[i].buttonId), BCM_SETIMAGELIST, 0,
                 reinterpret_cast<LPARAM>(&image));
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
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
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

LRESULT CALLBACK TForm1::NameFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR /*id*/, DWORD_PTR data)
{
  auto& nameField = *reinterpret_cast<NameField*>(data);
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(field, message, wParam, lParam);
      // Enter and Escape reach the field as characters, for its key-press
      // handler to judge, instead of pressing a default or cancel button.
      if (IsKeyDown(lParam, VK_RETURN) || IsKeyDown(lParam, VK_ESCAPE)) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_CHAR:
      return nameField.form->TypeIntoNameField(nameField, field, wParam, lParam);
    case WM_SETFOCUS:
      nameField.form->lastFocus_ = field;
      break;
    default:
      break;
  }
  return DefSubclassProc(field, message, wParam, lParam);
}

// Hands each typed character to the field's key-press handler before the
// field sees it. A character beyond the 16-bit range arrives as a surrogate
// pair in two messages; the handler judges the pair once, as one character.
LRESULT TForm1::TypeIntoNameField(NameField& field, HWND hwnd, WPARAM wParam, LPARAM lParam)
{
  const auto unit = static_cast<wchar_t>(wParam);
  const wchar_t high = field.pendingHighSurrogate;
  field.pendingHighSurrogate = 0;
  char32_t key = unit;
  if (high != 0) {
    if (IS_LOW_SURROGATE(unit)) {
      key = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
            (static_cast<char32_t>(unit) - 0xDC00);
    } else {
      PressKey(field, hwnd, high, lParam);  // its other half never came
    }
  }
  if (key == unit && IS_HIGH_SURROGATE(unit)) {
    field.pendingHighSurrogate = unit;
    return 0;
  }
  PressKey(field, hwnd, key, lParam);
  return 0;
}

// One character through the field's key-press handler, then on to the field
// unless the handler discarded it.
void TForm1::PressKey(const NameField& field, HWND hwnd, char32_t key, LPARAM lParam)
{
  (this->*field.onKeyPress)(hwnd, key);
  if (key != 0) {
    PassOn(hwnd, key, lParam);
  }
}

LRESULT CALLBACK TForm1::MemoProc(HWND memo, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR /*id*/, DWORD_PTR data)
{
  auto* form = reinterpret_cast<TForm1*>(data);
  switch (message) {
    case WM_GETDLGCODE:
      // A multi-line edit keeps Tab, Enter and Escape for itself; this one is
      // read-only, so Tab moves on and the rest reach the window. Getting the
      // focus does not select its text either.
      return DefSubclassProc(memo, message, wParam, lParam) &
             ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_HASSETSEL);
    case WM_SETFOCUS:
      form->lastFocus_ = memo;
      break;
    default:
      break;
  }
  return DefSubclassProc(memo, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR /*id*/, DWORD_PTR data)
{
  auto* form = reinterpret_cast<TForm1*>(data);
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(button, message, wParam, lParam);
      if (IsKeyDown(lParam, VK_RETURN)) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      // Enter clicks the focused button (Space does so by itself).
      if (wParam == VK_RETURN) {
        SendMessageW(form->handle_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == L'\r') {
        return 0;
      }
      break;
    case WM_SETFOCUS:
      form->lastFocus_ = button;
      break;
    default:
      break;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}
