// SPDX-License-Identifier: MIT
// Loaded into the program by love-predict-probe (a hook on its UI thread),
// to read what another process cannot: the fonts the controls draw in, the
// items of an open popup menu, whose handle is of no use outside Wine's
// owning process, the window's icons, and what the program tells a screen
// reader. The probe sends the window a registered message; the hook
// answers in a named shared memory block, as one JSON object.

#include <windows.h>
// Need windows.h before them.
#include <objbase.h>
#include <oleacc.h>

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

// ---------------------------------------------------------------------------
// What the program tells a screen reader. Wine has no reader that reads the
// property service's marks back, so the watch sits between the program and
// the service: the service's class, registered in the program's apartment,
// makes a recorder that hands every call on to the system's own service.
// The live-region events are watched in the program's thread, as they are
// raised (in context), with the box's text at that moment.

constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr GUID kAccPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kAccPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr DWORD kLiveRegionChanged = 0x8019;

struct Watch {
  bool started = false;
  bool missing = false;           // the class refuses, as where there is no service
  int asked = 0;                  // times the program asked for a service
  int created = 0;                // services the program made
  std::vector<std::string> sets;  // each SetHwndProp, as JSON
  std::vector<std::string> events;
};
Watch gWatch;

std::string GuidName(const GUID& id)
{
  return id == kLiveSettingProperty ? "\"LiveSetting\"" : "\"other\"";
}

// Every call goes on to the system's service; SetHwndProp is written down.
class Recorder final : public IAccPropServices {
 public:
  explicit Recorder(IAccPropServices* real) : real_(real) {}
  // Release deletes it, when the last reference goes.
  virtual ~Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  Recorder(Recorder&&) = delete;
  Recorder& operator=(Recorder&&) = delete;

  HRESULT WINAPI QueryInterface(REFIID iid, void** out) override
  {
    if (iid == IID_IUnknown || iid == kAccPropServicesInterface) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG WINAPI Release() override
  {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) {
      real_->Release();
      delete this;
    }
    return static_cast<ULONG>(left);
  }
  HRESULT WINAPI SetPropValue(const BYTE* key, DWORD size, MSAAPROPID prop, VARIANT var) override
  {
    return real_->SetPropValue(key, size, prop, var);
  }
  HRESULT WINAPI SetPropServer(const BYTE* key, DWORD size, const MSAAPROPID* props, int count,
                               IAccPropServer* server, AnnoScope scope) override
  {
    return real_->SetPropServer(key, size, props, count, server, scope);
  }
  HRESULT WINAPI ClearProps(const BYTE* key, DWORD size, const MSAAPROPID* props,
                            int count) override
  {
    return real_->ClearProps(key, size, props, count);
  }
  HRESULT WINAPI SetHwndProp(HWND hwnd, DWORD object, DWORD child, MSAAPROPID prop,
                             VARIANT var) override
  {
    const HRESULT result = real_->SetHwndProp(hwnd, object, child, prop, var);
    // NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): a VARIANT is a tagged union.
    gWatch.sets.push_back(Cat({"{\"id\":", Number(GetDlgCtrlID(hwnd)), ",\"object\":",
                               Number(static_cast<LONG>(object)), ",\"child\":", Number(child),
                               ",\"property\":", GuidName(prop), ",\"type\":", Number(var.vt),
                               ",\"value\":", Number(var.vt == VT_I4 ? var.lVal : -1), "}"}));
    // NOLINTEND(cppcoreguidelines-pro-type-union-access)
    return result;
  }
  HRESULT WINAPI SetHwndPropStr(HWND hwnd, DWORD object, DWORD child, MSAAPROPID prop,
                                LPCWSTR text) override
  {
    return real_->SetHwndPropStr(hwnd, object, child, prop, text);
  }
  HRESULT WINAPI SetHwndPropServer(HWND hwnd, DWORD object, DWORD child, const MSAAPROPID* props,
                                   int count, IAccPropServer* server, AnnoScope scope) override
  {
    return real_->SetHwndPropServer(hwnd, object, child, props, count, server, scope);
  }
  HRESULT WINAPI ClearHwndProps(HWND hwnd, DWORD object, DWORD child, const MSAAPROPID* props,
                                int count) override
  {
    return real_->ClearHwndProps(hwnd, object, child, props, count);
  }
  HRESULT WINAPI ComposeHwndIdentityString(HWND hwnd, DWORD object, DWORD child, BYTE** key,
                                           DWORD* size) override
  {
    return real_->ComposeHwndIdentityString(hwnd, object, child, key, size);
  }
  HRESULT WINAPI DecomposeHwndIdentityString(const BYTE* key, DWORD size, HWND* hwnd, DWORD* object,
                                             DWORD* child) override
  {
    return real_->DecomposeHwndIdentityString(key, size, hwnd, object, child);
  }
  HRESULT WINAPI SetHmenuProp(HMENU menu, DWORD child, MSAAPROPID prop, VARIANT var) override
  {
    return real_->SetHmenuProp(menu, child, prop, var);
  }
  HRESULT WINAPI SetHmenuPropStr(HMENU menu, DWORD child, MSAAPROPID prop, LPCWSTR text) override
  {
    return real_->SetHmenuPropStr(menu, child, prop, text);
  }
  HRESULT WINAPI SetHmenuPropServer(HMENU menu, DWORD child, const MSAAPROPID* props, int count,
                                    IAccPropServer* server, AnnoScope scope) override
  {
    return real_->SetHmenuPropServer(menu, child, props, count, server, scope);
  }
  HRESULT WINAPI ClearHmenuProps(HMENU menu, DWORD child, const MSAAPROPID* props,
                                 int count) override
  {
    return real_->ClearHmenuProps(menu, child, props, count);
  }
  HRESULT WINAPI ComposeHmenuIdentityString(HMENU menu, DWORD child, BYTE** key,
                                            DWORD* size) override
  {
    return real_->ComposeHmenuIdentityString(menu, child, key, size);
  }
  HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE* key, DWORD size, HMENU* menu,
                                              DWORD* child) override
  {
    return real_->DecomposeHmenuIdentityString(key, size, menu, child);
  }

 private:
  IAccPropServices* real_;
  LONG refs_ = 1;
};

