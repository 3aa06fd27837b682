// SPDX-License-Identifier: MIT
// The name fields' context menus, as the user reaches them on the real
// window: their Undo and Redo, and entries that promise no shortcut the field
// refuses.

#include "FormTestSupport.h"
#include "LineEditMenu.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Opens the field's context menu as a right click does, and returns it.
QMenu* OpenContextMenu(QLineEdit* field)
{
  const QPoint inside(4, 4);
  QContextMenuEvent event(QContextMenuEvent::Mouse, inside, field->mapToGlobal(inside));
  QApplication::sendEvent(field, &event);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// An entry of the menu, known by the name Qt gives it ("edit-undo", ...).
QAction* Entry(QMenu* menu, QStringView name)
{
  for (QAction* action : menu->actions()) {
    if (action->objectName() == name) {
      return action;
    }
  }
  return nullptr;
}

struct MenuState {
  bool undo;
  bool redo;
  bool operator==(const MenuState&) const = default;
};

MenuState UndoRedoState(QLineEdit* field)
{
  QPointer<QMenu> menu = OpenContextMenu(field);
  if (menu == nullptr) {
    return {false, false};
  }
  QAction* undo = Entry(menu, u"edit-undo");
  QAction* redo = Entry(menu, u"edit-redo");
  const MenuState state{undo != nullptr && undo->isEnabled(), redo != nullptr && redo->isEnabled()};
  menu->close();
  return state;
}

// Picks an entry of the field's context menu, as a click on it does.
bool Pick(QLineEdit* field, QStringView entry)
{
  QPointer<QMenu> menu = OpenContextMenu(field);
  if (menu == nullptr) {
    return false;
  }
  QAction* action = Entry(menu, entry);
  const bool enabled = action != nullptr && action->isEnabled();
  if (enabled) {
    action->trigger();
  }
  if (menu != nullptr) {
    menu->close();
  }
  return enabled;
}

void Type(QLineEdit* field, const char* text)
{
  for (const char* c = text; *c != '\0'; ++c) {
    TypeCharacter(field, static_cast<char32_t>(*c));
  }
}

// Edits the field as the steps say: t:TEXT types it, p:TEXT pastes it from
// the clipboard, b backspaces. Says whether every paste could be picked.
bool Do(QLineEdit* field, const QString& steps)
{
  bool pasted = true;
  for (const QString& step : steps.split(u' ')) {
    if (step.startsWith(u"t:")) {
      Type(field, step.mid(2).toLatin1().constData());
    } else if (step.startsWith(u"p:")) {
      QApplication::clipboard()->setText(step.mid(2));
      pasted = Pick(field, u"edit-paste") && pasted;
    } else {
      TypeCharacter(field, 8);
    }
  }
  return pasted;
}

}  // namespace

Q_DECLARE_METATYPE(MenuState)

class UndoTest : public QObject {
  Q_OBJECT

  std::unique_ptr<RecordingForm> form_;

 private Q_SLOTS:
  void init()
  {
    form_ = std::make_unique<RecordingForm>();
    QVERIFY(form_->ShowAndActivate());
  }
  void cleanup() { form_.reset(); }

  void nothingIsUndoableAtStart()
  {
    for (QLineEdit* field : {form_->get()->Edit1(), form_->get()->Edit2()}) {
      QCOMPARE(UndoRedoState(field), (MenuState{false, false}));
      // Qt's own history is empty too, so nothing designed can come back.
      QVERIFY(!field->isUndoAvailable());
    }
  }

