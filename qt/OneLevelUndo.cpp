// SPDX-License-Identifier: MIT
#include "OneLevelUndo.h"

#include "LineEditMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStringView>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// About the characters of two typed names; each costs Qt a few dozen bytes of
// history, and dropping it costs one layout of the text.
constexpr qsizetype kDropAfter = 256;
// A change this large (a pasted or deleted megabyte) frees megabytes at once.
constexpr qsizetype kLargeChange = qsizetype{1} << 16;

// Whether after is before with one character inserted at position at.
bool IsOneInsertedAt(const QString& before, const QString& after, qsizetype at)
{
  return after.size() == before.size() + 1 && at >= 0 && at <= before.size() &&
         QStringView(after).left(at) == QStringView(before).left(at) &&
         QStringView(after).mid(at + 1) == QStringView(before).mid(at);
}

bool Is(const QAction* action, QStringView name) { return action->objectName() == name; }

}  // namespace

OneLevelUndo::OneLevelUndo(QLineEdit* edit)
    : QObject(edit), edit_(edit), current_{edit->text(), edit->cursorPosition()}
{
  dropTimer_.setSingleShot(true);
  dropTimer_.setInterval(0);
  connect(&dropTimer_, &QTimer::timeout, this, &OneLevelUndo::DropQtsHistory);
  connect(edit, &QLineEdit::textChanged, this, &OneLevelUndo::TextChanged);
  edit->installEventFilter(this);
  DropQtsHistory();  // what was done to the field before, the program did
}

bool OneLevelUndo::IsUndoAvailable() const { return undo_.has_value() && !edit_->isReadOnly(); }

bool OneLevelUndo::IsRedoAvailable() const { return redo_.has_value() && !edit_->isReadOnly(); }

void OneLevelUndo::Undo()
{
  if (!IsUndoAvailable()) {
    return;
  }
  redo_ = current_;
  const State state = *undo_;
  undo_.reset();
  Apply(state);
}

void OneLevelUndo::Redo()
{
  if (!IsRedoAvailable()) {
    return;
  }
  undo_ = current_;
  const State state = *redo_;
  redo_.reset();
  Apply(state);
}

void OneLevelUndo::Apply(const State& state)
{
  applying_ = true;
  edit_->setText(state.text);  // also drops Qt's history
  edit_->setCursorPosition(state.cursor);
  applying_ = false;
  current_ = {edit_->text(), edit_->cursorPosition()};
  typingAt_ = -1;
  changedSinceDrop_ = 0;
}

void OneLevelUndo::TextChanged(const QString& text)
{
  if (applying_) {
    return;
  }
  const qsizetype cursor = edit_->cursorPosition();
  const bool typedOne = IsOneInsertedAt(current_.text, text, cursor - 1);
  // A run of typed characters is one change, as in the classic edit control.
  if (!typedOne || cursor - 1 != typingAt_) {
    undo_ = current_;
  }
  redo_.reset();
  typingAt_ = typedOne ? cursor : -1;
  ScheduleDroppingQtsHistory(std::abs(text.size() - current_.text.size()) + 1);
  current_ = {text, static_cast<int>(cursor)};
}

void OneLevelUndo::ScheduleDroppingQtsHistory(qsizetype changed)
{
  changedSinceDrop_ += changed;
  if (changedSinceDrop_ < kDropAfter || dropTimer_.isActive()) {
    return;
  }
  // Not from inside the change that is still being reported.
  dropTimer_.start();
}

void OneLevelUndo::DropQtsHistory()
{
  if (composing_) {
    return;  // setText would end the composition; the next change tries again
  }
  // setText() is the one public way to clear a QLineEdit's history; it moves
  // the cursor and drops the selection, so both are put back.
  const int cursor = edit_->cursorPosition();
  const int start = edit_->selectionStart();
  const int length = static_cast<int>(edit_->selectedText().size());
  applying_ = true;
  edit_->setText(edit_->text());
  if (start >= 0 && length > 0) {
    const bool cursorAtStart = cursor == start;
    edit_->setSelection(cursorAtStart ? start + length : start, cursorAtStart ? -length : length);
  } else {
    edit_->setCursorPosition(cursor);
  }
  applying_ = false;
  if (changedSinceDrop_ >= kLargeChange) {
#if defined(__GLIBC__)
    // glibc keeps freed heap memory for reuse once it has seen large blocks
    // come and go, so each 1 MB paste would leave the process megabytes
    // larger; hand what the history and the old text held back to the system.
    static_cast<void>(malloc_trim(0));  // whether it could give any back
#endif
  }
  changedSinceDrop_ = 0;
}

bool OneLevelUndo::eventFilter(QObject* watched, QEvent* event)
{
  if (watched != edit_) {
    return false;
  }
  switch (event->type()) {
    case QEvent::InputMethod:
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-static-cast-downcast): the type says so
      composing_ = !static_cast<const QInputMethodEvent*>(event)->preeditString().isEmpty();
      return false;
    case QEvent::ContextMenu:
      ShowContextMenu(event);
      return true;
    default:
      return false;
  }
}

void OneLevelUndo::ShowContextMenu(QEvent* event)
{
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-static-cast-downcast): the type says so
  const auto* menuEvent = static_cast<const QContextMenuEvent*>(event);
  QMenu* menu = edit_->createStandardContextMenu();
  NameStandardEntries(menu);
  for (QAction* action : menu->actions()) {
    // Undo and Redo are rewired to this object.
    const bool undo = Is(action, u"edit-undo");
    if (undo || Is(action, u"edit-redo")) {
      disconnect(action, &QAction::triggered, edit_, nullptr);
      action->setEnabled(undo ? IsUndoAvailable() : IsRedoAvailable());
      connect(action, &QAction::triggered, this, undo ? &OneLevelUndo::Undo : &OneLevelUndo::Redo);
    }
    // Each shortcut Qt writes after an entry (Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V,
    // Ctrl+A...) types a control character that the name field refuses with
    // its error box: the menu shows none, and its entries still work.
    const qsizetype tab = action->text().indexOf(u'\t');
    if (tab >= 0) {
      action->setText(action->text().left(tab));
    }
  }
  // As QLineEdit shows its own menu.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(menuEvent->globalPos());
}
