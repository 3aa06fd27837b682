// SPDX-License-Identifier: MIT
#pragma once

#include "ErrorBox.h"
#include "ui_Unit1.h"

#include <QWidget>

// The main window: two name fields, the Predict and Close buttons and the
// read-only prediction box. Its layout and settings come from Unit1.ui; the
// class only reacts to events and calls the engine.
class TForm1 : public QWidget, private Ui::TForm1 {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Replaces how the error box is shown (tests record it instead).
  void SetErrorBoxPresenter(ErrorBoxPresenter presenter);

  // The components, for the main block and for tests.
  using Ui::TForm1::BitBtn1;
  using Ui::TForm1::BitBtn2;
  using Ui::TForm1::Edit1;
  using Ui::TForm1::Edit2;
  using Ui::TForm1::Label1;
  using Ui::TForm1::Label2;
  using Ui::TForm1::Label3;
  using Ui::TForm1::Memo1;

  // The typed-character handlers: Key is the character, set to 0 to discard it.
  void Edit1KeyPress(QObject* Sender, char32_t& Key);
  void Edit2KeyPress(QObject* Sender, char32_t& Key);

 public Q_SLOTS:  // NOLINT(readability-redundant-access-specifiers): moc needs it
  void BitBtn1Click(QObject* Sender = nullptr);

 protected:
  bool event(QEvent* event) override;

 private:
  void FormCreate(QObject* Sender);
  void FormActivate(QObject* Sender);
  void ShowOnlyEnglishLettersError();

  ErrorBoxPresenter showErrorBox_ = ShowModalErrorBox;
  bool activated_ = false;
};
