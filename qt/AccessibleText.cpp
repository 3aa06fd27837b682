// SPDX-License-Identifier: MIT
#include "AccessibleText.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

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

// Qt's own interface for an object, passed through; the classes below change
// what they must.
class QtInterface : public QAccessibleInterface {
 public:
  explicit QtInterface(QAccessibleInterface* qt) : qt_(qt) {}
  ~QtInterface() override
  {
    // The cache owns Qt's interface too; it goes with this one.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(qt_));
  }
  QtInterface(const QtInterface&) = delete;
  QtInterface& operator=(const QtInterface&) = delete;
  QtInterface(QtInterface&&) = delete;
  QtInterface& operator=(QtInterface&&) = delete;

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
  void setText(QAccessible::Text t, const QString& text) override { qt_->setText(t, text); }
  [[nodiscard]] QRect rect() const override { return qt_->rect(); }
  [[nodiscard]] QAccessible::Role role() const override { return qt_->role(); }
  [[nodiscard]] QAccessible::State state() const override { return qt_->state(); }
  [[nodiscard]] QColor foregroundColor() const override { return qt_->foregroundColor(); }
  [[nodiscard]] QColor backgroundColor() const override { return qt_->backgroundColor(); }
  void* interface_cast(QAccessible::InterfaceType type) override
  {
    return qt_->interface_cast(type);
  }

 protected:
  [[nodiscard]] QAccessibleInterface* qt() const { return qt_; }

 private:
  QAccessibleInterface* qt_;
};

// A text box: its editing withheld while it is read-only and its text
// interface adjusted (see AccessibleText.h). Everything else is Qt's: the
// text, the caret, the scroll bars, the events Qt sends for the box.
class AccessibleTextBox : public QtInterface, public QAccessibleTextInterface {
 public:
  using QtInterface::QtInterface;

  using QtInterface::text;
  void setText(QAccessible::Text t, const QString& text) override
  {
    if (t == QAccessible::Value && IsReadOnly(object())) {
      return;
    }
    QtInterface::setText(t, text);
  }
  void* interface_cast(QAccessible::InterfaceType type) override
  {
    if (type == QAccessible::EditableTextInterface && IsReadOnly(object())) {
      return nullptr;
    }
    if (type == QAccessible::TextInterface) {
      return qtText() == nullptr ? nullptr : static_cast<QAccessibleTextInterface*>(this);
    }
    return QtInterface::interface_cast(type);
  }

  // The text interface: Qt's, but for the runs, the language and the ends.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override
  {
    qtText()->selection(selectionIndex, startOffset, endOffset);
  }
  [[nodiscard]] int selectionCount() const override { return qtText()->selectionCount(); }
  void addSelection(int startOffset, int endOffset) override
  {
    qtText()->addSelection(AtMostEnd(startOffset), AtMostEnd(endOffset));
  }
  void removeSelection(int selectionIndex) override { qtText()->removeSelection(selectionIndex); }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override
  {
    qtText()->setSelection(selectionIndex, AtMostEnd(startOffset), AtMostEnd(endOffset));
  }
  [[nodiscard]] int cursorPosition() const override { return qtText()->cursorPosition(); }
  void setCursorPosition(int position) override
  {
    qtText()->setCursorPosition(AtMostEnd(position));
  }
  [[nodiscard]] QString text(int startOffset, int endOffset) const override
  {
    return qtText()->text(AtMostEnd(startOffset), AtMostEnd(endOffset));
  }
  [[nodiscard]] QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const override
  {
    return qtText()->textBeforeOffset(offset, boundaryType, startOffset, endOffset);
  }
  [[nodiscard]] QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const override
  {
    return qtText()->textAfterOffset(offset, boundaryType, startOffset, endOffset);
  }
  [[nodiscard]] QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const override
  {
    return qtText()->textAtOffset(offset, boundaryType, startOffset, endOffset);
  }
  [[nodiscard]] int characterCount() const override { return qtText()->characterCount(); }
  [[nodiscard]] QRect characterRect(int offset) const override
  {
    return qtText()->characterRect(offset);
  }
  [[nodiscard]] int offsetAtPoint(const QPoint& point) const override
  {
    return qtText()->offsetAtPoint(point);
  }
  void scrollToSubstring(int startIndex, int endIndex) override
  {
    qtText()->scrollToSubstring(startIndex, endIndex);
  }
  [[nodiscard]] QString attributes(int offset, int* startOffset, int* endOffset) const override
  {
    QString attributes = qtText()->attributes(offset, startOffset, endOffset);
    const int count = characterCount();
    if (qobject_cast<const QLineEdit*>(object()) != nullptr && offset >= 0 && offset < count) {
      // A line edit has one format for all its text.
      *startOffset = 0;
      *endOffset = count;
    }
    const auto* widget = qobject_cast<const QWidget*>(object());
    if (widget != nullptr && widget->testAttribute(Qt::WA_SetLocale)) {
      if (!attributes.isEmpty() && !attributes.endsWith(u';')) {
        attributes += u';';
      }
      attributes += QStringLiteral("language:%1;").arg(widget->locale().bcp47Name());
    }
    return attributes;
  }

