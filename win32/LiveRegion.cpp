// SPDX-License-Identifier: MIT
#include "LiveRegion.h"

// Needs windows.h before it.
#include <oleacc.h>

#include "WindowHooks.h"

namespace love::win32 {

namespace {

// UI Automation's LiveSetting property and its Polite value, as
// UIAutomationClient.h gives them; oleacc.h has neither.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;
constexpr GUID kAccPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kAccPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
// EVENT_OBJECT_LIVEREGIONCHANGED, which winuser.h gives only to programs
// for Windows 8 and later; Windows 7 passes the event on to no one.
constexpr DWORD kLiveRegionChanged = 0x8019;

// The box marked, and the service that keeps its mark until it goes.
struct Marked {
  HWND box = nullptr;
  IAccPropServices* services = nullptr;
};

// When the box goes, so do its mark and the service.
LRESULT MarkedBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR data)
{
  if (message == WM_NCDESTROY) {
    auto* marked = reinterpret_cast<Marked*>(data);
    MSAAPROPID property = kLiveSettingProperty;
    marked->services->ClearHwndProps(box, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property,
                                     1);
    marked->services->Release();
    marked->services = nullptr;
    marked->box = nullptr;
  }
  return CallNextHook(box, message, wParam, lParam);
}

// The property service, from ole32 loaded now: a program that never predicts
// never pays for COM. Null where there is none.
IAccPropServices* CreateServices()
{
  // Loaded for the rest of the program: the service lives as long as the box.
  static HMODULE ole32 = LoadLibraryW(L"ole32.dll");
  if (ole32 == nullptr) {
    return nullptr;
  }
  using Initialize = HRESULT(WINAPI*)(void*, DWORD);
  using Create = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
  const auto initialize = reinterpret_cast<Initialize>(
      reinterpret_cast<void*>(GetProcAddress(ole32, "CoInitializeEx")));
  const auto create =
      reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(ole32, "CoCreateInstance")));
  // The thread stays in its apartment to the end, for the same reason.
  if (initialize == nullptr || create == nullptr ||
      FAILED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
    return nullptr;
  }
  void* services = nullptr;
  if (FAILED(create(kAccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, kAccPropServicesInterface,
                    &services))) {
    return nullptr;
  }
  return static_cast<IAccPropServices*>(services);
}

}  // namespace

void AnnounceLiveRegion(HWND box)
{
  // One box per program; tried once.
  static Marked marked;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (IAccPropServices* services = CreateServices(); services != nullptr) {
      VARIANT polite{};
      // NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): a VARIANT is a tagged union.
      polite.vt = VT_I4;
      polite.lVal = kPolite;
      // NOLINTEND(cppcoreguidelines-pro-type-union-access)
      // Where the service keeps no such mark (it answers E_NOTIMPL), the
      // event below is still what a reader listens for.
      services->SetHwndProp(box, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                            kLiveSettingProperty, polite);
      marked = Marked{box, services};
      AddHook(box, &MarkedBoxProc, reinterpret_cast<DWORD_PTR>(&marked));
    }
  }
  if (marked.box == box) {
    NotifyWinEvent(kLiveRegionChanged, box, OBJID_CLIENT, CHILDID_SELF);
  }
}

}  // namespace love::win32
