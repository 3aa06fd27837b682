// SPDX-License-Identifier: MIT
#include "Announcement.h"

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleInterface>
#include <QObject>
#include <QPointer>
#include <QWindow>
#endif

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

// A notification that is no control: it has no object, no place on screen
// and no children, and its window does not count it among its own, so it is
// found only through the event that shows it. Its name is the text.
class Notice : public QAccessibleInterface {
 public:
  explicit Notice(QWidget* window) : window_(window) {}

  void SetText(const QString& text) { text_ = text; }

  [[nodiscard]] bool isValid() const override { return !window_.isNull(); }
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QWindow* window() const override
  {
    return window_.isNull() ? nullptr : window_->windowHandle();
  }
  [[nodiscard]] QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation /*match*/) const override
  {
    return {};
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override { return nullptr; }
  [[nodiscard]] QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override
  {
    return nullptr;
  }
  [[nodiscard]] QAccessibleInterface* parent() const override
  {
    return window_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(window_.data());
  }
  [[nodiscard]] QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* /*child*/) const override
  {
    return -1;
  }
  [[nodiscard]] QString text(QAccessible::Text t) const override
  {
    return t == QAccessible::Name ? text_ : QString();
  }
  void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
  [[nodiscard]] QRect rect() const override { return {}; }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Notification; }
  [[nodiscard]] QAccessible::State state() const override
  {
    QAccessible::State state;
    state.readOnly = true;
    return state;
  }

 private:
  QPointer<QWidget> window_;
  QString text_;
};

// Keeps a window's notice registered with Qt's accessibility (which owns it)
// for as long as the window lives.
class NoticeHolder : public QObject {
 public:
  explicit NoticeHolder(QWidget* window)
      : QObject(window),
        notice_(new Notice(window)),
        id_(QAccessible::registerAccessibleInterface(notice_))
  {
    setObjectName(Name());
  }
  ~NoticeHolder() override { QAccessible::deleteAccessibleInterface(id_); }
  NoticeHolder(const NoticeHolder&) = delete;
  NoticeHolder& operator=(const NoticeHolder&) = delete;
  NoticeHolder(NoticeHolder&&) = delete;
  NoticeHolder& operator=(NoticeHolder&&) = delete;

  static QString Name() { return QStringLiteral("love_announcement_notice"); }
  [[nodiscard]] Notice* notice() const { return notice_; }

 private:
  Notice* notice_;
  QAccessible::Id id_;
};

#endif

}  // namespace

void Announce(QWidget* source, const QString& text)
{
  if (!QAccessible::isActive()) {
    return;  // no assistive technology is listening
  }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent announcement(source, text);
  QAccessible::updateAccessibility(&announcement);
#else
  QWidget* window = source->window();
  auto* holder = dynamic_cast<NoticeHolder*>(
      window->findChild<QObject*>(NoticeHolder::Name(), Qt::FindDirectChildrenOnly));
  if (holder == nullptr) {
    holder = new NoticeHolder(window);
  }
  holder->notice()->SetText(text);
  QAccessibleEvent shown(holder->notice(), QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
#endif
}
