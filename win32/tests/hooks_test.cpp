// SPDX-License-Identifier: MIT
// The controls' hook chain (WindowHooks.h), on a real window of its own: the
// order a message takes, a message passed on twice, a message sent from
// inside a hook, a hook added on the way, the end of the window, and a
// window whose user data is taken. Prints a line per case, "ok NAME" or
// "FAIL NAME: ...", and exits with the number of failures.

#include <windows.h>

#include <cstdio>
#include <string>

#include "WindowHooks.h"

namespace {

constexpr UINT kPing = WM_APP + 1;
constexpr UINT kNested = WM_APP + 2;
constexpr UINT kTwice = WM_APP + 3;
constexpr UINT kAdd = WM_APP + 4;

// What reached whom, in order: a letter for a hook or "own", and the message.
std::string gTrace;

void Note(const char* who, UINT message)
{
  if (message == WM_NCDESTROY) {
    gTrace += std::string(who) + ":end ";
  } else if (message >= WM_APP) {
    gTrace += std::string(who) + ":" + std::to_string(message - WM_APP) + " ";
  }
}

LRESULT CALLBACK OwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  Note("own", message);
  return message >= WM_APP ? 7 : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Hook(const char* name, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT HookA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR /*data*/)
{
  return Hook("A", window, message, wParam, lParam);
}

LRESULT HookB(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR /*data*/)
{
  return Hook("B", window, message, wParam, lParam);
}

LRESULT HookC(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR /*data*/)
{
  return Hook("C", window, message, wParam, lParam);
}

LRESULT Hook(const char* name, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  Note(name, message);
  const bool first = name[0] == 'B';
  if (message == kNested && first) {
    // Another message to the same window, before this one goes on.
    SendMessageW(window, kPing, 0, 0);
  }
  if (message == kAdd && first) {
    love::win32::AddHook(window, &HookC, 0);
  }
  if (message == kTwice && first) {
    love::win32::CallNextHook(window, message, wParam, lParam);
  }
  return love::win32::CallNextHook(window, message, wParam, lParam);
}

HWND NewWindow()
{
  return CreateWindowExW(0, L"HooksTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

int failures = 0;

void Print(const std::string& line)
{
  static_cast<void>(std::fputs((line + "\n").c_str(), stdout));
}

void Expect(const char* name, const std::string& expected)
{
  if (gTrace == expected) {
    Print(std::string("ok ") + name);
  } else {
    Print(std::string("FAIL ") + name + ": expected \"" + expected + "\", got \"" + gTrace + "\"");
    ++failures;
  }
  gTrace.clear();
}

}  // namespace

int main()
{
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &OwnProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"HooksTest";
  RegisterClassW(&windowClass);

  HWND window = NewWindow();
  love::win32::AddHook(window, &HookA, 0);
  love::win32::AddHook(window, &HookB, 0);
  gTrace.clear();

  const LRESULT answer = SendMessageW(window, kPing, 0, 0);
  Expect("the newest hook first, then the older, then the window's own procedure",
         "B:1 A:1 own:1 ");
  if (answer != 7) {
    Print("FAIL the window's own answer comes back through the hooks: got " +
          std::to_string(answer));
    ++failures;
  }

  SendMessageW(window, kTwice, 0, 0);
  Expect("a message passed on twice goes to the same next hook each time",
         "B:3 A:3 own:3 A:3 own:3 ");

  SendMessageW(window, kNested, 0, 0);
  Expect(
      "a message sent from inside a hook takes the whole chain, and the first goes on "
      "from where it was",
      "B:2 B:1 A:1 own:1 A:2 own:2 ");

  SendMessageW(window, kAdd, 0, 0);
  SendMessageW(window, kPing, 0, 0);
  Expect("a hook added on the way is not in that message's path, and is first for the next",
         "B:4 A:4 own:4 C:1 B:1 A:1 own:1 ");

  DestroyWindow(window);
  Expect("the end of the window reaches every hook, then the window's own procedure",
         "C:end B:end A:end own:end ");

  HWND taken = NewWindow();
  SetWindowLongPtrW(taken, GWLP_USERDATA, 1);
  const bool added = love::win32::AddHook(taken, &HookA, 0);
  SendMessageW(taken, kPing, 0, 0);
  Expect("no hook on a window whose user data is taken", added ? "added" : "own:1 ");
  SetWindowLongPtrW(taken, GWLP_USERDATA, 0);
  DestroyWindow(taken);
  return failures;
}
