// SPDX-License-Identifier: MIT
#include "FormSupport.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QWidget>

#include <string>
#include <utility>

KeyPressFilter::KeyPressFilter(QWidget* watched, Handler handler)
    : QObject(watched), handler_(std::move(handler))
{
  watched->installEventFilter(this);
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event)
{
  switch (event->type()) {
    case QEvent::KeyPress:
      return FilterKeyPress(watched, event);
    case QEvent::InputMethod:
      return FilterInputMethod(watched, event);
    default:
      return false;
  }
}

bool KeyPressFilter::FilterKeyPress(QObject* watched, QEvent* event)
{
  const auto* keyEvent = dynamic_cast<const QKeyEvent*>(event);
  if (keyEvent == nullptr) {
    return false;
  }
  switch (keyEvent->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:  // X11 gives it the text "\x7f", but it is an editing key
      return false;
    default:
      break;
  }
  const std::u32string typed = keyEvent->text().toStdU32String();
  if (typed.empty()) {
    return false;
  }
  std::u32string kept;
  bool changed = false;
  for (const char32_t original : typed) {
    char32_t key = original;
    handler_(watched, key);
    // A zero out means discarded, even for a typed NUL (Ctrl+Space on X11).
    changed = changed || key != original || key == 0;
    if (key != 0) {
      kept.push_back(key);
    }
  }
  if (!changed) {
    return false;  // the widget gets the key as it was typed
  }
  // Something was discarded or replaced: the widget gets only what is left,
  // so a refused Ctrl+V or Ctrl+X never reaches its shortcut handling.
  if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
    QString printable;
    for (const char32_t key : kept) {
      if (key >= 0x20 && key != 0x7f) {
        printable += QString::fromStdU32String(std::u32string(1, key));
      }
    }
    if (!printable.isEmpty()) {
      edit->insert(printable);
    }
  }
  return true;
}

bool KeyPressFilter::FilterInputMethod(QObject* watched, QEvent* event)
{
  const auto* imEvent = dynamic_cast<const QInputMethodEvent*>(event);
  if (imEvent == nullptr) {
    return false;
  }
  const std::u32string committed = imEvent->commitString().toStdU32String();
  for (const char32_t original : committed) {
    char32_t key = original;
    handler_(watched, key);
    if (key != original || key == 0) {
      // Deliver the composition state without the commit, so the input
      // method and the field stay in step.
      QInputMethodEvent withoutCommit(imEvent->preeditString(), imEvent->attributes());
      QCoreApplication::sendEvent(watched, &withoutCommit);
      return true;
    }
  }
  return false;
}

void UseThaiFontsInPlaceOf(const QString& family)
{
  if (QFont::substitutes(family).isEmpty()) {
    QFont::insertSubstitutions(
        family, {QStringLiteral("Loma"), QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Thai"),
                 QStringLiteral("Garuda")});
  }
}

void FocusControl(QWidget* control)
{
  control->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // The same selection as selectAll(), cursor at the end, but selectAll()
    // also lays the whole text out again: a quarter of a second for a 1 MB
    // pasted name.
    edit->setSelection(0, static_cast<int>(edit->text().size()));
  }
}

void AutoSizeLabel(QLabel* label)
{
  const QRect designed = label->geometry();
  const QSize needed = label->sizeHint();
  QRect fitted(QPoint(0, 0), needed);
  if (label->alignment().testFlag(Qt::AlignRight)) {
    fitted.moveRight(designed.right());
  } else {
    fitted.moveLeft(designed.left());
  }
  fitted.moveTop(designed.top() + (designed.height() - needed.height()) / 2);
  label->setGeometry(fitted);
}

void ApplyGlyph(QPushButton* button)
{
  const QString source = button->property("glyph").toString();
  if (source.isEmpty()) {
    return;
  }
  const QImage strip(source);
  if (strip.isNull()) {
    return;
  }
  const int side = strip.height();
  const QRgb transparent = strip.pixel(0, side - 1);
  auto image = [&](int index) {
    QPixmap pixmap = QPixmap::fromImage(strip.copy(index * side, 0, side, side));
    pixmap.setMask(pixmap.createMaskFromColor(QColor::fromRgb(transparent), Qt::MaskInColor));
    return pixmap;
  };
  QIcon icon;
  icon.addPixmap(image(0), QIcon::Normal);
  if (strip.width() >= 2 * side) {
    icon.addPixmap(image(1), QIcon::Disabled);
  }
  button->setIcon(icon);
  button->setIconSize(QSize(side, side));
}

namespace {

QSet<QString>& ApplicationWindowClasses()
{
  static QSet<QString> names;
  return names;
}

// Qt asks once per class in the widget's ancestry, most derived first.
QAccessibleInterface* ApplicationWindowInterface(const QString& className, QObject* object)
{
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->isWindow() || !ApplicationWindowClasses().contains(className)) {
    return nullptr;
  }
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void PresentAsApplicationWindow(QWidget* form)
{
  static const bool installed = [] {
    QAccessible::installFactory(ApplicationWindowInterface);
    return true;
  }();
  (void)installed;
  ApplicationWindowClasses().insert(QString::fromLatin1(form->metaObject()->className()));
}

ScreenCentring::ScreenCentring(QWidget* window) : QObject(window), window_(window)
{
  window->installEventFilter(this);
}

bool ScreenCentring::eventFilter(QObject* watched, QEvent* event)
{
  if (watched != window_ || settled_) {
    return false;
  }
  switch (event->type()) {
    case QEvent::Show:
      Centre();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (window_->frameGeometry().size() != centredFrameSize_) {
        Centre();
      }
      break;
    case QEvent::WindowActivate:
      settled_ = true;
      if (window_->frameGeometry().size() != centredFrameSize_) {
        Centre();
      }
      break;
    default:
      break;
  }
  return false;
}

void ScreenCentring::Centre()
{
  const QScreen* screen = window_->screen();
  if (screen == nullptr) {
    return;
  }
  const QRect frame = window_->frameGeometry();
  centredFrameSize_ = frame.size();
  QRect target(QPoint(0, 0), frame.size());
  target.moveCenter(screen->geometry().center());
  if (target.topLeft() != frame.topLeft()) {
    window_->move(target.topLeft());  // a top-level's position is its frame's
  }
}
