// SPDX-License-Identifier: MIT
#include "NameField.h"

// Needs windows.h before it.
#include <imm.h>

#include <string>

#include "WindowHooks.h"

namespace love::win32 {

namespace {

struct NameField {
  KeyPressHandler onKeyPress = nullptr;
  void* owner = nullptr;
  wchar_t pendingHighSurrogate = 0;
};

// Sends the characters of one key press on to the field's own procedure.
void PassOn(HWND field, char32_t key, LPARAM lParam)
{
  if (key <= 0xFFFF) {
    CallNextHook(field, WM_CHAR, static_cast<WPARAM>(key), lParam);
    return;
  }
  const char32_t offset = key - 0x10000;
  CallNextHook(field, WM_CHAR, WPARAM{0xD800} + (offset >> 10), lParam);
  CallNextHook(field, WM_CHAR, WPARAM{0xDC00} + (offset & 0x3FF), lParam);
}

// One character through the key-press handler, then on to the field unless
// the handler discarded it.
void PressKey(const NameField& state, HWND field, char32_t key, LPARAM lParam)
{
  state.onKeyPress(state.owner, field, key);
  if (key != 0) {
    PassOn(field, key, lParam);
  }
}

// A character beyond the 16-bit range arrives as a surrogate pair in two
// messages; the handler judges the pair once, as one character.
void Type(NameField& state, HWND field, wchar_t unit, LPARAM lParam)
{
  const wchar_t high = state.pendingHighSurrogate;
  state.pendingHighSurrogate = 0;
  char32_t key = unit;
  if (high != 0) {
    if (IS_LOW_SURROGATE(unit)) {
      key = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
            (static_cast<char32_t>(unit) - 0xDC00);
    } else {
      PressKey(state, field, high, lParam);  // its other half never came
    }
  }
  if (key == unit && IS_HIGH_SURROGATE(unit)) {
    state.pendingHighSurrogate = unit;
    return;
  }
  PressKey(state, field, key, lParam);
}

// What an input method composed, as it would have been typed. The field's
// own handling would insert it whole, past the handler.
void TypeComposition(NameField& state, HWND field)
{
  HIMC context = ImmGetContext(field);
  if (context == nullptr) {
    return;
  }
  std::wstring result;
  if (const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0); bytes > 0) {
    result.resize(static_cast<std::size_t>(bytes) / sizeof(wchar_t));
    ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
  }
  ImmReleaseContext(field, context);
  for (const wchar_t unit : result) {
    Type(state, field, unit, 1);
  }
}

bool IsKeyDown(LPARAM lParam, WPARAM key)
{
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  return message != nullptr && message->message == WM_KEYDOWN && message->wParam == key;
}

LRESULT NameFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR data)
{
  auto* state = reinterpret_cast<NameField*>(data);
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = CallNextHook(field, message, wParam, lParam);
      // Enter and Escape reach the field as characters, for its key-press
      // handler to judge, instead of pressing a default or cancel button.
      if (IsKeyDown(lParam, VK_RETURN) || IsKeyDown(lParam, VK_ESCAPE)) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_CHAR:
    case WM_IME_CHAR:
      Type(*state, field, static_cast<wchar_t>(wParam), lParam);
      return 0;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      // The input method shows what is being composed in its own window, not
      // inside the field, where it would be text the handler never saw.
      return DefWindowProcW(field, message, wParam, lParam);
    case WM_IME_COMPOSITION:
      if ((lParam & GCS_RESULTSTR) != 0) {
        TypeComposition(*state, field);
        return 0;
      }
      return DefWindowProcW(field, message, wParam, lParam);
    case WM_NCDESTROY:
      delete state;
      break;
    default:
      break;
  }
  return CallNextHook(field, message, wParam, lParam);
}

}  // namespace

void AttachNameField(HWND field, KeyPressHandler onKeyPress, void* owner)
{
  auto* state = new NameField{onKeyPress, owner, 0};
  if (!AddHook(field, &NameFieldProc, reinterpret_cast<DWORD_PTR>(state))) {
    delete state;
  }
}

}  // namespace love::win32
