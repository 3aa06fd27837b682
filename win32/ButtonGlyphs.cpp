// SPDX-License-Identifier: MIT
#include "ButtonGlyphs.h"

// The GUIDs of the imaging component are defined here, in this one unit.
#include <initguid.h>
// Needs windows.h and initguid.h before it.
#include <wincodec.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "DpiScaling.h"

namespace love::win32 {

namespace {

constexpr int kGlyphSize = 18;
constexpr int kGlyphSpacing = 4;
constexpr COLORREF kGlyphTransparent = RGB(128, 128, 0);
// From this size (144 dpi) on, the glyphs are the vector drawings rendered
// for the scale; below it, the pixel art.
constexpr int kDrawnFrom = 27;
constexpr int kLargestRender = 64;

// A push button's image list holds one image per state: normal, hot,
// pressed, disabled, defaulted and stylus-hot. The glyph strip has the normal
// and the disabled image; the other states show the normal one.
constexpr std::array kStateImage{0, 0, 0, 1, 0, 0};
constexpr int kStates = static_cast<int>(kStateImage.size());

HIMAGELIST FromPixelArt(HINSTANCE instance, int bitmapId, int size)
{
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

// COM, looked up when a glyph is first drawn from its render (144 dpi and
// up): linking ole32 would load it, combase and rpcrt4 before the window
// first shows, at every DPI.
class Com {
 public:
  Com() : ole32_(LoadLibraryW(L"ole32.dll"))
  {
    if (ole32_ == nullptr) {
      return;
    }
    initialize_ = Function<HRESULT(WINAPI*)(LPVOID, DWORD)>("CoInitializeEx");
    uninitialize_ = Function<void(WINAPI*)()>("CoUninitialize");
    create_ =
        Function<HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*)>("CoCreateInstance");
    if (initialize_ != nullptr && uninitialize_ != nullptr && create_ != nullptr) {
      initialized_ = SUCCEEDED(initialize_(nullptr, COINIT_APARTMENTTHREADED));
    }
  }
  ~Com()
  {
    if (initialized_) {
      uninitialize_();
    }
    if (ole32_ != nullptr) {
      FreeLibrary(ole32_);
    }
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  Com(Com&&) = delete;
  Com& operator=(Com&&) = delete;

  // CoCreateInstance, or E_FAIL where COM could not be had.
  HRESULT Create(REFCLSID type, REFIID iid, void** object) const
  {
    return create_ != nullptr ? create_(type, nullptr, CLSCTX_INPROC_SERVER, iid, object) : E_FAIL;
  }

 private:
  template <typename F>
  F Function(const char* name)
  {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(ole32_, name)));
  }

  HMODULE ole32_;
  HRESULT(WINAPI* initialize_)(LPVOID, DWORD) = nullptr;
  void(WINAPI* uninitialize_)() = nullptr;
  HRESULT(WINAPI* create_)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*) = nullptr;
  bool initialized_ = false;
};

template <typename T>
void Release(T*& object)
{
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

// The PNG resource `id` decoded and scaled to width x height, as rows of
// premultiplied BGRA; empty if it cannot be.
std::vector<std::byte> DecodePng(const Com& com, HINSTANCE instance, int id, UINT width,
                                 UINT height)
{
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
  HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
  auto* bytes = static_cast<BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  if (bytes == nullptr) {
    return {};
  }
  std::vector<std::byte> pixels;
  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  IWICBitmapScaler* scaler = nullptr;
  if (SUCCEEDED(com.Create(CLSID_WICImagingFactory, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromMemory(bytes, SizeofResource(instance, found))) &&
      SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                 &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                      nullptr, 0, WICBitmapPaletteTypeCustom)) &&
      SUCCEEDED(factory->CreateBitmapScaler(&scaler)) &&
      SUCCEEDED(scaler->Initialize(converter, width, height, WICBitmapInterpolationModeFant))) {
    pixels.resize(std::size_t{4} * width * height);
    if (FAILED(scaler->CopyPixels(nullptr, 4 * width, static_cast<UINT>(pixels.size()),
                                  reinterpret_cast<BYTE*>(pixels.data())))) {
      pixels.clear();
    }
  }
  Release(scaler);
  Release(converter);
  Release(frame);
  Release(decoder);
  Release(stream);
  Release(factory);
  return pixels;
}

// The render made for `size` (the bitmap's id times 100 plus its height),
// else the nearest larger one, else the largest.
HIMAGELIST FromRender(HINSTANCE instance, int bitmapId, int size)
{
  int render = 0;
  for (int height = size; height <= kLargestRender && render == 0; ++height) {
    if (FindResourceW(instance, MAKEINTRESOURCEW(bitmapId * 100 + height), RT_RCDATA) != nullptr) {
      render = bitmapId * 100 + height;
    }
  }
  for (int height = size - 1; height >= kDrawnFrom && render == 0; --height) {
    if (FindResourceW(instance, MAKEINTRESOURCEW(bitmapId * 100 + height), RT_RCDATA) != nullptr) {
      render = bitmapId * 100 + height;
    }
  }
  if (render == 0) {
    return nullptr;
  }
  const auto side = static_cast<UINT>(size);
  std::vector<std::byte> strip;
  {
    const Com com;
    strip = DecodePng(com, instance, render, 2 * side, side);
  }
  if (strip.empty()) {
    return nullptr;
  }

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kStates * size;
  info.bmiHeader.biHeight = -size;  // top-down, as the decoder writes
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP states = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (states == nullptr || bits == nullptr) {
    return nullptr;
  }
  const std::size_t row = std::size_t{4} * side;
  auto* out = static_cast<std::byte*>(bits);
  for (std::size_t y = 0; y < side; ++y) {
    for (std::size_t i = 0; i < kStateImage.size(); ++i) {
      std::memcpy(out + (y * kStateImage.size() + i) * row,
                  strip.data() + y * 2 * row + static_cast<std::size_t>(kStateImage[i]) * row, row);
    }
  }
  // 32-bit images keep their alpha channel: the edges are smooth on any
  // background.
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, kStates, 0);
  if (list != nullptr) {
    ImageList_Add(list, states, nullptr);
  }
  DeleteObject(states);
  return list;
}

}  // namespace

HIMAGELIST LoadGlyph(HINSTANCE instance, int bitmapId, UINT dpi)
{
  const int size = Scale(kGlyphSize, dpi);
  if (size >= kDrawnFrom) {
    if (HIMAGELIST drawn = FromRender(instance, bitmapId, size); drawn != nullptr) {
      return drawn;
    }
  }
  return FromPixelArt(instance, bitmapId, size);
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
