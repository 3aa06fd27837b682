// SPDX-License-Identifier: MIT
#pragma once

// The small pieces of window behaviour the form relies on that Qt does not
// give as such: typed-character events with a discardable key, labels that
// size themselves to their text, buttons with a two-image glyph, focus moves
// that select an edit's text, and centring on the screen once the frame is
// known.

#include <QObject>
#include <QSize>

#include <functional>

class QLabel;
class QPushButton;
class QString;
class QWidget;

// Calls a handler with each character typed into the watched widget, before
// the widget sees it. The handler gets the character by reference; setting
// it to 0 discards it. Keys that make no character (arrows, Delete, Home) and
// focus navigation (Tab, Shift+Tab) are not characters and pass untouched.
// Text committed by an input method counts as typed: the handler sees each
// character, and the first one it discards drops the whole commit.
class KeyPressFilter : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(QObject* sender, char32_t& key)>;

  KeyPressFilter(QWidget* watched, Handler handler);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FilterKeyPress(QObject* watched, QEvent* event);
  bool FilterInputMethod(QObject* watched, QEvent* event);

  Handler handler_;
};

// Makes a font family that this system may lack fall back straight to fonts
// that have Thai, so the text shows no boxes and Qt does not search at length.
void UseThaiFontsInPlaceOf(const QString& family);

// Moves the keyboard focus to a control; a line edit then selects its whole
// text, whatever the reason for the move.
void FocusControl(QWidget* control);

// Resizes a label to what its text needs at its font. A right-aligned label
// keeps its right edge, any other its left edge; both keep their vertical
// centre, so the caption stays level with the field beside it.
void AutoSizeLabel(QLabel* label);

// Gives a button the glyph named by its "glyph" property: a picture holding
// two square images side by side, normal then disabled, whose bottom-left
// pixel colour is drawn transparent.
void ApplyGlyph(QPushButton* button);

// Makes assistive technology see a form as an application window (a frame,
// as it sees a main window) instead of a plain pane, so that a screen reader
// treats it as the window the user is in and can read out its title. Call it
// before the form sets itself up: the role is chosen once per widget, when
// something first asks for it.
void PresentAsApplicationWindow(QWidget* form);

// Centres a top-level window on its screen, frame included, when it is first
// shown, and again if a window manager adds or changes the frame before the
// window is first activated.
class ScreenCentring : public QObject {
  Q_OBJECT
 public:
  explicit ScreenCentring(QWidget* window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Centre();

  QWidget* window_;
  QSize centredFrameSize_;
  bool settled_ = false;
};
