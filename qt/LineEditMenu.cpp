// SPDX-License-Identifier: MIT
#include "LineEditMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QString>

#include <algorithm>
#include <array>

namespace {

// Whatever the language of the entry itself, Qt writes its shortcut after a tab.
bool EndsInShortcut(const QAction* action, QKeySequence::StandardKey key)
{
  // The tab is part of the suffix, so a text ending in "\tCtrl+X" matches Cut where that is the
  // native form of its primary shortcut.
  return action->text().endsWith(u'\t' + QKeySequence(key).toString(QKeySequence::NativeText));
}

}  // namespace

// Must run while the texts still hold their shortcuts: ShowContextMenu calls this first and cuts
// them off afterwards.
void NameStandardEntries(QMenu* menu)
{
  const QList<QAction*> actions = menu->actions();
  // A single named entry is enough to leave the whole menu as it is.
  if (std::any_of(actions.begin(), actions.end(),
                  [](const QAction* action) { return !action->objectName().isEmpty(); })) {
    return;  // Qt has named them
  }
  struct Named {
    QKeySequence::StandardKey key;
    const char* name;
  };
  static constexpr std::array<Named, 6> kNames = {{
      {QKeySequence::Undo, "edit-undo"},
      {QKeySequence::Redo, "edit-redo"},
      {QKeySequence::Cut, "edit-cut"},
      {QKeySequence::Copy, "edit-copy"},
      {QKeySequence::Paste, "edit-paste"},
      {QKeySequence::SelectAll, "select-all"},
  }};
  for (qsizetype i = 0; i < actions.size(); ++i) {
    for (const Named& named : kNames) {
      if (EndsInShortcut(actions[i], named.key)) {
        actions[i]->setObjectName(QString::fromLatin1(named.name));
        // With Paste at index 5, index 6 becomes "edit-delete"; the bound covers a menu that ends
        // in Paste.
        if (named.key == QKeySequence::Paste && i + 1 < actions.size()) {
          actions[i + 1]->setObjectName(QStringLiteral("edit-delete"));
        }
      }
    }
  }
}
