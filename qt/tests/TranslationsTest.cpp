// SPDX-License-Identifier: MIT
// Qt's own strings in the window come out in Thai once the program's
// translation is installed. Each menu is the one Qt really builds for the
// widget; if a Qt upgrade renames the context a string is looked up in, the
// entry falls back to English and the comparison fails.

#include "FormTestSupport.h"
#include "Translations.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <map>
#include <utility>
#include <vector>

namespace {

QStringList ActionTexts(const QMenu* menu)
{
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    texts << action->text();
  }
  return texts;
}

// The standard menus: a separator is an empty entry; the access letter stays
// Latin in parentheses, and the shortcut, whose keys the platform theme picks
// (Redo is Ctrl+Y on some, Ctrl+Shift+Z on others), follows a tab.
QString WithShortcut(const char16_t* text, QKeySequence::StandardKey key)
{
  return QString::fromUtf16(text) + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

QStringList NameFieldMenu()
{
  return {
      WithShortcut(u"เลิกทำ(&U)", QKeySequence::Undo),
      WithShortcut(u"ทำซ้ำ(&R)", QKeySequence::Redo),
      QString(),
      WithShortcut(u"ตัด(&T)", QKeySequence::Cut),
      WithShortcut(u"คัดลอก(&C)", QKeySequence::Copy),
      WithShortcut(u"วาง(&P)", QKeySequence::Paste),
      QStringLiteral("ลบ"),
      QString(),
      WithShortcut(u"เลือกทั้งหมด", QKeySequence::SelectAll),
  };
}

QStringList ReadOnlyTextMenu()
{
  return {
      WithShortcut(u"คัดลอก(&C)", QKeySequence::Copy),
      QString(),
      WithShortcut(u"เลือกทั้งหมด", QKeySequence::SelectAll),
  };
}

QStringList VerticalScrollBarMenu()
{
  return {
      QStringLiteral("เลื่อนมาที่นี่"), QString(), QStringLiteral("บนสุด"),
      QStringLiteral("ล่างสุด"),    QString(), QStringLiteral("ขึ้นหนึ่งหน้า"),
      QStringLiteral("ลงหนึ่งหน้า"), QString(), QStringLiteral("เลื่อนขึ้น"),
      QStringLiteral("เลื่อนลง"),
  };
}

// Each accessible action of a control with the description Qt gives it.
std::vector<std::pair<QString, QString>> ActionDescriptions(QWidget* control)
{
  std::vector<std::pair<QString, QString>> found;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  QAccessibleActionInterface* actions =
      accessible != nullptr ? accessible->actionInterface() : nullptr;
  if (actions != nullptr) {
    for (const QString& name : actions->actionNames()) {
      found.emplace_back(name, actions->localizedActionDescription(name));
    }
  }
  return found;
}

}  // namespace

class TranslationsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QVERIFY(InstallQtThaiTranslation(*QCoreApplication::instance())); }

  void init()
  {
    form_ = std::make_unique<RecordingForm>();
    QVERIFY(form_->ShowAndActivate());
  }
  void cleanup() { form_.reset(); }

  // Qt's own menu for a name field, as translated; the field shows it
  // without the shortcuts, which it refuses (UndoTest).
  void nameFieldStandardMenusAreThai()
  {
    for (QLineEdit* field : {(*form_)->Edit1(), (*form_)->Edit2()}) {
      // With text selected, so that every entry is one the user can pick.
      field->setText(QStringLiteral("Somchai"));
      field->selectAll();
      const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
      QCOMPARE(ActionTexts(menu.get()), NameFieldMenu());
    }
  }

  void predictionBoxMenuIsThai()
  {
    QPlainTextEdit* memo = (*form_)->Memo1();
    memo->setPlainText(QStringLiteral("ความรัก"));
    memo->selectAll();
    const std::unique_ptr<QMenu> menu(memo->createStandardContextMenu());
    QCOMPARE(ActionTexts(menu.get()), ReadOnlyTextMenu());
  }

  void scrollBarMenuIsThai()
  {
    // The scroll bar builds its menu inside its own event handler and runs it
    // modally: read the menu once it is up, then close it.
    QScrollBar* bar = (*form_)->Memo1()->verticalScrollBar();
    QStringList texts;
    QTimer::singleShot(0, this, [&texts] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        texts = ActionTexts(menu);
        menu->close();
      }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), bar->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(bar, &event);
    QCOMPARE(texts, VerticalScrollBarMenu());
  }

  void accessibleActionDescriptionsAreThai()
  {
    // What a screen reader reads out for each action of the window's controls
    // (the scroll bars' actions have no interface of their own in process;
    // the end-to-end test reads theirs over the accessibility bus).
    const std::map<QString, QString> descriptions = {
        {QAccessibleActionInterface::pressAction(), QStringLiteral("เรียกใช้คำสั่งนี้")},
        {QAccessibleActionInterface::setFocusAction(), QStringLiteral("ย้ายโฟกัสมาที่นี่")},
        {QAccessibleActionInterface::increaseAction(), QStringLiteral("เพิ่มค่า")},
        {QAccessibleActionInterface::decreaseAction(), QStringLiteral("ลดค่า")},
    };
    TForm1* f = form_->get();
    const std::initializer_list<QWidget*> controls = {f->Edit1(), f->Edit2(), f->Memo1(),
                                                      f->BitBtn1(), f->BitBtn2()};
    for (QWidget* control : controls) {
      const auto actions = ActionDescriptions(control);
      QVERIFY2(!actions.empty(), qPrintable(control->objectName()));
      for (const auto& [name, description] : actions) {
        const auto wanted = descriptions.find(name);
        QVERIFY2(wanted != descriptions.end(), qPrintable(name));
        QCOMPARE(description, wanted->second);
      }
    }
  }

 private:
  std::unique_ptr<RecordingForm> form_;
};

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
