// SPDX-License-Identifier: MIT
#include "WindowDestroyedWatch.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The DestroyNotify event as the X11 protocol lays it out (xcb's
// xcb_destroy_notify_event_t), declared here so that the build needs no X11
// headers and other platforms compile the same file.
struct DestroyNotifyEvent {
  std::uint8_t responseType;
  std::uint8_t pad;
  std::uint16_t sequence;
  std::uint32_t event;
  std::uint32_t window;
};
constexpr std::uint8_t kDestroyNotify = 17;
constexpr std::uint8_t kSentEventFlag = 0x80;

}  // namespace

WindowDestroyedWatch::WindowDestroyedWatch(QWidget* window, std::function<void()> whenDestroyed)
    : QObject(window), window_(window), whenDestroyed_(std::move(whenDestroyed))
{
  QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowDestroyedWatch::~WindowDestroyedWatch()
{
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowDestroyedWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                             qintptr* /*result*/)
{
  if (eventType != "xcb_generic_event_t" || message == nullptr) {
    return false;
  }
  DestroyNotifyEvent event{};
  std::memcpy(&event, message, sizeof event);
  if ((event.responseType & ~kSentEventFlag) != kDestroyNotify) {
    return false;
  }
  const QWindow* handle = window_->windowHandle();
  if (handle != nullptr && event.window == handle->winId()) {
    whenDestroyed_();
  }
  return false;
}