  void undoTakesBackTheLastChangeOnlyAndRedoPutsItBack_data()
  {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("afterUndo");
    QTest::addColumn<QString>("afterRedo");
    // t:TEXT types it, p:TEXT pastes it from the clipboard, b backspaces.
    QTest::newRow("a typed run is one change") << "t:Ann"
                                               << ""
                                               << "Ann";
    QTest::newRow("a paste after typing") << "t:Ann p:Bo"
                                          << "Ann"
                                          << "AnnBo";
    QTest::newRow("typing after a paste") << "p:Bo t:xy"
                                          << "Bo"
                                          << "Boxy";
    QTest::newRow("a backspace after typing") << "t:Ann b"
                                              << "Ann"
                                              << "An";
    QTest::newRow("typing after a backspace") << "t:Ann b t:e"
                                              << "An"
                                              << "Ane";
  }
  void undoTakesBackTheLastChangeOnlyAndRedoPutsItBack()
  {
    QFETCH(QString, steps);
    QFETCH(QString, afterUndo);
    QFETCH(QString, afterRedo);
    QLineEdit* field = form_->get()->Edit2();  // the field that keeps the prediction box
    field->setFocus();
    QVERIFY(Do(field, steps));
    QVERIFY(Pick(field, u"edit-undo"));
    QCOMPARE(field->text(), afterUndo);
    // One level: nothing older comes back.
    QCOMPARE(UndoRedoState(field), (MenuState{false, true}));
    QVERIFY(Pick(field, u"edit-redo"));
    QCOMPARE(field->text(), afterRedo);
    QCOMPARE(UndoRedoState(field), (MenuState{true, false}));
  }

  // An edit after Undo is the last change: Redo has nothing left to put
  // back, and Undo takes back that edit, not the one undone before it.
  void anEditAfterUndoLeavesNothingToRedo_data()
  {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("afterEdit");
    QTest::addColumn<QString>("afterUndo");
    // The same steps as above, before and after the Undo.
    QTest::newRow("typing after Undo") << "t:Ann"
                                       << "t:B"
                                       << "B"
                                       << "";
    QTest::newRow("a paste after Undo") << "t:Ann"
                                        << "p:Bo"
                                        << "Bo"
                                        << "";
    QTest::newRow("a backspace after Undo") << "t:Ann p:Bo"
                                            << "b"
                                            << "An"
                                            << "Ann";
  }
  void anEditAfterUndoLeavesNothingToRedo()
  {
    QFETCH(QString, steps);
    QFETCH(QString, edit);
    QFETCH(QString, afterEdit);
    QFETCH(QString, afterUndo);
    QLineEdit* field = form_->get()->Edit2();
    field->setFocus();
    QVERIFY(Do(field, steps));
    QVERIFY(Pick(field, u"edit-undo"));
    QVERIFY(Do(field, edit));
    QCOMPARE(field->text(), afterEdit);
    QCOMPARE(UndoRedoState(field), (MenuState{true, false}));
    QVERIFY(!Pick(field, u"edit-redo"));
    QCOMPARE(field->text(), afterEdit);
    QVERIFY(Pick(field, u"edit-undo"));
    QCOMPARE(field->text(), afterUndo);
    QVERIFY(Pick(field, u"edit-redo"));
    QCOMPARE(field->text(), afterEdit);
  }

  // Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+A each type a control character
  // that the name field refuses with its error box, so the menu must not
  // offer them; its entries still do their work when picked.
  void menuShowsNoShortcutTheFieldRefusesAndItsEntriesWork()
  {
    for (QLineEdit* field : {form_->get()->Edit1(), form_->get()->Edit2()}) {
      field->setFocus();
      Type(field, "Somchai");
      {
        QPointer<QMenu> menu = OpenContextMenu(field);
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->actions().size(), 9);
        for (const QAction* action : menu->actions()) {
          QVERIFY2(!action->text().contains(u'\t') && action->shortcut().isEmpty(),
                   qPrintable(action->text()));
        }
        menu->close();
      }
      for (const char32_t control : {26U, 24U, 3U, 22U, 1U}) {  // Ctrl+Z, X, C, V, A
        const std::size_t boxes = form_->boxes().size();
        TypeCharacter(field, control);
        QCOMPARE(form_->boxes().size(), boxes + 1);
        QCOMPARE(field->text(), QStringLiteral("Somchai"));
      }

      QVERIFY(Pick(field, u"select-all"));
      QCOMPARE(field->selectedText(), QStringLiteral("Somchai"));
      QApplication::clipboard()->clear();
      QVERIFY(Pick(field, u"edit-copy"));
      QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Somchai"));
      QVERIFY(Pick(field, u"edit-cut"));
      QCOMPARE(field->text(), QString());
      QVERIFY(Pick(field, u"edit-paste"));
      QCOMPARE(field->text(), QStringLiteral("Somchai"));
      QVERIFY(Pick(field, u"select-all"));
      QVERIFY(Pick(field, u"edit-delete"));
      QCOMPARE(field->text(), QString());
    }
  }

  // What the window assumes about Qt's own line-edit menu, on the Qt it runs
  // with: every entry is found by its name, either Qt's or the one
  // NameStandardEntries gives it from the shortcut after a tab (Delete, which
  // has none, following Paste), and each does what its name says. A plain
  // QLineEdit, so that nothing of the window stands in between. When a new
  // Qt breaks this, LineEditMenu.cpp is the one place that needs mending.
  void qtsLineEditMenuEntriesAreKnownByWhatTheyDo()
  {
    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    edit.setSelection(1, 1);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    const std::unique_ptr<QMenu> first(edit.createStandardContextMenu());
    NameStandardEntries(first.get());
    QStringList names;
    for (const QAction* action : first->actions()) {
      if (!action->objectName().isEmpty()) {
        names << action->objectName();
      }
    }
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("edit-copy"), QStringLiteral("edit-cut"),
                                 QStringLiteral("edit-delete"), QStringLiteral("edit-paste"),
                                 QStringLiteral("edit-redo"), QStringLiteral("edit-undo"),
                                 QStringLiteral("select-all")}));

    struct Step {
      const char* entry;
      std::function<void()> before;
      QString text;
      std::optional<QString> selected;  // where it is what the entry does
      QString clipboard;
    };
    const std::vector<Step> steps = {
        {"edit-copy", nullptr, QStringLiteral("abc"), QStringLiteral("b"), QStringLiteral("b")},
        {"edit-cut", nullptr, QStringLiteral("ac"), QString(), QStringLiteral("b")},
        {"edit-undo", nullptr, QStringLiteral("abc"), std::nullopt, QStringLiteral("b")},
        {"edit-redo", nullptr, QStringLiteral("ac"), std::nullopt, QStringLiteral("b")},
        {"edit-paste", [&] { clipboard->setText(QStringLiteral("Z")); }, QStringLiteral("aZc"),
         QString(), QStringLiteral("Z")},
        {"select-all", nullptr, QStringLiteral("aZc"), QStringLiteral("aZc"), QStringLiteral("Z")},
        {"edit-delete", nullptr, QString(), QString(), QStringLiteral("Z")},
    };
    for (const Step& step : steps) {
      if (step.before) {
        step.before();
      }
      const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
      NameStandardEntries(menu.get());
      QAction* action = Entry(menu.get(), QString::fromLatin1(step.entry));
      QVERIFY2(action != nullptr && action->isEnabled(),
               qPrintable(QStringLiteral("no enabled entry %1 in Qt's menu")
                              .arg(QString::fromLatin1(step.entry))));
      action->trigger();
      QCOMPARE(edit.text(), step.text);
      if (step.selected.has_value()) {
        QCOMPARE(edit.selectedText(), *step.selected);
      }
      QCOMPARE(clipboard->text(), step.clipboard);
    }
  }

  void qtsOwnHistoryIsDroppedAfterLongTyping()
  {
    QLineEdit* field = form_->get()->Edit1();
    field->setFocus();
    for (int i = 0; i < 200; ++i) {
      Type(field, "abcde");
    }
    QApplication::processEvents();
    // Qt's history would hold a thousand characters; Undo still works.
    QVERIFY(!field->isUndoAvailable());
    QCOMPARE(field->cursorPosition(), 1000);
    QVERIFY(Pick(field, u"edit-undo"));
    QCOMPARE(field->text(), QString());
  }
};

QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
