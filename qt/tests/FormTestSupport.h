// SPDX-License-Identifier: MIT
#pragma once

// Shared by the in-process window tests: a form whose error box is recorded
// instead of shown, and key presses made the way X11 delivers them.

#include "Unit1.h"

#include <QApplication>
#include <QString>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

struct ShownBox {
  QWidget* parent = nullptr;
  ErrorBoxRequest request;
  QWidget* focusWhenShown = nullptr;
};

class RecordingForm {
 public:
  RecordingForm() : form_(std::make_unique<TForm1>())
  {
    form_->SetErrorBoxPresenter([this](QWidget* parent, const ErrorBoxRequest& request) {
      boxes_.push_back({parent, request, QApplication::focusWidget()});
    });
  }
  // The presenter holds this object's address: a copy or a move would record
  // into the wrong one.
  RecordingForm(const RecordingForm&) = delete;
  RecordingForm& operator=(const RecordingForm&) = delete;
  RecordingForm(RecordingForm&&) = delete;
  RecordingForm& operator=(RecordingForm&&) = delete;
  ~RecordingForm() = default;

  // Shows the window and waits for its first activation, as at start-up.
  bool ShowAndActivate()
  {
    form_->show();
    return QTest::qWaitForWindowActive(form_.get());
  }

  TForm1* operator->() const { return form_.get(); }
  [[nodiscard]] TForm1* get() const { return form_.get(); }
  [[nodiscard]] std::vector<ShownBox>& boxes() { return boxes_; }

 private:
  std::unique_ptr<TForm1> form_;
  std::vector<ShownBox> boxes_;
};

// The key and modifiers X11 reports along with a typed character. Tab comes
// as Ctrl+I here: the Tab key itself moves the focus before it is a character.
inline void TypeCharacter(QWidget* target, char32_t code)
{
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  if (code == 8) {
    key = Qt::Key_Backspace;
  } else if (code == 13) {
    key = Qt::Key_Return;
  } else if (code == 27) {
    key = Qt::Key_Escape;
  } else if (code == 0) {
    key = Qt::Key_Space;
    modifiers = Qt::ControlModifier;
  } else if (code >= 1 && code <= 26) {
    key = static_cast<Qt::Key>(Qt::Key_A + static_cast<int>(code) - 1);
    modifiers = Qt::ControlModifier;
  } else if (code >= 32 && code <= 126) {
    key = static_cast<Qt::Key>(QChar(static_cast<char16_t>(code)).toUpper().unicode());
  }
  const QString text = QString::fromStdU32String(std::u32string(1, code));
  QTest::sendKeyEvent(QTest::Press, target, key, text, modifiers);
  QTest::sendKeyEvent(QTest::Release, target, key, text, modifiers);
}

inline void TypeText(QWidget* target, const QString& text)
{
  for (const char32_t code : text.toStdU32String()) {
    TypeCharacter(target, code);
  }
}
