// SPDX-License-Identifier: MIT
// What a screen reader is told when a prediction appears: the paragraph,
// once per Predict, after the box shows it, and from the window it belongs
// to. Everything the window tells assistive technology is recorded here in
// place of the accessibility bus.
//
// Run on X with the accessibility bus switched on, as for a user whose
// screen reader is running: Qt's offscreen platform has no accessibility
// bridge, so there Qt never counts assistive technology as listening and
// the window rightly says nothing.

#include "Expectations.h"
#include "FormTestSupport.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtGlobal>
#include <QtTest>

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct Heard {
  QString text;
  QString shownThen;  // what the prediction box held when it was said
  QObject* window;    // the window it came from
};

// The update handler is a plain function: it records into these.
std::vector<Heard>* g_heard = nullptr;
QPlainTextEdit* g_memo = nullptr;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
QObject* WindowOf(QObject* object)
{
  auto* widget = qobject_cast<QWidget*>(object);
  return widget == nullptr ? nullptr : widget->window();
}
#endif

void Record(QAccessibleEvent* event)
{
  if (g_heard == nullptr || g_memo == nullptr) {
    return;
  }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // The one way to have a screen reader speak text: an announcement.
  if (event->type() == QAccessible::Announcement) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-static-cast-downcast): the type says so
    const auto* announcement = static_cast<const QAccessibleAnnouncementEvent*>(event);
    g_heard->push_back({announcement->message(), g_memo->toPlainText(), WindowOf(event->object())});
  }
#else
  // Before Qt 6.8: a notification shown, which a screen reader speaks by its name.
  if (event->type() == QAccessible::ObjectShow) {
    QAccessibleInterface* shown = event->accessibleInterface();
    if (shown != nullptr && shown->role() == QAccessible::Notification) {
      QAccessibleInterface* parent = shown->parent();
      g_heard->push_back({shown->text(QAccessible::Name), g_memo->toPlainText(),
                          parent == nullptr ? nullptr : parent->object()});
    }
  }
#endif
}

}  // namespace

class AnnouncementTest : public QObject {
  Q_OBJECT

  std::unique_ptr<RecordingForm> form_;
  std::vector<Heard> heard_;
  QAccessible::UpdateHandler previous_ = nullptr;

  // The paragraphs said since the last look, checked as a screen reader
  // would speak them.
  QString SaidOnce(int loveNumber)
  {
    const std::vector<Heard> heard = std::exchange(heard_, {});
    if (heard.size() != 1) {
      return QStringLiteral("said %1 times, not once").arg(heard.size());
    }
    const Heard& said = heard.front();
    if (QString fault = ParagraphFault(said.text, loveNumber); !fault.isEmpty()) {
      return fault;
    }
    if (said.shownThen != said.text) {
      return QStringLiteral("said before the box showed it");
    }
    if (said.window != form_->get()) {
      return QStringLiteral("said from another window");
    }
    return {};
  }

 private Q_SLOTS:
  void initTestCase()
  {
    // The accessibility bus starts when someone first asks for it, as a
    // screen reader does when it starts; Qt's bridge joins it once it is up.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    QVERIFY2(bus != nullptr, "no session bus: run under with-desktop.sh");
    const QDBusReply<void> started = bus->startService(QStringLiteral("org.a11y.Bus"));
    QVERIFY2(started.isValid(), qPrintable(started.error().message()));
    QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }),
             "Qt sees no assistive technology: run on X with the accessibility bus on");
  }

  void init()
  {
    form_ = std::make_unique<RecordingForm>();
    QVERIFY(form_->ShowAndActivate());
    g_heard = &heard_;
    g_memo = form_->get()->Memo1();
    previous_ = QAccessible::installUpdateHandler(Record);
    heard_.clear();
  }
  void cleanup()
  {
    QAccessible::installUpdateHandler(previous_);
    g_heard = nullptr;
    g_memo = nullptr;
    form_.reset();
  }

  // Every paragraph, whole, and each Predict says it again: the same names
  // twice give the same paragraph twice, and a screen reader user hears
  // that the press did something.
  void eachPredictSaysTheParagraph_data()
  {
    QTest::addColumn<QString>("yourName");
    QTest::addColumn<int>("loveNumber");
    // With "x": the vowel weights a = 1, e = 5, i = 1, o = 2, u = 2.
    const std::array<const char*, 10> names = {"b", "a",  "o",  "oa",  "ou",
                                               "e", "ea", "eo", "eoa", "eou"};
    for (int number = 0; number < 10; ++number) {
      QTest::addRow("paragraph %d", number)
          << QString::fromLatin1(names.at(static_cast<std::size_t>(number))) << number;
    }
  }
  void eachPredictSaysTheParagraph()
  {
    QFETCH(QString, yourName);
    QFETCH(int, loveNumber);
    TForm1* f = form_->get();
    TypeText(f->Edit1(), yourName + u'\r');
    TypeText(f->Edit2(), QStringLiteral("x\r"));
    QCOMPARE(QApplication::focusWidget(), f->BitBtn1());
    QVERIFY(heard_.empty());  // typing is no prediction
    for (int round = 0; round < 2; ++round) {
      QTest::keyClick(f->BitBtn1(), Qt::Key_Space);
      const QString fault = SaidOnce(loveNumber);
      QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(fault)));
      f->BitBtn1()->setFocus();
    }
    // The mouse says it as well.
    QTest::mouseClick(f->BitBtn1(), Qt::LeftButton);
    const QString fault = SaidOnce(loveNumber);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  void aPredictThatShowsNothingSaysNothing()
  {
    TForm1* f = form_->get();
    TypeText(f->Edit1(), QStringLiteral("Somchai"));
    QTest::mouseClick(f->BitBtn1(), Qt::LeftButton);
    QVERIFY(f->Memo1()->toPlainText().isEmpty());
    QVERIFY(heard_.empty());
  }
};

QTEST_MAIN(AnnouncementTest)
#include "AnnouncementTest.moc"
