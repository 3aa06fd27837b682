// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QString>

#include <vector>

class QLineEdit;
class QWidget;

// Holds a window still while one of its modal boxes is open. Modality keeps
// the user's mouse and keys from the window, but not assistive technology,
// which can still press its buttons and edit its fields (AT-SPI doAction,
// setTextContents). While held, the window's line edits refuse edits, and
// IsHeld() tells the window's own commands to do nothing; when the hold ends,
// every line edit and the keyboard focus are as they were when it began.
class WindowHold {
 public:
  explicit WindowHold(QWidget* window);
  ~WindowHold();
  WindowHold(const WindowHold&) = delete;
  WindowHold& operator=(const WindowHold&) = delete;
  WindowHold(WindowHold&&) = delete;
  WindowHold& operator=(WindowHold&&) = delete;

  [[nodiscard]] static bool IsHeld(const QWidget* window);

 private:
  struct Field {
    QPointer<QLineEdit> edit;
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
    bool readOnly = false;
  };

  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
  std::vector<Field> fields_;
};
