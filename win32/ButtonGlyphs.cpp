// SPDX-License-Identifier: MIT
#include "ButtonGlyphs.h"

#include <array>
#include <cstddef>

#include "DpiScaling.h"

namespace love::win32 {

namespace {

constexpr int kGlyphSize = 18;
constexpr int kGlyphSpacing = 4;
constexpr COLORREF kGlyphTransparent = RGB(128, 128, 0);

}  // namespace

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

void SetGlyph(HWND button, HIMAGELIST glyph, UINT dpi)
{
  BUTTON_IMAGELIST image{};
  image.himl = glyph;
  image.margin.right = Scale(kGlyphSpacing, dpi);
  image.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
  SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&image));
}

}  // namespace love::win32
