// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "AccessibleRole.h"
#include "AccessibleText.h"
#include "Announcement.h"
#include "AutoSizeLabel.h"
#include "ButtonGlyph.h"
#include "FirstActivation.h"
#include "FocusControl.h"
#include "KeyPressFilter.h"
#include "LoveNumber.h"
#include "NameFilter.h"
#include "OneLevelUndo.h"
#include "Pictures.h"
#include "PredictionLayout.h"
#include "PredictionTexts.h"
#include "ScreenCentring.h"
#include "ThaiFonts.h"
#include "WindowDestroyedWatch.h"
#include "WindowHold.h"
#include "ui_Unit1.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>

#include <string_view>
#include <utility>

namespace {

std::string_view View(const QByteArray& bytes)
{
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>())
{
  PresentAsApplicationWindow(this);
  AdjustAccessibleTextBoxes();
  ui_->setupUi(this);

  // Names are English letters, drawn unkerned as by the designed bitmap font;
  // that spares them the shaping pass, about half of each repaint of a long
  // pasted name. Thai text is still shaped.
  QFont names = font();
  names.setStyleStrategy(QFont::PreferNoShaping);
  for (QLineEdit* edit : {Edit1(), Edit2()}) {
    edit->setFont(names);
  }

  for (QLabel* label : {Label1(), Label2(), Label3()}) {
    AutoSizeLabel(label);
  }
  ApplyWindowIcon(this);
  for (QPushButton* button : {BitBtn2(), BitBtn1()}) {
    ApplyGlyph(button);
  }
  new KeyPressFilter(Edit1(),
                     [this](QObject* sender, char32_t& key) { Edit1KeyPress(sender, key); });
  new KeyPressFilter(Edit2(),
                     [this](QObject* sender, char32_t& key) { Edit2KeyPress(sender, key); });
  new ScreenCentring(this);
  new FirstActivation(this);
  UsePredictionLayout(Memo1());
  // The program ends, status 0 as for any close. Not close() nor quit():
  // both ask the window, which refuses while its error box is open; exit()
  // ends every event loop, the box's too.
  new WindowDestroyedWatch(this, [] { QCoreApplication::exit(0); });

  FormCreate(this);
  for (QLineEdit* edit : {Edit1(), Edit2()}) {
    new OneLevelUndo(edit);
  }
}

TForm1::~TForm1() = default;

QPlainTextEdit* TForm1::Memo1() { return ui_->Memo1; }
QLineEdit* TForm1::Edit1() { return ui_->Edit1; }
QLineEdit* TForm1::Edit2() { return ui_->Edit2; }
QLabel* TForm1::Label1() { return ui_->Label1; }
QLabel* TForm1::Label2() { return ui_->Label2; }
QLabel* TForm1::Label3() { return ui_->Label3; }
QPushButton* TForm1::BitBtn2() { return ui_->BitBtn2; }
QPushButton* TForm1::BitBtn1() { return ui_->BitBtn1; }

void TForm1::SetErrorBoxPresenter(ErrorBoxPresenter presenter)
{
  showErrorBox_ = std::move(presenter);
}

bool TForm1::event(QEvent* event)
{
  // Qt reports activation every time the window regains focus; the form
  // reacts only to the first, when it is first shown.
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    const bool handled = QWidget::event(event);
    FormActivate(this);
    return handled;
  }
  return QWidget::event(event);
}

void TForm1::changeEvent(QEvent* event)
{
  // The description sets the window's font before it makes any control.
  // Fitting it then, not after, spares every control loading the font as
  // designed only to load the fitted one next.
  if (event->type() == QEvent::FontChange && !fontFitted_) {
    fontFitted_ = true;
    // The designed font is 8 points at 96 dpi, an 11-pixel em; a .ui file
    // can only state point sizes, so the pixel size is set here.
    QFont designed = font();
    designed.setFamilies({ThaiFamilyInPlaceOf(designed.family())});
    designed.setPixelSize(11);
    setFont(designed);
  }
  QWidget::changeEvent(event);
}

void TForm1::FormCreate(QObject* /*Sender*/)
{
  Memo1()->clear();
  // setText, not clear(): clear() is an edit that the field's Undo (its
  // context menu has one) would take back, showing the designed "Edit1".
  Edit1()->setText(QString());
  Edit2()->setText(QString());
}

void TForm1::FormActivate(QObject* /*Sender*/) { FocusControl(Edit1()); }

void TForm1::BitBtn1Click(QObject* /*Sender*/)
{
  if (WindowHold::IsHeld(this)) {
    return;  // pressed by assistive technology past the error box
  }
  if (Edit1()->text().isEmpty()) {
    return;
  }
  if (Edit2()->text().isEmpty()) {
    return;
  }
  Memo1()->clear();
  const QByteArray yourName = Edit1()->text().toUtf8();
  const QByteArray loverName = Edit2()->text().toUtf8();
  const int loveNumber = love::CalcLoveNumber(View(yourName), View(loverName));
  ShowPrediction(Memo1(), loveNumber);
  FocusControl(Edit1());
  // The box that shows it does not have the focus: a screen reader is told.
  Announce(Memo1(), Memo1()->toPlainText());
}

void TForm1::Edit1KeyPress(QObject* /*Sender*/, char32_t& Key)
{
  if (Key == 13) {
    FocusControl(Edit2());
  }
  if (love::IsAcceptedNameChar(Key)) {
    Memo1()->clear();
  } else {
    ShowOnlyEnglishLettersError();
    Key = 0;
    Memo1()->clear();
  }
}

void TForm1::Edit2KeyPress(QObject* /*Sender*/, char32_t& Key)
{
  if (Key == 13) {
    FocusControl(BitBtn1());
  }
  if (!love::IsAcceptedNameChar(Key)) {
    ShowOnlyEnglishLettersError();
    Key = 0;
  }
}

void TForm1::closeEvent(QCloseEvent* event)
{
  // The Close button pressed by assistive technology past the error box.
  if (WindowHold::IsHeld(this)) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TForm1::ShowOnlyEnglishLettersError()
{
  const WindowHold hold(this);
  showErrorBox_(this, {QMessageBox::Critical, QStringLiteral("Error"),
                       QStringLiteral("กรุณาใส่ตัวอักษรภาษาอังกฤษเท่านั้น")});
}
