// SPDX-License-Identifier: MIT
#include "WindowHooks.h"

#include <cstddef>
#include <vector>

namespace love::win32 {

namespace {

struct Hook {
  HookProc proc;
  DWORD_PTR data;
};

struct Chain {
  WNDPROC own = nullptr;
  // The newest last; a message runs from the back. A hook added while a
  // message is on its way is thus not in that message's path.
  std::vector<Hook> hooks;
  // How many hooks the message now being handled has still to pass.
  std::size_t remaining = 0;
};

// The control's chain; once made, the control's user data is the chain's.
Chain* ChainOf(HWND control)
{
  return reinterpret_cast<Chain*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

LRESULT PassOn(HWND control, Chain& chain, UINT message, WPARAM wParam, LPARAM lParam)
{
  const std::size_t remaining = chain.remaining;
  if (remaining == 0) {
    return CallWindowProcW(chain.own, control, message, wParam, lParam);
  }
  const Hook hook = chain.hooks[remaining - 1];
  chain.remaining = remaining - 1;
  const LRESULT result = hook.proc(control, message, wParam, lParam, hook.data);
  // A hook may pass one message on more than once (a character typed as two
  // halves); each time it goes to the same next one.
  chain.remaining = remaining;
  return result;
}

LRESULT CALLBACK ChainProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
  Chain* chain = ChainOf(control);
  if (chain == nullptr) {
    return DefWindowProcW(control, message, wParam, lParam);
  }
  // A message sent from inside a hook starts again at the front.
  const std::size_t outer = chain->remaining;
  chain->remaining = chain->hooks.size();
  const LRESULT result = PassOn(control, *chain, message, wParam, lParam);
  chain->remaining = outer;
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain->own));
    SetWindowLongPtrW(control, GWLP_USERDATA, 0);
    delete chain;
  }
  return result;
}

}  // namespace

bool AddHook(HWND control, HookProc proc, DWORD_PTR data)
{
  Chain* chain = nullptr;
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC)) == &ChainProc) {
    chain = ChainOf(control);
  } else {
    if (ChainOf(control) != nullptr) {
      return false;
    }
    chain = new Chain;
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(chain));
    chain->own = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChainProc)));
    if (chain->own == nullptr) {
      SetWindowLongPtrW(control, GWLP_USERDATA, 0);
      delete chain;
      return false;
    }
  }
  chain->hooks.push_back(Hook{proc, data});
  return true;
}

LRESULT CallNextHook(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
  Chain* chain = ChainOf(control);
  if (chain == nullptr) {
    return DefWindowProcW(control, message, wParam, lParam);
  }
  return PassOn(control, *chain, message, wParam, lParam);
}

}  // namespace love::win32
