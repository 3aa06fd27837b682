// SPDX-License-Identifier: MIT
#include "Expectations.h"
#include "FormTestSupport.h"

#include <QAccessible>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <QScreen>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>

namespace {

// Drives the form with real mouse, key, clipboard and input-method events and compares its text,
// focus, geometry, icons, accessible names and error boxes with fixed expectations. A fresh form
// is built, shown and activated before each test and destroyed after it, so tests share only
// application-wide state such as the clipboard. Error boxes normally end up in the recording
// form's list, where tests count them. Two tests use the real modal box instead, and there a
// watcher must exist before the box opens, because the opening call does not return until the box
// is closed. Table-driven tests take their rows from the slot of the same name ending in _data.
QString RefusedText() { return QStringLiteral("กรุณาใส่ตัวอักษรภาษาอังกฤษเท่านั้น"); }

// Stands for a prediction on show where the test only needs to see whether
// the box is emptied or kept.
QString EarlierPrediction() { return QStringLiteral("คำทำนายครั้งก่อน"); }

// Waits, up to a bound, for a message box to run its modal loop, lets `look`
// see it, and dismisses it with Return as a user would. Past the bound it
// closes any message box there is, so that a test fails at once instead of
// hanging in a loop that nothing ends.
class ModalBoxWatcher : public QObject {
 public:
  using Look = std::function<void(QMessageBox* box)>;

  // Construct the watcher before the call that opens the box, since that call blocks. The bound
  // starts running here, at construction, and not when the box appears.
  explicit ModalBoxWatcher(Look look, std::chrono::milliseconds bound = std::chrono::seconds(5))
      : look_(std::move(look)), deadline_(bound)
  {
    // The modal loop of the box processes timer events too, which is how Poll gets to run while
    // the test itself is stuck inside the blocking call. The lambda needs no Q_OBJECT, and passing
    // this as context ends the connection with the watcher.
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(10);
  }

  [[nodiscard]] bool seen() const { return seen_; }

 private:
  // Runs every 10 ms until it has either dismissed a box or passed the deadline. The box is looked
  // for first, so one that is up at the very moment the bound expires still counts as seen.
  void Poll()
  {
    // The cast gives null both when nothing is modal and when the modal widget is no message box;
    // either way the next tick tries again.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box != nullptr && box->isVisible()) {
      // Stopped before the callback and the key click, as both may process events: a further tick
      // would call look_ a second time.
      timer_.stop();
      seen_ = true;
      // The box is certain to be alive only during this call, so the callback must copy what it
      // needs and not keep the pointer.
      look_(box);
      QTest::keyClick(box, Qt::Key_Return);
      return;
    }
    if (deadline_.hasExpired()) {
      timer_.stop();
      // Goes through all top-level widgets rather than just the active modal one, so that a box
      // that is hidden or not active is rejected as well. seen_ stays false here, which is what
      // makes the test fail afterwards.
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* stray = qobject_cast<QMessageBox*>(widget)) {
          stray->reject();
        }
      }
    }
  }

  Look look_;
  QDeadlineTimer deadline_;
  // Being a member, the timer dies with the watcher, so no poll can reach the callback's captured
  // locals after the test has returned.
  QTimer timer_;
  // Stays false both before a box has come up and after the bound has passed without one.
  bool seen_ = false;
};

}  // namespace

