// SPDX-License-Identifier: MIT
#include "ReadOnlyText.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool IsReadOnly(const QObject* object)
{
  if (const auto* edit = qobject_cast<const QLineEdit*>(object)) {
    return edit->isReadOnly();
  }
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(object)) {
    return edit->isReadOnly();
  }
  if (const auto* edit = qobject_cast<const QTextEdit*>(object)) {
    return edit->isReadOnly();
  }
  return false;
}

// Qt's own interface for the box, with editing withheld while the box is
// read-only. Everything else is Qt's: the text, the caret, the scroll bars,
// the events Qt sends for the box.
class ReadOnlyAwareText : public QAccessibleInterface {
 public:
  explicit ReadOnlyAwareText(QAccessibleInterface* qt) : qt_(qt) {}
  ~ReadOnlyAwareText() override
  {
    // The cache owns Qt's interface too; it goes with this one.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(qt_));
  }
  ReadOnlyAwareText(const ReadOnlyAwareText&) = delete;
  ReadOnlyAwareText& operator=(const ReadOnlyAwareText&) = delete;
  ReadOnlyAwareText(ReadOnlyAwareText&&) = delete;
  ReadOnlyAwareText& operator=(ReadOnlyAwareText&&) = delete;

  [[nodiscard]] bool isValid() const override { return qt_->isValid(); }
  [[nodiscard]] QObject* object() const override { return qt_->object(); }
  [[nodiscard]] QWindow* window() const override { return qt_->window(); }
  [[nodiscard]] QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override
  {
    return qt_->relations(match);
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override { return qt_->focusChild(); }
  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override
  {
    return qt_->childAt(x, y);
  }
  [[nodiscard]] QAccessibleInterface* parent() const override { return qt_->parent(); }
  [[nodiscard]] QAccessibleInterface* child(int index) const override { return qt_->child(index); }
  [[nodiscard]] int childCount() const override { return qt_->childCount(); }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override
  {
    return qt_->indexOfChild(child);
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override { return qt_->text(t); }
  void setText(QAccessible::Text t, const QString& text) override
  {
    if (t == QAccessible::Value && IsReadOnly(object())) {
      return;
    }
    qt_->setText(t, text);
  }
  [[nodiscard]] QRect rect() const override { return qt_->rect(); }
  [[nodiscard]] QAccessible::Role role() const override { return qt_->role(); }
  [[nodiscard]] QAccessible::State state() const override { return qt_->state(); }
  [[nodiscard]] QColor foregroundColor() const override { return qt_->foregroundColor(); }
  [[nodiscard]] QColor backgroundColor() const override { return qt_->backgroundColor(); }
  void* interface_cast(QAccessible::InterfaceType type) override
  {
    if (type == QAccessible::EditableTextInterface && IsReadOnly(object())) {
      return nullptr;
    }
    return qt_->interface_cast(type);
  }

 private:
  QAccessibleInterface* qt_;
};

QObject* beingWrapped = nullptr;

bool IsTextBox(QObject* object)
{
  return qobject_cast<QLineEdit*>(object) != nullptr ||
         qobject_cast<QPlainTextEdit*>(object) != nullptr ||
         qobject_cast<QTextEdit*>(object) != nullptr;
}

// Qt asks once per class in the object's ancestry, most derived first; the
// box is wrapped on the first question. Qt's own interface is made by asking
// Qt again, with this factory standing aside.
QAccessibleInterface* TextInterface(const QString& className, QObject* object)
{
  if (object == beingWrapped || object == nullptr ||
      className != QLatin1String(object->metaObject()->className()) || !IsTextBox(object)) {
    return nullptr;
  }
  beingWrapped = object;
  QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
  beingWrapped = nullptr;
  return qt == nullptr ? nullptr : new ReadOnlyAwareText(qt);
}

}  // namespace

void RefuseAccessibleEditsOfReadOnlyText()
{
  static const bool installed = [] {
    QAccessible::installFactory(TextInterface);
    return true;
  }();
  (void)installed;
}
