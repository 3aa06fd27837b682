// SPDX-License-Identifier: MIT
// A seeded random walk over the window's keyboard and mouse input: typed
// characters of every kind, editing keys, Ctrl shortcuts, Enter and Tab,
// clicks on Predict and pastes that bypass the filter. After every step the
// window must still keep its promises. The seed is printed; set
// LOVE_RANDOM_KEYS_SEED to replay a run and LOVE_RANDOM_KEYS_STEPS to change
// its length. On CI (CI=true) the seed is fixed, so that a run repeats.

#include "Expectations.h"
#include "FormTestSupport.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What a name field may hold when everything in it was typed: letters and
// spaces (the accepted control characters insert nothing).
bool OnlyTypeableText(const QString& text)
{
  return std::ranges::all_of(text, [](QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
  });
}

std::uint64_t SeedFromEnvironment()
{
  if (const char* text = std::getenv("LOVE_RANDOM_KEYS_SEED"); text != nullptr && *text != '\0') {
    return std::strtoull(text, nullptr, 0);
  }
  if (const char* ci = std::getenv("CI"); ci != nullptr && std::string_view(ci) == "true") {
    return 20261222;
  }
  std::random_device device;
  return (std::uint64_t{device()} << 32U) | device();
}

int StepsFromEnvironment()
{
  if (const char* text = std::getenv("LOVE_RANDOM_KEYS_STEPS"); text != nullptr && *text != '\0') {
    return static_cast<int>(std::strtol(text, nullptr, 10));
  }
  return 10000;
}

// Characters the filter must refuse, by kind. Ctrl with a letter is drawn
// separately, as a shortcut.
std::vector<char32_t> RefusedCharacters()
{
  std::vector<char32_t> codes;
  for (char32_t c = U'0'; c <= U'9'; ++c) {
    codes.push_back(c);
  }
  for (const char32_t c : std::u32string_view(U"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~")) {
    codes.push_back(c);
  }
  for (const char32_t c : {0U, 27U, 28U, 29U, 30U, 31U, 127U}) {  // Ctrl+Space, Escape, ...
    codes.push_back(c);
  }
  for (char32_t c = 0xA0; c <= 0xFF; ++c) {  // Latin-1, where Windows-874 has its Thai
    codes.push_back(c);
  }
  for (char32_t c = 0x0E01; c <= 0x0E5B; ++c) {  // Thai letters, vowels, tone marks, digits
    if (c < 0x0E3B || c > 0x0E3E) {
      codes.push_back(c);
    }
  }
  // Letters and signs above 255, one outside the basic plane.
  for (const char32_t c : {0x0141U, 0x0391U, 0x20ACU, 0x4E2DU, 0xFF21U, 0x1F496U}) {
    codes.push_back(c);
  }
  return codes;
}

QString Describe(char32_t code)
{
  if (code >= 0x21 && code < 0x7f) {
    return QStringLiteral("'%1'").arg(QChar(static_cast<char16_t>(code)));
  }
  return QStringLiteral("U+%1").arg(static_cast<unsigned>(code), 4, 16, QLatin1Char('0'));
}

}  // namespace

class RandomKeysTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void randomInputKeepsTheWindowsPromises();
  void cleanup() { recording_.reset(); }

 private:
  enum class Field { None, Edit1, Edit2 };

  [[nodiscard]] QLineEdit* EditOf(Field field) const
  {
    return field == Field::Edit1   ? form_->Edit1()
           : field == Field::Edit2 ? form_->Edit2()
                                   : nullptr;
  }
  [[nodiscard]] Field FocusedField() const
  {
    QWidget* focus = QApplication::focusWidget();
    return focus == form_->Edit1()   ? Field::Edit1
           : focus == form_->Edit2() ? Field::Edit2
                                     : Field::None;
  }

  template <typename T>
  const T& Pick(const std::vector<T>& from)
  {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random_)];
  }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  void TypeOne(char32_t code, bool refused);
  void Step();
  [[nodiscard]] QString CheckInvariants() const;
  [[nodiscard]] QString History() const;

  std::unique_ptr<RecordingForm> recording_;
  TForm1* form_ = nullptr;  // the recording's form
  const std::uint64_t seed_ = SeedFromEnvironment();
  std::mt19937_64 random_{seed_};
  std::vector<char32_t> refused_ = RefusedCharacters();
  std::vector<char32_t> letters_;

  // What the test knows independently of the window.
  std::size_t expectedBoxes_ = 0;
  std::array<bool, 2> pasted_{};  // Edit1, Edit2: text came in other than typed
  bool predicted_ = false;
  QString predictedYourName_;
  QString predictedLoverName_;
  QString predictedText_;  // what that Predict showed
  QString stepError_;      // a promise of the step itself that was broken
  QString memoBeforeClick_;
  int predictions_ = 0;
  std::deque<QString> history_;
};