class Unit1Test : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Runs before each data row as well as before each plain test, so rows cannot influence one
  // another through the form.
  void init()
  {
    form_ = std::make_unique<RecordingForm>();
    // The window must be active, not just visible: QApplication::focusWidget() is null while no
    // window of the program has the focus, and many tests compare it. A failure here keeps the
    // test body from running.
    QVERIFY(form_->ShowAndActivate());
  }
  // Also runs after a failed check, which leaves the test function early, so a broken test does
  // not hand its form to the next.
  void cleanup() { form_.reset(); }

  void startsWithEmptyBoxesAndTheCaretInTheFirstName()
  {
    TForm1* f = form_->get();
    QCOMPARE(f->windowTitle(), QStringLiteral("โปรแกรมทำนายความรักจากชื่อ"));
    QVERIFY(f->Memo1()->toPlainText().isEmpty());
    QVERIFY(f->Edit1()->text().isEmpty());
    QVERIFY(f->Edit2()->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), f->Edit1());
    QVERIFY(!f->windowIcon().isNull());
    // pixelSize() returns -1 for a font sized in points, so this also proves that the size was set
    // in pixels.
    QCOMPARE(f->font().pixelSize(), 11);
  }

  void undoFromTheContextMenuCannotBringBackTheDesignedTexts()
  {
    for (QLineEdit* field : {form_->get()->Edit1(), form_->get()->Edit2()}) {
      const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
      // Qt's untranslated menu here; Undo comes first.
      QAction* undo = menu->actions().value(0);
      // value(0) yields null for an empty menu instead of asserting, and this check turns that
      // into an ordinary failure.
      QVERIFY(undo != nullptr);
      // Cuts the shortcut off at the tab: "&Undo" followed by a tab and "Ctrl+Z" leaves "&Undo".
      QCOMPARE(undo->text().section(u'\t', 0, 0), QStringLiteral("&Undo"));
      // A user can pick the entry only while it is enabled.
      if (undo->isEnabled()) {
        undo->trigger();
      }
      // Must hold on both paths: a disabled Undo leaves the field empty, and an enabled one must
      // find nothing to restore.
      QCOMPARE(field->text(), QString());
    }
  }

  void opensCentredOnTheScreenByItself()
  {
    // The offscreen platform has no window manager to centre the window: it
    // is where the window put itself, frame included.
    const TForm1* f = form_->get();
    const QRect frame = f->frameGeometry();
    const QRect screen = f->screen()->geometry();
    // A frame at 0,0 is accepted only when it is as large as the screen, because centring then
    // puts it there anyway.
    QVERIFY2(frame != QRect(QPoint(0, 0), frame.size()) || screen.size() == frame.size(),
             "the window stayed in the corner");
    // One pixel of tolerance covers integer rounding. On a screen 800 wide the centre is 399; a
    // frame 331 wide placed at 235 has its centre at 400, and at 234 at 399, and both count as
    // centred.
    QVERIFY2(std::abs(frame.center().x() - screen.center().x()) <= 1 &&
                 std::abs(frame.center().y() - screen.center().y()) <= 1,
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 on a screen of %5x%6")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(screen.width())
                            .arg(screen.height())));
  }

  void laysOutTheControlsAsDesigned()
  {
    TForm1* f = form_->get();
    // The geometries that follow are relative to the window's client area and exact to the pixel,
    // so any layout or scaling applied to the form shows up here.
    QCOMPARE(f->size(), QSize(330, 290));
    QCOMPARE(f->Memo1()->geometry(), QRect(40, 104, 273, 177));
    QCOMPARE(f->Edit1()->geometry(), QRect(96, 24, 121, 22));
    QCOMPARE(f->Edit2()->geometry(), QRect(96, 48, 121, 22));
    QCOMPARE(f->BitBtn2()->geometry(), QRect(240, 48, 75, 25));
    QCOMPARE(f->BitBtn1()->geometry(), QRect(240, 24, 75, 25));
    QCOMPARE(f->BitBtn1()->text(), QStringLiteral("ทำนาย"));
    QCOMPARE(f->BitBtn2()->text(), QStringLiteral("ปิด"));
    QCOMPARE(f->Label1()->text(), QStringLiteral("ชื่อคุณ"));
    QCOMPARE(f->Label2()->text(), QStringLiteral("ชื่อคนรัก"));
    QCOMPARE(f->Label3()->text(), QStringLiteral("คำทำนาย"));
    // Captions end where designed and are as large as their Thai text needs,
    // marks above and below the line included.
    QCOMPARE(f->Label1()->geometry().right(), 88);  // ends at 89, exclusive
    // QRect::right() is the last pixel inside, so both captions leave the seven pixels 89 to 95
    // free before the fields start at 96.
    QCOMPARE(f->Label2()->geometry().right(), 88);
    // This caption is held at its left edge, in line with Memo1 at 40, so a wider font makes it
    // grow to the right; the two above are held at their right edge and grow to the left.
    QCOMPARE(f->Label3()->geometry().left(), 40);
    for (QLabel* label : {f->Label1(), f->Label2(), f->Label3()}) {
      const QFontMetrics metrics(label->font());
      const QRect ink = metrics.boundingRect(label->text());
      QVERIFY2(label->width() >= ink.width() && label->height() >= metrics.height(),
               qPrintable(label->objectName()));
    }
    // Each caption stays level with its field.
    QVERIFY(qAbs(f->Label1()->geometry().center().y() - f->Edit1()->geometry().center().y()) <= 2);
    QVERIFY(qAbs(f->Label2()->geometry().center().y() - f->Edit2()->geometry().center().y()) <= 2);
    QVERIFY(f->Label3()->geometry().bottom() < f->Memo1()->geometry().top());
  }

  void configuresTheBoxesAndButtons()
  {
    TForm1* f = form_->get();
    QVERIFY(f->Memo1()->isReadOnly());
    QCOMPARE(f->Memo1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(f->Memo1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Wrapping at the widget's width is what allows the horizontal scroll bar to be off without
    // cutting lines.
    QCOMPARE(f->Memo1()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(f->Memo1()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QVERIFY(f->Memo1()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // QLineEdit stops at 32767 characters by default, which would cut the names of
    // hugePastedNamesGiveTheExactLoveNumber short.
    QCOMPARE(f->Edit1()->maxLength(), std::numeric_limits<int>::max());
    QCOMPARE(f->Edit2()->maxLength(), std::numeric_limits<int>::max());
    for (QPushButton* button : {f->BitBtn1(), f->BitBtn2()}) {
      QVERIFY(!button->isDefault());
      QCOMPARE(button->iconSize(), QSize(18, 18));
      const QImage normal = button->icon().pixmap(18, 18, QIcon::Normal).toImage();
      const QImage disabled = button->icon().pixmap(18, 18, QIcon::Disabled).toImage();
      QVERIFY(!normal.isNull());
      QVERIFY(normal != disabled);
      // The olive background is see-through, the drawing is not.
      QCOMPARE(qAlpha(normal.pixel(0, 0)), 0);
      // A fully transparent picture would pass the corner check as well, so at least one
      // completely solid pixel is required.
      bool opaque = false;
      for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
          opaque = opaque || qAlpha(normal.pixel(x, y)) == 255;
        }
      }
      QVERIFY(opaque);
    }
  }

  // At 100 % the glyphs are the pixel art, whose mask leaves every pixel
  // either see-through or solid; from 150 % on they are drawn for the scale,
  // at the screen's own pixels, with smooth edges.
  void glyphsAreDrawnForTheScale()
  {
    TForm1* f = form_->get();
    const auto smoothEdges = [](const QImage& image) {
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          // A mask gives only 0 or 255, so a single value in between is enough to tell smooth
          // drawing from pixel art.
          if (const int alpha = qAlpha(image.pixel(x, y)); alpha > 0 && alpha < 255) {
            return true;
          }
        }
      }
      return false;
    };
    for (QPushButton* button : {f->BitBtn1(), f->BitBtn2()}) {
      for (const qreal scale : {1.0, 1.5, 2.0, 3.0}) {
        for (const auto mode : {QIcon::Normal, QIcon::Disabled}) {
          // The size is in logical pixels and the scale is the device pixel ratio, so the result
          // is larger: 18 at 1.5 gives 27 pixels, at 2.0 gives 36 and at 3.0 gives 54.
          const QPixmap pixmap = button->icon().pixmap(QSize(18, 18), scale, mode);
          const QString what =
              QStringLiteral("%1 at %2, mode %3").arg(button->objectName()).arg(scale).arg(mode);
          // The glyph drawn for each of these scales, at the screen's pixels.
          QCOMPARE(pixmap.size(), QSize(qRound(18 * scale), qRound(18 * scale)));
          // The comparison works in both directions: smooth edges at 1.0 fail, and so does their
          // absence at any larger scale. An enlarged copy of the pixel art would be caught by
          // that.
          QVERIFY2(smoothEdges(pixmap.toImage()) == (scale > 1.0), qPrintable(what));
        }
      }
    }
  }

  // What a screen reader is told: an application window named by its title,
  // fields named by their captions, buttons by their own, and nothing unnamed.
  void assistiveTechnologyGetsRolesAndNames()
  {
    TForm1* f = form_->get();
    struct Expected {
      QWidget* widget;
      QAccessible::Role role;
      QString name;
    };
    // A field and its caption carry the same name on purpose. Memo1 has the editable text role
    // although it is read-only.
    const std::vector<Expected> expected = {
        {f, QAccessible::Window, QStringLiteral("โปรแกรมทำนายความรักจากชื่อ")},
        {f->Edit1(), QAccessible::EditableText, QStringLiteral("ชื่อคุณ")},
        {f->Edit2(), QAccessible::EditableText, QStringLiteral("ชื่อคนรัก")},
        {f->Memo1(), QAccessible::EditableText, QStringLiteral("คำทำนาย")},
        {f->BitBtn1(), QAccessible::Button, QStringLiteral("ทำนาย")},
        {f->BitBtn2(), QAccessible::Button, QStringLiteral("ปิด")},
        {f->Label1(), QAccessible::StaticText, QStringLiteral("ชื่อคุณ")},
        {f->Label2(), QAccessible::StaticText, QStringLiteral("ชื่อคนรัก")},
        {f->Label3(), QAccessible::StaticText, QStringLiteral("คำทำนาย")},
    };
    for (const Expected& e : expected) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(e.widget);
      QVERIFY2(iface != nullptr, qPrintable(e.widget->objectName()));
      QCOMPARE(iface->role(), e.role);
      QCOMPARE(iface->text(QAccessible::Name), e.name);
    }
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f);
    // The table covers the known controls; this walk also catches an unnamed child that is not
    // listed there, such as a control added later.
    for (int i = 0; i < window->childCount(); ++i) {
      QVERIFY2(!window->child(i)->text(QAccessible::Name).isEmpty(),
               qPrintable(window->child(i)->object()->objectName()));
    }
  }

  void predictWithAnEmptyNameChangesNothing_data()
  {
    QTest::addColumn<QString>("yourName");
    QTest::addColumn<QString>("loverName");
    QTest::newRow("first empty") << QString() << QStringLiteral("Malee");
    QTest::newRow("second empty") << QStringLiteral("Somchai") << QString();
    QTest::newRow("both empty") << QString() << QString();
  }
  void predictWithAnEmptyNameChangesNothing()
  {
    QFETCH(QString, yourName);
    QFETCH(QString, loverName);
    TForm1* f = form_->get();
    f->Edit1()->setText(QStringLiteral("Bob"));
    f->Edit2()->setText(QStringLiteral("Alice"));
    f->BitBtn1Click();
    const QString shown = f->Memo1()->toPlainText();
    // Bob gives o = 2 and Alice gives 1 + 1 + 5 = 7, together 9. This is the prediction that the
    // idle click below must leave alone.
    QVERIFY(IsParagraphOf(shown, 9));

    // setText sends no key event, so changing the names does not empty the prediction the way
    // typing in Edit1 would.
    f->Edit1()->setText(yourName);
    f->Edit2()->setText(loverName);
    // With the focus on Edit2 first, the last check can tell the outcomes apart: Edit2 if the
    // click moved nothing, Edit1 if Predict did its work, BitBtn1 if it was idle.
    f->Edit2()->setFocus();
    QTest::mouseClick(f->BitBtn1(), Qt::LeftButton);
    QCOMPARE(f->Memo1()->toPlainText(), shown);
    QVERIFY(form_->boxes().empty());
    QCOMPARE(QApplication::focusWidget(), f->BitBtn1());  // the click's own focus, nothing more
  }

  void predictShowsTheParagraphAndSelectsTheFirstName_data()
  {
    QTest::addColumn<QString>("yourName");
    QTest::addColumn<QString>("loverName");
    QTest::addColumn<int>("loveNumber");
    // Somchai gives 2 + 1 + 1 = 4 and Malee 1 + 5 + 5 = 11; the sum 15 is reduced to 1 + 5 = 6.
    // The order of the names makes no difference, hence the swapped row.
    QTest::newRow("typical use") << QStringLiteral("Somchai") << QStringLiteral("Malee") << 6;
    QTest::newRow("swapped") << QStringLiteral("Malee") << QStringLiteral("Somchai") << 6;
    // Spaces make a name non-empty, so Predict does run, but they weigh nothing and the number is
    // 0.
    QTest::newRow("spaces only") << QStringLiteral("  ") << QStringLiteral(" ") << 0;
    QTest::newRow("Bob and Alice") << QStringLiteral("Bob") << QStringLiteral("Alice") << 9;
    QTest::newRow("pasted Thai") << QStringLiteral("สมชาย") << QStringLiteral("e") << 5;
    // Every paragraph, whole: the first names give 0 to 9 with "x", by the
    // vowel weights a = 1, e = 5, i = 1, o = 2, u = 2.
    const std::array<const char*, 10> names = {"b", "a",  "o",  "oa",  "ou",
                                               "e", "ea", "eo", "eoa", "eou"};
    // A name's position in the array is its love number: "ou" at 4 is 2 + 2, "eou" at 9 is 5 + 2 +
    // 2. The "x" adds nothing, but an empty second name would make Predict idle. New entries must
    // keep this order.
    for (int number = 0; number < 10; ++number) {
      QTest::addRow("paragraph %d", number)
          << QString::fromLatin1(names.at(static_cast<std::size_t>(number))) << QStringLiteral("x")
          << number;
    }
  }
  void predictShowsTheParagraphAndSelectsTheFirstName()
  {
    QFETCH(QString, yourName);
    QFETCH(QString, loverName);
    QFETCH(int, loveNumber);
    TForm1* f = form_->get();
    f->Edit1()->setText(yourName);
    f->Edit2()->setText(loverName);
    // Moves the focus away from Edit1, so that finding it there after the click is Predict's
    // doing.
    f->Edit2()->setFocus();
    QString firstShown;
    // The second round starts with the box already filled and Edit1 selected, so it would show
    // text being appended or a result that depends on the earlier one.
    for (int round = 0; round < 2; ++round) {  // the same names give the same paragraph again
      QTest::mouseClick(f->BitBtn1(), Qt::LeftButton);
      const QString shown = f->Memo1()->toPlainText();
      const QString fault = ParagraphFault(shown, loveNumber);
      QVERIFY2(fault.isEmpty(), qPrintable(fault));
      if (round == 0) {
        firstShown = shown;
      }
      // Trivially true in the first round; the second gives it its meaning.
      QCOMPARE(shown, firstShown);
      QCOMPARE(QApplication::focusWidget(), f->Edit1());
      QCOMPARE(f->Edit1()->selectedText(), yourName);
      QCOMPARE(f->Edit2()->text(), loverName);
    }
  }

  void tabWalksTheDesignedOrder()
  {
    TForm1* f = form_->get();
    f->Edit1()->setText(QStringLiteral("Ann"));
    f->Edit2()->setText(QStringLiteral("Ben"));
    // Starts at Edit2 because a new form has the focus in Edit1, and ends at Edit1 to close the
    // circle. BitBtn2 comes before BitBtn1 although it lies below it.
    const QList<QWidget*> order = {f->Edit2(), f->BitBtn2(), f->BitBtn1(), f->Memo1(), f->Edit1()};
    for (QWidget* expected : order) {
      // The key goes to whichever widget really has the focus, so a wrong stop fails at that step.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), expected);
    }
    // Nothing selected this text explicitly: QLineEdit selects all of its text when the focus
    // arrives by Tab.
    QCOMPARE(f->Edit1()->selectedText(), QStringLiteral("Ann"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), f->Memo1());
    QVERIFY(f->Memo1()->toPlainText().isEmpty());  // Tab inserted nothing
  }

  // Each way of pressing a button, on each button. Key 0 is a mouse click.
  void buttonsAnswerTheMouseEnterAndSpace_data()
  {
    QTest::addColumn<bool>("predict");
    QTest::addColumn<int>("key");
    struct Press {
      const char* name;
      int key;
    };
    const std::array<Press, 4> presses = {{
        {"click", 0},
        {"Enter", Qt::Key_Return},
        {"keypad Enter", Qt::Key_Enter},
        {"Space", Qt::Key_Space},
    }};
    // Four ways of pressing on two buttons make eight rows. The closing rows can hide the window
    // freely, as each row gets its own form.
    for (const bool predict : {true, false}) {
      for (const Press& press : presses) {
        QTest::addRow("%s %s", press.name, predict ? "Predict" : "Close") << predict << press.key;
      }
    }
  }
  void buttonsAnswerTheMouseEnterAndSpace()
  {
    QFETCH(bool, predict);
    QFETCH(int, key);
    TForm1* f = form_->get();
    f->Edit1()->setText(QStringLiteral("Somchai"));
    f->Edit2()->setText(QStringLiteral("Malee"));
    QPushButton* button = predict ? f->BitBtn1() : f->BitBtn2();
    button->setFocus();
    if (key == 0) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      QTest::keyClick(button, static_cast<Qt::Key>(key));
    }
    // Each branch also rules out the other button's effect: Predict must not close the window, and
    // Close must not show a prediction.
    if (predict) {
      QVERIFY(IsParagraphOf(f->Memo1()->toPlainText(), 6));
      QVERIFY(f->isVisible());
    } else {
      QVERIFY(f->Memo1()->toPlainText().isEmpty());
      QVERIFY(!f->isVisible());
    }
  }

  void neitherButtonIsTheWindowsDefaultOrCancel()
  {
    TForm1* f = form_->get();
    f->Edit1()->setText(QStringLiteral("Somchai"));
    f->Edit2()->setText(QStringLiteral("Malee"));
    f->Edit2()->setFocus();
    f->Edit2()->deselect();
    QTest::keyClick(f->Edit2(), Qt::Key_Return);  // walks the focus, does not predict
    QCOMPARE(QApplication::focusWidget(), f->BitBtn1());
    QVERIFY(f->Memo1()->toPlainText().isEmpty());
    f->Edit1()->setFocus();
    // Emptied so that the single box counted below can only come from Escape.
    form_->boxes().clear();
    // Escape arrives as character 27, which the name filter refuses like any other, so it brings
    // up one box and does not close the window.
    QTest::keyClick(f->Edit1(), Qt::Key_Escape);
    QVERIFY(f->isVisible());
    QCOMPARE(form_->boxes().size(), std::size_t{1});
  }

  void resizingLeavesEveryControlInPlace_data()
  {
    QTest::addColumn<QSize>("size");
    QTest::newRow("larger") << QSize(700, 600);
    // Far below the designed 330 by 290, so this row also requires that the window has no larger
    // minimum size. Edit1, reaching from x 96 to 216, is then partly outside and must still keep
    // its geometry.
    QTest::newRow("smaller") << QSize(150, 120);
  }
  void resizingLeavesEveryControlInPlace()
  {
    QFETCH(QSize, size);
    TForm1* f = form_->get();
    QList<QRect> before;
    const QList<QWidget*> controls = {f->Memo1(),  f->Edit1(),  f->Edit2(),   f->Label1(),
                                      f->Label2(), f->Label3(), f->BitBtn2(), f->BitBtn1()};
    for (QWidget* w : controls) {
      before << w->geometry();
    }
    f->resize(size);
    // Written out rather than QTRY_COMPARE: Qt 6.8's macro narrows its own
    // timeout inside this file, which -Wconversion rightly refuses. qWaitFor
    // keeps that in Qt's header; the comparison after it reports both sizes.
    static_cast<void>(QTest::qWaitFor([&] { return f->size() == size; }));
    QCOMPARE(f->size(), size);
    for (qsizetype i = 0; i < controls.size(); ++i) {
      QCOMPARE(controls[i]->geometry(), before[i]);
    }
  }

  void laterActivationsLeaveTheFocusAlone()
  {
    TForm1* f = form_->get();
    f->Edit2()->setFocus();
    // A second top-level window takes the activation away, so that the form is activated again
    // rather than for the first time. Putting the caret in Edit1 belongs to the start only and
    // must not happen again here.
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation is reported through events, so each change has to be waited for before the next
    // one is asked for.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QCOMPARE(QApplication::focusWidget(), f->Edit2());
  }

  // --- the name filter ---

  void everyCodeIsJudgedInBothFields_data()
  {
    QTest::addColumn<int>("field");
    QTest::addColumn<uint>("code");
    std::vector<char32_t> codes;
    codes.reserve(256 + 5);
    for (char32_t c = 0; c < 256; ++c) {
      codes.push_back(c);
    }
    // A Thai letter, a Thai tone mark, a Latin letter whose low byte is "A",
    // a full-width "A" and an emoji outside the basic plane.
    for (const char32_t c : {0x0E01U, 0x0E48U, 0x0141U, 0xFF21U, 0x1F496U}) {
      codes.push_back(c);
    }
    // 261 codes in two fields make 522 rows, each with a form of its own.
    for (int field = 1; field <= 2; ++field) {
      for (const char32_t c : codes) {
        QTest::addRow("Edit%d U+%04X", field, static_cast<unsigned>(c))
            << field << static_cast<uint>(c);
      }
    }
  }
  void everyCodeIsJudgedInBothFields()
  {
    QFETCH(int, field);
    QFETCH(uint, code);
    TForm1* f = form_->get();
    QLineEdit* edit = field == 1 ? f->Edit1() : f->Edit2();
    const QString before = QStringLiteral("Ab");
    edit->setText(before);
    edit->setFocus();
    // The caret stands at the end, so an accepted character is appended and Backspace removes the
    // "b".
    edit->setCursorPosition(2);
    f->Memo1()->setPlainText(EarlierPrediction());

    TypeCharacter(edit, code);

    const bool accepted = IsListedAsAccepted(code);
    if (accepted) {
      QVERIFY(form_->boxes().empty());
    } else {
      QCOMPARE(form_->boxes().size(), std::size_t{1});
      const ShownBox& box = form_->boxes().front();
      QCOMPARE(box.request.icon, QMessageBox::Critical);
      QCOMPARE(box.request.title, QStringLiteral("Error"));
      QCOMPARE(box.request.text, RefusedText());
      QCOMPARE(box.parent, f);
      QCOMPARE(box.focusWhenShown, edit);
      QCOMPARE(edit->text(), before);
    }
    // Builds the expected text from "Ab": code 8 leaves "A", an accepted character from 32 upwards
    // is appended, and anything else, refused or an accepted control, leaves "Ab".
    QString expected = before;
    if (code == 8) {
      expected.chop(1);
    } else if (accepted && code >= 32) {
      expected += QChar(static_cast<char16_t>(code));
    }
    QCOMPARE(edit->text(), expected);
    // Only the first field's keystrokes clear the prediction, refused or not.
    QCOMPARE(f->Memo1()->toPlainText().isEmpty(), field == 1);
    // Code 13 moves on, from Edit1 to Edit2 and from Edit2 to BitBtn1; any other code, refused
    // ones included, must leave the focus where it was. The cast gives both branches of the
    // conditional a common pointer type.
    QCOMPARE(QApplication::focusWidget(),
             code == 13 ? (field == 1 ? static_cast<QWidget*>(f->Edit2()) : f->BitBtn1()) : edit);
  }

  void typingNamesFillsTheFields()
  {
    TForm1* f = form_->get();
    f->Memo1()->setPlainText(EarlierPrediction());
    TypeText(f->Edit1(), QStringLiteral("Som"));
    QVERIFY(f->Memo1()->toPlainText().isEmpty());
    // Filled again to show that typing into a field that already holds text clears the prediction
    // too, not just the first characters of a name.
    f->Memo1()->setPlainText(EarlierPrediction());
    TypeText(f->Edit1(), QStringLiteral("chai"));
    QCOMPARE(f->Edit1()->text(), QStringLiteral("Somchai"));
    QVERIFY(f->Memo1()->toPlainText().isEmpty());
    TypeText(f->Edit1(), QStringLiteral("\r"));
    QCOMPARE(QApplication::focusWidget(), f->Edit2());
    f->Memo1()->setPlainText(EarlierPrediction());
    TypeText(f->Edit2(), QStringLiteral(" Ma lee"));
    QCOMPARE(f->Edit2()->text(), QStringLiteral(" Ma lee"));
    QCOMPARE(f->Memo1()->toPlainText(), EarlierPrediction());  // the second field never clears it
    QVERIFY(form_->boxes().empty());
  }

  void editingKeysAreNotCharacters()
  {
    TForm1* f = form_->get();
    f->Edit1()->setText(QStringLiteral("Anna"));
    f->Edit1()->setCursorPosition(0);
    f->Memo1()->setPlainText(EarlierPrediction());
    // X11 gives Delete the text "\x7f", a refused code: it must still delete.
    QTest::sendKeyEvent(QTest::Click, f->Edit1(), Qt::Key_Delete, QStringLiteral("\x7f"),
                        Qt::NoModifier);
    // Delete at position 0 has turned "Anna" into "nna"; End then puts the caret at 3, and
    // Shift+Left selects the last "a".
    QTest::keyClick(f->Edit1(), Qt::Key_End);
    QTest::keyClick(f->Edit1(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(f->Edit1()->text(), QStringLiteral("nna"));
    QCOMPARE(f->Edit1()->selectedText(), QStringLiteral("a"));
    QVERIFY(form_->boxes().empty());
    // Typed characters in Edit1 empty this box, whether accepted or refused, but editing keys do
    // not, not even Delete, which changes the name.
    QCOMPARE(f->Memo1()->toPlainText(), EarlierPrediction());
  }

  void clipboardShortcutsAreRefused_data()
  {
    QTest::addColumn<int>("letter");
    QTest::addColumn<int>("field");
    for (int field = 1; field <= 2; ++field) {
      QTest::addRow("Ctrl+V Edit%d", field) << int(Qt::Key_V) << field;
      QTest::addRow("Ctrl+X Edit%d", field) << int(Qt::Key_X) << field;
      QTest::addRow("Ctrl+C Edit%d", field) << int(Qt::Key_C) << field;
    }
  }
  void clipboardShortcutsAreRefused()
  {
    QFETCH(int, letter);
    QFETCH(int, field);
    TForm1* f = form_->get();
    QLineEdit* edit = field == 1 ? f->Edit1() : f->Edit2();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("Pasted"));
    edit->setText(QStringLiteral("Ann"));
    edit->setFocus();
    // With "Ann" selected and "Pasted" on the clipboard, each shortcut would leave a trace if it
    // worked: copy changes the clipboard, cut changes both, paste changes the field.
    edit->selectAll();

    // Turns the letter into its control character by its place in the alphabet: V gives 22, X
    // gives 24 and C gives 3.
    TypeCharacter(edit, static_cast<char32_t>(letter - Qt::Key_A + 1));

    QCOMPARE(edit->text(), QStringLiteral("Ann"));
    QCOMPARE(clipboard->text(), QStringLiteral("Pasted"));
    QCOMPARE(form_->boxes().size(), std::size_t{1});
  }

  void textNotTypedIsNotFiltered()
  {
    TForm1* f = form_->get();
    // Thai letters and digits would each be refused if typed. Paste brings them in without a key
    // event, so they stay and no box appears.
    QApplication::clipboard()->setText(QStringLiteral("สมชาย 123"));
    f->Edit1()->setFocus();
    f->Edit1()->paste();  // what the context menu's Paste does
    QCOMPARE(f->Edit1()->text(), QStringLiteral("สมชาย 123"));
    QVERIFY(form_->boxes().empty());
  }

  // Names have no length limit, and a pasted one skips the filter: megabytes
  // of anything can reach Predict. The sums are worked out by hand here.
  void hugePastedNamesGiveTheExactLoveNumber_data()
  {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("loverName");
    QTest::addColumn<int>("loveNumber");
    // 2,000,000 e: 10,000,000, whose first two digits 1 + 0 give 1.
    QTest::newRow("2 M letters e") << QStringLiteral("e") << 2'000'000 << QStringLiteral("x") << 1;
    // 1,900,000 E: 9,500,000, then 9 + 5 = 14, then 5.
    QTest::newRow("1.9 M capital E")
        << QStringLiteral("E") << 1'900'000 << QStringLiteral("b") << 5;
    // 15 characters with a e i o u once (11) 700,000 times, 10.5 M in all:
    // 7,700,000, then 7 + 7 = 14, then 5; the Thai letters and digits add
    // nothing.
    QTest::newRow("10.5 M mixed, Thai and digits")
        << QStringLiteral("สมชาย aeiou 42 ") << 700'000 << QStringLiteral("x") << 5;
  }
  void hugePastedNamesGiveTheExactLoveNumber()
  {
    QFETCH(QString, unit);
    QFETCH(int, times);
    QFETCH(QString, loverName);
    QFETCH(int, loveNumber);
    TForm1* f = form_->get();
    // The table holds only the unit and the count; the full text is built here, for the row that
    // is running.
    const QString name = unit.repeated(times);
    QApplication::clipboard()->setText(name);
    f->Edit1()->setFocus();
    f->Edit1()->paste();  // what the context menu's Paste does
    QApplication::clipboard()->clear();
    f->Edit2()->setText(loverName);
    // Checked before predicting, so that a shortened paste is reported as such and not as a wrong
    // love number.
    QCOMPARE(f->Edit1()->text().size(), name.size());

    QTest::mouseClick(f->BitBtn1(), Qt::LeftButton);
    const QString shown = f->Memo1()->toPlainText();
    // The message quotes only the first 40 characters to keep a failure readable; comparing sizes
    // below avoids printing megabytes for the same reason.
    QVERIFY2(IsParagraphOf(shown, loveNumber), qPrintable(shown.left(40)));
    QCOMPARE(f->Edit1()->selectedText().size(), name.size());
    QVERIFY(form_->boxes().empty());
  }

  void inputMethodCommitsAreJudgedWhole_data()
  {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<bool>("accepted");
    for (int field = 1; field <= 2; ++field) {
      QTest::addRow("letters Edit%d", field) << field << QStringLiteral("ea") << true;
      QTest::addRow("Thai Edit%d", field) << field << QStringLiteral("กา") << false;
      // One refused character rejects the whole commit, with the good letters around it, and
      // brings up one box rather than one for each character.
      QTest::addRow("mixed Edit%d", field) << field << QStringLiteral("aกb") << false;
      QTest::addRow("dead-key accent Edit%d", field) << field << QStringLiteral("é") << false;
    }
  }
  void inputMethodCommitsAreJudgedWhole()
  {
    QFETCH(int, field);
    QFETCH(QString, commit);
    QFETCH(bool, accepted);
    TForm1* f = form_->get();
    QLineEdit* edit = field == 1 ? f->Edit1() : f->Edit2();
    edit->setText(QStringLiteral("N"));
    edit->setFocus();
    edit->setCursorPosition(1);
    f->Memo1()->setPlainText(EarlierPrediction());

    // A commit delivers text without any key event, so a filter that looked at key presses alone
    // would let it through.
    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(edit, &event);

    QCOMPARE(edit->text(), accepted ? QStringLiteral("N") + commit : QStringLiteral("N"));
    QCOMPARE(form_->boxes().size(), std::size_t{accepted ? 0U : 1U});
    // As with single keys, a commit into Edit1 empties the prediction even when it is refused, and
    // one into Edit2 never does.
    QCOMPARE(f->Memo1()->toPlainText().isEmpty(), field == 1);
  }

  void enterWalksFromTheNamesToPredict()
  {
    TForm1* f = form_->get();
    // Both names are sent to whatever has the focus. If the first Enter did not move it, the
    // second name would end up in Edit1 and the checks below would fail.
    TypeText(QApplication::focusWidget(), QStringLiteral("Somchai\r"));
    TypeText(QApplication::focusWidget(), QStringLiteral("Malee\r"));
    QCOMPARE(QApplication::focusWidget(), f->BitBtn1());
    // Enter in Edit2 has only moved the focus to the button; it takes the next Enter, on the
    // button itself, to predict.
    QVERIFY(f->Memo1()->toPlainText().isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(IsParagraphOf(f->Memo1()->toPlainText(), 6));
    QCOMPARE(QApplication::focusWidget(), f->Edit1());
    QCOMPARE(f->Edit1()->selectedText(), QStringLiteral("Somchai"));
  }

  // Enter in the first name goes on to the second as Tab does: its text is
  // selected, so typing replaces a name already there.
  void enterInTheFirstNameSelectsTheSecond()
  {
    TForm1* f = form_->get();
    f->Edit2()->setText(QStringLiteral("Malee"));
    f->Edit2()->setCursorPosition(2);
    TypeText(f->Edit1(), QStringLiteral("Somchai\r"));
    QCOMPARE(QApplication::focusWidget(), f->Edit2());
    QCOMPARE(f->Edit2()->selectedText(), QStringLiteral("Malee"));
    TypeText(QApplication::focusWidget(), QStringLiteral("Ann"));
    QCOMPARE(f->Edit2()->text(), QStringLiteral("Ann"));
  }

  // Assistive technology can press Predict past the open error box (AT-SPI's
  // doAction clicks on a timer). The refused key is typed in the second
  // field, which by itself leaves the prediction box alone: so whatever
  // changes it while the box is open is the press.
  void predictPressedWhileTheErrorBoxIsOpenLeavesThePredictionAsItWas()
  {
    TForm1* f = form_->get();
    f->Edit1()->setText(QStringLiteral("Somchai"));
    f->Edit2()->setText(QStringLiteral("Malee"));
    f->Edit2()->setFocus();
    f->Edit2()->setCursorPosition(5);
    f->Memo1()->setPlainText(EarlierPrediction());
    QSignalSpy clicks(f->BitBtn1(), &QAbstractButton::clicked);
    QString whileOpen;
    f->SetErrorBoxPresenter([&](QWidget* /*parent*/, const ErrorBoxRequest& /*request*/) {
      QAccessibleInterface* button = QAccessible::queryAccessibleInterface(f->BitBtn1());
      QAccessibleActionInterface* actions = button->actionInterface();
      if (actions == nullptr) {
        return;
      }
      actions->doAction(QAccessibleActionInterface::pressAction());
      static_cast<void>(QTest::qWaitFor([&] { return !clicks.isEmpty(); }));
      whileOpen = f->Memo1()->toPlainText();
    });

    TypeCharacter(f->Edit2(), U'7');

    QCOMPARE(clicks.size(), 1);  // the press arrived while the box was open
    QCOMPARE(whileOpen, EarlierPrediction());
    QCOMPARE(f->Memo1()->toPlainText(), EarlierPrediction());
    QCOMPARE(f->Edit2()->text(), QStringLiteral("Malee"));
    // The same press with the box closed predicts: the press above could act.
    QAccessible::queryAccessibleInterface(f->BitBtn1())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(QTest::qWaitFor([&] { return clicks.size() == 2; }));
    QVERIFY(IsParagraphOf(f->Memo1()->toPlainText(), 6));
  }

  void theRealErrorBoxIsModalWithOneOkButton()
  {
    QWidget parent;
    parent.show();
    QString title;
    QString text;
    // Starts with a value other than the expected one, as does modality below, so a callback that
    // never ran cannot pass for a match.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::WindowModality modality = Qt::NonModal;
    const ModalBoxWatcher watcher([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      modality = box->windowModality();
      for (QAbstractButton* b : box->buttons()) {
        buttons << b->text();
      }
    });
    // Returns only after the watcher has dismissed the box, so the copied values are complete from
    // here on.
    ShowModalErrorBox(&parent, {QMessageBox::Critical, QStringLiteral("Error"), RefusedText()});
    QVERIFY(watcher.seen());
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, RefusedText());
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
  }

  // The real box, its modal loop run from inside the key filter while the
  // refused key is being judged: the key still goes nowhere, and the focus
  // comes back to the field it was typed in.
  void aRefusedKeyRunsTheRealBoxAndComesBack_data()
  {
    QTest::addColumn<int>("field");
    QTest::addColumn<uint>("code");
    for (int field = 1; field <= 2; ++field) {
      QTest::addRow("digit Edit%d", field) << field << uint{'7'};
      QTest::addRow("Thai letter Edit%d", field) << field << uint{0x0E01};
      QTest::addRow("Escape Edit%d", field) << field << uint{27};
    }
  }
  void aRefusedKeyRunsTheRealBoxAndComesBack()
  {
    QFETCH(int, field);
    QFETCH(uint, code);
    TForm1* f = form_->get();
    // Replaces the recording presenter, so this box does not appear in form_->boxes() and the
    // watcher is the only witness.
    f->SetErrorBoxPresenter(ShowModalErrorBox);
    QLineEdit* edit = field == 1 ? f->Edit1() : f->Edit2();
    edit->setText(QStringLiteral("Ann"));
    edit->setFocus();
    edit->setCursorPosition(3);
    f->Memo1()->setPlainText(EarlierPrediction());
    QString text;
    QWidget* parent = nullptr;
    const ModalBoxWatcher watcher([&](QMessageBox* box) {
      text = box->text();
      parent = box->parentWidget();
    });

    // The whole exchange happens inside this call: the filter refuses the key, the box runs its
    // own event loop, the watcher presses Return, and control comes back through the filter.
    TypeCharacter(edit, code);

    QVERIFY(watcher.seen());
    QCOMPARE(text, RefusedText());
    QCOMPARE(parent, f);
    // Neither the refused key nor the Return that closed the box may have reached the field.
    QCOMPARE(edit->text(), QStringLiteral("Ann"));
    // The offscreen platform has no window manager to give the window back
    // its activation when the box closes; do what one does.
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    // Had that Return reached the field as an Enter, the focus would have moved on to the next
    // control.
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(f->Memo1()->toPlainText().isEmpty(), field == 1);
    QVERIFY(f->isVisible());
  }

 private:
  // Null between tests: init fills it and cleanup empties it, so a pointer taken from the form is
  // valid only within one test or data row.
  std::unique_ptr<RecordingForm> form_;
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(Unit1Test)
#include "Unit1Test.moc"
