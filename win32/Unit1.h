// SPDX-License-Identifier: MIT
#pragma once

// The main window on the Win32 API. The controls, their captions and places
// come from the window description IDD_FORM1 in Unit1.rc; this class reacts to
// their events and leaves the computing to the core.

#include <windows.h>
// Needs windows.h before it.
#include <commctrl.h>

#include <array>
#include <string>

#include "DpiScaling.h"
#include "EditMenu.h"
#include "WindowDescription.h"

class TForm1 {
 public:
  // Creates the window and its controls from the description (hidden), then
  // runs FormCreate. Form1 points at it from then on.
  explicit TForm1(HINSTANCE instance);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  TForm1(TForm1&&) = delete;
  TForm1& operator=(TForm1&&) = delete;

  [[nodiscard]] HWND Handle() const noexcept { return handle_; }

  // Shows the window, centred on the screen of the primary monitor, and gives
  // the buttons their glyphs before they first draw.
  void Show(int showCommand);

  // Components, in the order they are declared.
  HWND Memo1 = nullptr;
  HWND Edit1 = nullptr;
  HWND Edit2 = nullptr;
  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND Label3 = nullptr;
  HWND BitBtn2 = nullptr;
  HWND BitBtn1 = nullptr;

  // Handlers. A key-press handler gets each typed character before the field
  // does; setting it to 0 discards it.
  void FormCreate(HWND sender) const;
  void FormActivate(HWND sender) const;
  void BitBtn1Click(HWND sender) const;
  void Edit1KeyPress(HWND sender, char32_t& key);
  void Edit2KeyPress(HWND sender, char32_t& key);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Makes the controls, placed for `dpi` in font_, and binds their events.
  void CreateComponents(UINT dpi);
  // A new font, layout and images for a window that moved to another DPI.
  void ApplyDpi(UINT dpi);
  // The buttons' glyphs for `dpi`.
  void SetGlyphs(UINT dpi);
  void ShowNameError();
  [[nodiscard]] std::wstring ShownText() const;

  HINSTANCE instance_;
  love::win32::WindowDescription description_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  love::win32::WindowIcons classIcons_;
  std::array<HIMAGELIST, 2> glyphs_{};
  HWND lastFocus_ = nullptr;
  bool activated_ = false;
  std::wstring errorText_;
  std::wstring errorTitle_;
  love::win32::EditMenuTexts menuTexts_;
  // The face the window draws in: the described one, or one that has Thai.
  std::wstring face_;
};

extern TForm1* Form1;