void RandomKeysTest::TypeOne(char32_t code, bool refused)
{
  const Field field = FocusedField();
  QLineEdit* edit = EditOf(field);
  QWidget* focusBefore = QApplication::focusWidget();
  const QString textBefore = edit != nullptr ? edit->text() : QString();
  const QString otherBefore =
      field == Field::Edit1 ? form_->Edit2()->text() : form_->Edit1()->text();
  const QString memoBefore = form_->Memo1()->toPlainText();
  const QString clipboardBefore = QApplication::clipboard()->text();
  const int cursor = edit != nullptr ? edit->cursorPosition() : 0;
  const int selectionStart = edit != nullptr ? edit->selectionStart() : -1;
  const qsizetype selectionLength = edit != nullptr ? edit->selectedText().size() : 0;

  TypeCharacter(focusBefore, code);

  if (edit == nullptr) {
    return;  // the prediction box and the buttons take no text and show no box
  }
  QString expected = textBefore;
  bool knownText = true;
  if (refused) {
    ++expectedBoxes_;
    if (QApplication::clipboard()->text() != clipboardBefore) {
      stepError_ = QStringLiteral("a refused character reached the clipboard");
    }
  } else if (code == U' ' || (code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z')) {
    const QString typed(QChar(static_cast<char16_t>(code)));
    expected = selectionStart >= 0 ? textBefore.left(selectionStart) + typed +
                                         textBefore.mid(selectionStart + selectionLength)
                                   : textBefore.left(cursor) + typed + textBefore.mid(cursor);
  } else if (code == 8) {
    // Pasted text may hold surrogate pairs and marks, which Backspace takes whole.
    knownText = !pasted_[field == Field::Edit1 ? 0 : 1];
    expected = selectionStart >= 0 ? textBefore.left(selectionStart) +
                                         textBefore.mid(selectionStart + selectionLength)
               : cursor > 0 ? textBefore.left(cursor - 1) + textBefore.mid(cursor)
                            : textBefore;
  }
  if (knownText && edit->text() != expected) {
    stepError_ = QStringLiteral("the field holds '%1', expected '%2'").arg(edit->text(), expected);
  }
  if (EditOf(field == Field::Edit1 ? Field::Edit2 : Field::Edit1)->text() != otherBefore) {
    stepError_ = QStringLiteral("typing changed the other field");
  }
  // Every keystroke in the first field empties the prediction, none in the second does.
  if (field == Field::Edit1 && !form_->Memo1()->toPlainText().isEmpty()) {
    stepError_ = QStringLiteral("a keystroke in Edit1 left the prediction on show");
  }
  if (field == Field::Edit2 && form_->Memo1()->toPlainText() != memoBefore) {
    stepError_ = QStringLiteral("a keystroke in Edit2 changed the prediction");
  }
  QWidget* expectedFocus =
      code == 13
          ? (field == Field::Edit1 ? static_cast<QWidget*>(form_->Edit2()) : form_->BitBtn1())
          : edit;
  if (QApplication::focusWidget() != expectedFocus) {
    stepError_ =
        QStringLiteral("the focus went to %1")
            .arg(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName()
                                                        : QStringLiteral("nothing"));
  }
  if (refused && !recording_->boxes().empty() &&
      recording_->boxes().back().focusWhenShown != edit) {
    stepError_ = QStringLiteral("the error box came up with the focus elsewhere");
  }
}

void RandomKeysTest::Step()
{
  QWidget* focus = QApplication::focusWidget();
  const bool onClose = focus == form_->BitBtn2();
  const int roll = Below(100);
  QString what;

  if (roll < 38) {  // a letter or a space
    const char32_t code = Below(8) == 0 ? U' ' : Pick(letters_);
    if (onClose && code == U' ') {
      return;  // Space would press Close
    }
    what = QStringLiteral("type %1").arg(Describe(code));
    history_.push_back(what);
    TypeOne(code, false);
  } else if (roll < 52) {  // a refused character
    const char32_t code = Pick(refused_);
    if (onClose && code == 0) {
      return;  // Ctrl+Space presses a button too
    }
    history_.push_back(QStringLiteral("type refused %1").arg(Describe(code)));
    TypeOne(code, true);
  } else if (roll < 58) {  // Backspace, Ctrl+G, Ctrl+I: accepted controls
    const char32_t code = std::array<char32_t, 3>{8, 7, 9}[static_cast<std::size_t>(Below(3))];
    history_.push_back(QStringLiteral("type control %1").arg(Describe(code)));
    TypeOne(code, false);
  } else if (roll < 64) {  // Enter
    if (onClose) {
      return;
    }
    history_.push_back(QStringLiteral("Enter"));
    TypeOne(13, false);
  } else if (roll < 70) {  // Ctrl with a letter: clipboard and editing shortcuts
    // Ctrl+A, C, V, X, Y, Z, and now and then any other letter but G, H, I, M.
    static const std::vector<char32_t> shortcuts = {1, 3, 22, 24, 25, 26};
    static const std::vector<char32_t> others = {2,  4,  5,  6,  10, 11, 12, 14,
                                                 15, 16, 17, 18, 19, 20, 21, 23};
    const char32_t code = Below(4) == 0 ? Pick(others) : Pick(shortcuts);
    history_.push_back(
        QStringLiteral("Ctrl+%1").arg(QChar(static_cast<char16_t>(u'A' + code - 1))));
    TypeOne(code, true);
  } else if (roll < 76) {  // Tab or Shift+Tab
    const bool back = Below(3) == 0;
    history_.push_back(back ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"));
    QTest::keyClick(focus, back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
  } else if (roll < 88) {  // editing keys, which make no character
    struct EditingKey {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      const char* name;
    };
    static const std::vector<EditingKey> keys = {
        {Qt::Key_Delete, Qt::NoModifier, "Delete"},
        {Qt::Key_Left, Qt::NoModifier, "Left"},
        {Qt::Key_Right, Qt::NoModifier, "Right"},
        {Qt::Key_Home, Qt::NoModifier, "Home"},
        {Qt::Key_End, Qt::NoModifier, "End"},
        {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
        {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
        {Qt::Key_Home, Qt::ShiftModifier, "Shift+Home"},
        {Qt::Key_Up, Qt::NoModifier, "Up"},
        {Qt::Key_Down, Qt::NoModifier, "Down"},
    };
    const EditingKey& k = Pick(keys);
    history_.push_back(QString::fromLatin1(k.name));
    // X11 gives Delete the text of DEL; it is still an editing key.
    const QString text = k.key == Qt::Key_Delete ? QStringLiteral("\x7f") : QString();
    QTest::sendKeyEvent(QTest::Click, focus, k.key, text, k.modifiers);
  } else if (roll < 92) {  // a click on Predict
    history_.push_back(QStringLiteral("click Predict"));
    QTest::mouseClick(form_->BitBtn1(), Qt::LeftButton);
  } else if (roll < 95) {  // a click somewhere in a name field
    QLineEdit* edit = Below(2) == 0 ? form_->Edit1() : form_->Edit2();
    const QPoint at(2 + Below(edit->width() - 4), edit->height() / 2);
    history_.push_back(QStringLiteral("click %1 at %2").arg(edit->objectName()).arg(at.x()));
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
  } else if (roll < 98) {  // new clipboard content, from elsewhere
    QString text;
    const int length = 1 + Below(12);
    for (int i = 0; i < length; ++i) {
      const char32_t code = Below(2) == 0 ? Pick(letters_) : Pick(refused_);
      text += QString::fromStdU32String(std::u32string(1, code));
    }
    history_.push_back(QStringLiteral("clipboard := '%1'").arg(text));
    QApplication::clipboard()->setText(text);
  } else {  // Paste from the field's context menu, which no key filter sees
    const bool first = Below(2) == 0;
    QLineEdit* edit = first ? form_->Edit1() : form_->Edit2();
    history_.push_back(QStringLiteral("context-menu paste into %1").arg(edit->objectName()));
    const bool clipboardHasText = !QApplication::clipboard()->text().isEmpty();
    edit->paste();
    pasted_[first ? 0 : 1] = pasted_[first ? 0 : 1] || clipboardHasText;
  }
}

QString RandomKeysTest::CheckInvariants() const
{
  if (!stepError_.isEmpty()) {
    return stepError_;
  }
  if (!form_->isVisible()) {
    return QStringLiteral("the window closed");
  }
  for (const Field field : {Field::Edit1, Field::Edit2}) {
    const QLineEdit* edit = EditOf(field);
    if (!pasted_[field == Field::Edit1 ? 0 : 1] && !OnlyTypeableText(edit->text())) {
      return QStringLiteral("%1 holds '%2', which was never pasted")
          .arg(edit->objectName(), edit->text());
    }
  }
  if (recording_->boxes().size() != expectedBoxes_) {
    return QStringLiteral("the error box was shown %1 times for %2 refused characters")
        .arg(recording_->boxes().size())
        .arg(expectedBoxes_);
  }
  const QString shown = form_->Memo1()->toPlainText();
  if (shown.isEmpty()) {
    return {};
  }
  if (!predicted_) {
    return QStringLiteral("a paragraph is on show before any prediction");
  }
  // Predict checked the paragraph when it showed it; since then it may only
  // have stayed as it was or gone.
  if (shown != predictedText_) {
    return QStringLiteral(
               "the box holds other than the paragraph the last Predict showed for '%1' and "
               "'%2'")
        .arg(predictedYourName_, predictedLoverName_);
  }
  return {};
}

QString RandomKeysTest::History() const
{
  QStringList lines;
  for (const QString& step : history_) {
    lines << step;
  }
  return lines.join(QStringLiteral("\n  "));
}

void RandomKeysTest::randomInputKeepsTheWindowsPromises()
{
  const std::uint64_t seed = seed_;
  const int steps = StepsFromEnvironment();
  qInfo("random keys: seed %llu, %d steps (replay with LOVE_RANDOM_KEYS_SEED=%llu)",
        static_cast<unsigned long long>(seed), steps, static_cast<unsigned long long>(seed));
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    letters_.push_back(c);
    letters_.push_back(c - U'A' + U'a');
  }

  recording_ = std::make_unique<RecordingForm>();
  form_ = recording_->get();
  QVERIFY(recording_->ShowAndActivate());
  QApplication::clipboard()->setText(QStringLiteral("Somchai"));

  // Every Predict, by click, Enter or Space: an effective one (both names
  // given) must show the paragraph at once, an idle one must change nothing.
  QObject::connect(form_->BitBtn1(), &QPushButton::pressed, form_,
                   [this] { memoBeforeClick_ = form_->Memo1()->toPlainText(); });
  QObject::connect(form_->BitBtn1(), &QPushButton::clicked, form_, [this] {
    const QString yourName = form_->Edit1()->text();
    const QString loverName = form_->Edit2()->text();
    if (yourName.isEmpty() || loverName.isEmpty()) {
      if (form_->Memo1()->toPlainText() != memoBeforeClick_) {
        stepError_ = QStringLiteral("Predict with an empty name changed the prediction");
      }
      return;
    }
    predicted_ = true;
    predictedYourName_ = yourName;
    predictedLoverName_ = loverName;
    predictedText_ = form_->Memo1()->toPlainText();
    if (!IsParagraphOf(predictedText_, ExpectedLoveNumber(yourName, loverName))) {
      stepError_ = QStringLiteral("Predict did not show the paragraph of the two names");
    }
    if (QApplication::focusWidget() != form_->Edit1() ||
        form_->Edit1()->selectedText() != yourName) {
      stepError_ = QStringLiteral("Predict did not return to Edit1 with its text selected");
    }
  });

  QObject::connect(form_->BitBtn1(), &QPushButton::clicked, form_, [this] { ++predictions_; });
  for (int step = 0; step < steps; ++step) {
    Step();
    while (history_.size() > 25) {
      history_.pop_front();
    }
    for (const Field field : {Field::Edit1, Field::Edit2}) {
      if (EditOf(field)->text().isEmpty()) {
        pasted_[field == Field::Edit1 ? 0 : 1] = false;  // whatever comes next is typed
      }
    }
    const QString error = CheckInvariants();
    QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("seed %1, step %2: %3\nlast steps:\n  %4")
                                             .arg(seed)
                                             .arg(step)
                                             .arg(error, History())));
  }
  qInfo("random keys: %zu error boxes, %d Predict commands", expectedBoxes_, predictions_);
  // A walk that never predicted or never refused anything proved little.
  QVERIFY(predictions_ > 0);
  QVERIFY(expectedBoxes_ > 0);
}

QTEST_MAIN(RandomKeysTest)
#include "RandomKeysTest.moc"
