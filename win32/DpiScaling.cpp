// SPDX-License-Identifier: MIT
#include "DpiScaling.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace love::win32 {

namespace {

// Turns a window description drawn at 96 dpi into positions, a font and caption sizes for another
// DPI. The caller first gets the DPI from the window or the system, then creates the font for it
// and passes both to LayOutControls. Most controls are only scaled, but captions are measured in
// that font, so it has to be the one they will be shown in.
UINT ScreenDpi()
{
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

template <typename Function>
Function User32Function(const char* name)
{
  // Null where this Windows does not export the name, so callers test the pointer before using it.
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

bool IsCaption(const ControlDescription& control)
{
  // The static types are numbers under a mask, not flags, and SS_LEFT is 0, so the masked value is
  // compared whole.
  const DWORD type = control.style & SS_TYPEMASK;
  return lstrcmpiW(control.className.c_str(), L"Static") == 0 &&
         (type == SS_LEFT || type == SS_RIGHT || type == SS_CENTER || type == SS_LEFTNOWORDWRAP);
}

// The scaled bounds of a caption sized to its text, measured in the font
// selected into `dc`.
RECT FitCaption(HDC dc, const ControlDescription& control, const RECT& scaled, UINT dpi)
{
  SIZE extent{};
  GetTextExtentPoint32W(dc, control.text.c_str(), static_cast<int>(control.text.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);

  const int width = extent.cx;
  const int height = std::max<int>(scaled.bottom - scaled.top, metrics.tmHeight);
  RECT fitted = scaled;
  if ((control.style & SS_TYPEMASK) == SS_RIGHT) {
    fitted.right = Scale(control.bounds.right, dpi);
    fitted.left = fitted.right - width;
  } else {
    fitted.right = scaled.left + width;
  }
  fitted.bottom = scaled.top + height;
  return fitted;
}

}  // namespace

UINT DpiOf(HWND window)
{
  // GetDpiForWindow exists from Windows 10 1607 on; before that the system
  // DPI is the only one.
  static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
      return dpi;
    }
  }
  return ScreenDpi();
}

UINT SystemDpi()
{
  static const auto getDpiForSystem = User32Function<UINT(WINAPI*)()>("GetDpiForSystem");
  return getDpiForSystem != nullptr ? getDpiForSystem() : ScreenDpi();
}

int SystemMetricFor(int index, UINT dpi)
{
  // GetSystemMetricsForDpi exists from Windows 10 1607 on; before that the
  // metrics are those of the system DPI, the only one.
  static const auto forDpi = User32Function<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
  if (forDpi != nullptr) {
    return forDpi(index, dpi);
  }
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

WindowIcons LoadWindowIcons(HINSTANCE instance, int iconId, UINT dpi)
{
  // Not shared: a shared icon is the first size loaded, whatever is asked.
  const auto load = [&](int width, int height) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                         SystemMetricFor(width, dpi), SystemMetricFor(height, dpi),
                                         0));
  };
  return WindowIcons{load(SM_CXICON, SM_CYICON), load(SM_CXSMICON, SM_CYSMICON)};
}

void SetWindowIcons(HWND window, HINSTANCE instance, int iconId, UINT dpi)
{
  const WindowIcons icons = LoadWindowIcons(instance, iconId, dpi);
  // The small one first: a window given only a big icon makes itself a small
  // one from it, scaled down, which the small icon set next throws away.
  for (const auto& [which, icon] :
       {std::pair{ICON_SMALL, icons.small}, std::pair{ICON_BIG, icons.big}}) {
    if (icon == nullptr) {
      continue;
    }
    // The one it replaces is ours from an earlier DPI, or none.
    if (auto* old = reinterpret_cast<HICON>(SendMessageW(
            window, WM_SETICON, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(icon)));
        old != nullptr) {
      DestroyIcon(old);
    }
  }
}

RECT CentredOnScreen(HMONITOR monitor, int width, int height)
{
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  const RECT& screen = info.rcMonitor;
  // The monitor's own origin is added because monitors share one coordinate space: 800 wide on a
  // 1920 monitor starting at 1920 gives 1920 + 560 = 2480.
  const int left = screen.left + ((screen.right - screen.left) - width) / 2;
  const int top = screen.top + ((screen.bottom - screen.top) - height) / 2;
  return RECT{left, top, left + width, top + height};
}

HFONT CreateDescribedFont(const WindowDescription& description, UINT dpi)
{
  // A negative height asks for the character height without internal leading, which is what a
  // point size means: 12 points at 144 dpi is -24.
  return CreateFontW(-MulDiv(description.fontPoints, static_cast<int>(dpi), 72), 0, 0, 0,
                     description.fontWeight, description.fontItalic ? TRUE : FALSE, FALSE, FALSE,
                     description.fontCharset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, description.fontFace.c_str());
}

std::vector<RECT> ControlPlaces(HWND window, const WindowDescription& description, UINT dpi,
                                HFONT font)
{
  // One DC, the font selected once, for every caption.
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  std::vector<RECT> places;
  places.reserve(description.controls.size());
  for (const auto& control : description.controls) {
    const RECT& r = control.bounds;
    const int left = Scale(r.left, dpi);
    const int top = Scale(r.top, dpi);
    RECT placed{left, top, left + Scale(r.right - r.left, dpi), top + Scale(r.bottom - r.top, dpi)};
    if (IsCaption(control)) {
      placed = FitCaption(dc, control, placed, dpi);
    }
    places.push_back(placed);
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return places;
}

void LayOutControls(HWND window, const WindowDescription& description, UINT dpi, HFONT font)
{
  const std::vector<RECT> places = ControlPlaces(window, description, dpi, font);
  for (std::size_t i = 0; i < places.size(); ++i) {
    HWND hwnd = GetDlgItem(window, description.controls[i].id);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const RECT& placed = places[i];
    SetWindowPos(hwnd, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

}  // namespace love::win32