// Makes a recorder around a new system service.
class RecorderFactory final : public IClassFactory {
 public:
  RecorderFactory() = default;
  virtual ~RecorderFactory() = default;
  RecorderFactory(const RecorderFactory&) = delete;
  RecorderFactory& operator=(const RecorderFactory&) = delete;
  RecorderFactory(RecorderFactory&&) = delete;
  RecorderFactory& operator=(RecorderFactory&&) = delete;

  HRESULT WINAPI QueryInterface(REFIID iid, void** out) override
  {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // One for the life of the program.
  ULONG WINAPI AddRef() override { return 2; }
  ULONG WINAPI Release() override { return 1; }
  HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID iid, void** out) override
  {
    *out = nullptr;
    if (outer != nullptr) {
      return CLASS_E_NOAGGREGATION;
    }
    ++gWatch.asked;
    if (gWatch.missing) {
      return REGDB_E_CLASSNOTREG;
    }
    IAccPropServices* real = nullptr;
    if (const HRESULT hr = real_->CreateInstance(nullptr, kAccPropServicesInterface,
                                                 reinterpret_cast<void**>(&real));
        FAILED(hr)) {
      return hr;
    }
    ++gWatch.created;
    auto* recorder = new Recorder(real);
    const HRESULT hr = recorder->QueryInterface(iid, out);
    recorder->Release();
    return hr;
  }
  HRESULT WINAPI LockServer(BOOL /*lock*/) override { return S_OK; }
  // The system's own factory of the service.
  IClassFactory* real_ = nullptr;
};
RecorderFactory gFactory;

void CALLBACK LiveRegionEvent(HWINEVENTHOOK /*hook*/, DWORD /*event*/, HWND hwnd, LONG object,
                              LONG child, DWORD /*thread*/, DWORD /*time*/)
{
  gWatch.events.push_back(
      Cat({"{\"id\":", Number(GetDlgCtrlID(hwnd)), ",\"object\":", Number(object),
           ",\"child\":", Number(child), ",\"text\":", Quote(TextOf(hwnd)), "}"}));
}

// Starts the watch: the hook stays in the program from now on (Wine unloads
// a hook's DLL after each call it loaded it for), the service's class is
// registered to the recorder, and the events go to LiveRegionEvent.
std::string StartWatch()
{
  HMODULE self = nullptr;
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                         reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&LiveRegionEvent)),
                         &self) == FALSE) {
    return "\"could not pin the hook\"";
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
    return "\"no COM apartment\"";
  }
  // The system's own factory first, before the recorder takes its place.
  if (FAILED(CoGetClassObject(kAccPropServicesClass, CLSCTX_INPROC_SERVER, nullptr,
                              IID_IClassFactory, reinterpret_cast<void**>(&gFactory.real_)))) {
    return "\"the system has no property service\"";
  }
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(kAccPropServicesClass, &gFactory, CLSCTX_INPROC_SERVER,
                                   REGCLS_MULTIPLEUSE, &cookie))) {
    return "\"could not register the recorder\"";
  }
  if (SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, self, &LiveRegionEvent,
                      GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_INCONTEXT) == nullptr) {
    return "\"could not watch the events\"";
  }
  return "null";
}

// `missing`, the first time: the service's class answers as on a system
// that has none.
std::string Live(bool missing)
{
  std::string problem = "null";
  if (!gWatch.started) {
    gWatch.started = true;
    gWatch.missing = missing;
    problem = StartWatch();
  }
  const auto list = [](const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
      out += Cat({out.size() > 1 ? "," : "", item});
    }
    return out + "]";
  };
  return Cat({"{\"problem\":", problem, ",\"asked\":", Number(gWatch.asked),
              ",\"created\":", Number(gWatch.created), ",\"sets\":", list(gWatch.sets),
              ",\"events\":", list(gWatch.events), "}"});
}

// The window's icons, as big as they are: the ones given it, else its
// class's, which is where the caption and the task bar look next.
std::string Icons(HWND main)
{
  const auto size = [main](WPARAM which) -> std::string {
    auto* icon = reinterpret_cast<HICON>(SendMessageW(main, WM_GETICON, which, 0));
    if (icon == nullptr) {
      icon = reinterpret_cast<HICON>(
          GetClassLongPtrW(main, which == ICON_BIG ? GCLP_HICON : GCLP_HICONSM));
    }
    ICONINFO info{};
    if (icon == nullptr || GetIconInfo(icon, &info) == FALSE) {
      return "null";
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    const LONG height = info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2;
    if (info.hbmColor != nullptr) {
      DeleteObject(info.hbmColor);
    }
    DeleteObject(info.hbmMask);
    return Cat({"[", Number(bitmap.bmWidth), ",", Number(height), "]"});
  };
  return Cat({"{\"big\":", size(ICON_BIG), ",\"small\":", size(ICON_SMALL), "}"});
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
    switch (call->wParam) {
      case love::probe::kAskMenu:
        Answer(Menu(call->hwnd));
        break;
      case love::probe::kAskLive:
      case love::probe::kAskLiveMissing:
        Answer(Live(call->wParam == love::probe::kAskLiveMissing));
        break;
      case love::probe::kAskIcons:
        Answer(Icons(call->hwnd));
        break;
      default:
        Answer(Fonts(call->hwnd));
        break;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
}