 private:
  [[nodiscard]] QAccessibleTextInterface* qtText() const { return qt()->textInterface(); }
  // Offsets past the end are the end; -1 keeps its meaning (the end) for Qt.
  // Orca asks for the character after the last one when it has read a box
  // through, and puts the caret there.
  [[nodiscard]] int AtMostEnd(int offset) const { return std::min(offset, characterCount()); }
};

// The error box, with its message as its own text: Orca 48 reads an alert's
// description or text and then only labels of three words or more, and a
// Thai sentence, written without spaces, is one word to it; Orca 43 reads the
// labels and then the description too, so a description would be heard twice.
class AccessibleMessageBox : public QtInterface, public QAccessibleTextInterface {
 public:
  using QtInterface::QtInterface;

  using QtInterface::text;
  void* interface_cast(QAccessible::InterfaceType type) override
  {
    if (type == QAccessible::TextInterface) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    return QtInterface::interface_cast(type);
  }

  void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override
  {
    *startOffset = 0;
    *endOffset = 0;
  }
  [[nodiscard]] int selectionCount() const override { return 0; }
  void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
  void removeSelection(int /*selectionIndex*/) override {}
  void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
  [[nodiscard]] int cursorPosition() const override { return 0; }
  void setCursorPosition(int /*position*/) override {}
  [[nodiscard]] QString text(int startOffset, int endOffset) const override
  {
    const QString all = Message();
    const auto size = static_cast<int>(all.size());
    const int end = endOffset < 0 ? size : std::min(endOffset, size);
    const int start = std::clamp(startOffset, 0, end);
    return all.mid(start, end - start);
  }
  [[nodiscard]] int characterCount() const override { return static_cast<int>(Message().size()); }
  [[nodiscard]] QRect characterRect(int /*offset*/) const override { return {}; }
  [[nodiscard]] int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
  void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
  [[nodiscard]] QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
  {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

 private:
  [[nodiscard]] QString Message() const
  {
    const auto* box = qobject_cast<const QMessageBox*>(object());
    return box == nullptr ? QString() : box->text();
  }
};

QObject* beingWrapped = nullptr;

bool IsMessageBox(QObject* object) { return qobject_cast<QMessageBox*>(object) != nullptr; }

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
      className != QLatin1String(object->metaObject()->className()) ||
      !(IsTextBox(object) || IsMessageBox(object))) {
    return nullptr;
  }
  beingWrapped = object;
  QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
  beingWrapped = nullptr;
  if (qt == nullptr) {
    return nullptr;
  }
  if (IsMessageBox(object)) {
    return new AccessibleMessageBox(qt);
  }
  return new AccessibleTextBox(qt);
}

// The object whose focus was last reported.
QPointer<QObject>& ReportedFocus()
{
  static QPointer<QObject> focus;
  return focus;
}

QAccessible::UpdateHandler qtUpdateHandler = nullptr;

void ReportUpdate(QAccessibleEvent* event)
{
  const QAccessible::Event type = event->type();
  if (type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
      type == QAccessible::TextUpdated) {
    QAccessibleInterface* source = event->accessibleInterface();
    if (source == nullptr || source->textInterface() == nullptr) {
      return;  // no text to tell of (the error box's label, on Qt 6.8)
    }
  }
  if (type == QAccessible::Focus) {
    ReportedFocus() = event->object();
  } else if (type == QAccessible::TextSelectionChanged) {
    const auto* edit = qobject_cast<const QLineEdit*>(event->object());
    if (edit != nullptr && (!edit->hasFocus() || ReportedFocus().data() != edit)) {
      return;  // the field's focus, when reported, tells its selection
    }
  }
  if (qtUpdateHandler != nullptr) {
    qtUpdateHandler(event);
    return;
  }
  // No handler of Qt's: the event goes to the platform, as Qt sends it
  // when no handler is installed.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(ReportUpdate);
}

}  // namespace

void AdjustAccessibleTextBoxes()
{
  static const bool installed = [] {
    QAccessible::installFactory(TextInterface);
    qtUpdateHandler = QAccessible::installUpdateHandler(ReportUpdate);
    return true;
  }();
  (void)installed;
}
