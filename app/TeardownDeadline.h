// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A deadline for the program's teardown once its event loop has ended. Qt's
// Wayland plugin can hang for good while it destroys its display connection:
// one of its two event threads can stop with a read of the connection still
// prepared, and the other then waits for that read forever, and the program
// with it (seen with Qt 6.4 under load). By then the window is gone and
// there is nothing to keep, so a teardown that outlasts the deadline ends
// the process with the event loop's status. A teardown that finishes in time
// is untouched, sanitizers' exit checks included.
class TeardownDeadline {
 public:
  TeardownDeadline() = default;
  // Joins the clock: the teardown is over.
  ~TeardownDeadline();
  TeardownDeadline(const TeardownDeadline&) = delete;
  TeardownDeadline& operator=(const TeardownDeadline&) = delete;
  TeardownDeadline(TeardownDeadline&&) = delete;
  TeardownDeadline& operator=(TeardownDeadline&&) = delete;

  // Starts the clock; past the limit the process ends with status.
  void Start(int status, std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable over_;
  bool done_ = false;
  std::thread clock_;
};
