// SPDX-License-Identifier: MIT
// Preloaded (LD_PRELOAD) into each program the start-up benchmark runs, so
// that every program is timed to the same points without a line of it
// changed: when LOVE_BENCH_READY_FD names a file descriptor, the hook writes
// 'M' to it when a top-level window is first exposed (mapped, on screen), and
// 'R' once that window has drawn its first frame and a zero-timer started at
// the expose has fired: the event loop has worked through what was waiting
// and come round again.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <cstdlib>

namespace {

class ReadyWatch : public QObject {
 public:
  ReadyWatch(int fd, QObject* parent) : QObject(parent), fd_(fd)
  {
    idle_.setSingleShot(true);
    idle_.setInterval(0);
    QObject::connect(&idle_, &QTimer::timeout, this, &ReadyWatch::Signal);
  }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // The filter sees the expose before the window handles it; a zero-timer
    // started now fires once the window has drawn itself and the event loop
    // has come round again.
    if (event->type() == QEvent::Expose && !signalled_ && !idle_.isActive()) {
      const auto* window = qobject_cast<QWindow*>(watched);
      if (window != nullptr && window->isTopLevel() && window->isExposed()) {
        Write('M');
        idle_.start();
      }
    }
    return false;
  }

 private:
  void Write(char byte) const
  {
    if (write(fd_, &byte, 1) != 1) {
      std::_Exit(EXIT_FAILURE);  // the benchmark would wait in vain
    }
  }

  void Signal()
  {
    signalled_ = true;
    Write('R');
    close(fd_);
  }

  int fd_;
  QTimer idle_;
  bool signalled_ = false;
};

void InstallReadyWatch()
{
  const char* fd = std::getenv("LOVE_BENCH_READY_FD");
  if (fd == nullptr || *fd == '\0') {
    return;
  }
  QCoreApplication* application = QCoreApplication::instance();
  application->installEventFilter(
      new ReadyWatch(static_cast<int>(std::strtol(fd, nullptr, 10)), application));
}

}  // namespace

// Runs as the application object is constructed.
Q_COREAPP_STARTUP_FUNCTION(InstallReadyWatch)
