// SPDX-License-Identifier: MIT
#include "WindowHold.h"

#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace {

// Holds nest (a box over a box); the window counts them.
constexpr const char* kHoldCount = "loveWindowHoldCount";

int HoldCount(const QWidget* window) { return window->property(kHoldCount).toInt(); }

}  // namespace

WindowHold::WindowHold(QWidget* window) : window_(window), focus_(window->focusWidget())
{
  window->setProperty(kHoldCount, HoldCount(window) + 1);
  for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
    fields_.push_back({edit, edit->text(), edit->cursorPosition(), edit->selectionStart(),
                       static_cast<int>(edit->selectedText().size()), edit->isReadOnly()});
    edit->setReadOnly(true);
  }
}

WindowHold::~WindowHold()
{
  if (window_ == nullptr) {
    return;
  }
  window_->setProperty(kHoldCount, HoldCount(window_) - 1);
  for (const Field& field : fields_) {
    QLineEdit* edit = field.edit;
    if (edit == nullptr) {
      continue;
    }
    edit->setReadOnly(field.readOnly);
    if (edit->text() == field.text) {
      continue;  // untouched, as it should be: keep its selection and scrolling
    }
    edit->setText(field.text);
    if (field.selectionStart >= 0) {
      // The cursor sits at one end of the selection; setSelection puts it at
      // the far end of the given length.
      const bool cursorAtStart = field.cursor == field.selectionStart;
      edit->setSelection(
          cursorAtStart ? field.selectionStart + field.selectionLength : field.selectionStart,
          cursorAtStart ? -field.selectionLength : field.selectionLength);
    } else {
      edit->setCursorPosition(field.cursor);
    }
  }
  if (focus_ != nullptr && window_->focusWidget() != focus_) {
    focus_->setFocus(Qt::OtherFocusReason);
  }
}

bool WindowHold::IsHeld(const QWidget* window) { return HoldCount(window) > 0; }
