// SPDX-License-Identifier: MIT
#include "TeardownDeadline.h"

#include <cstdlib>

void TeardownDeadline::Start(int status, std::chrono::milliseconds limit)
{
  clock_ = std::thread([this, status, limit] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!over_.wait_for(lock, limit, [this] { return done_; })) {
      // Not exit(): the static destructors would run beside a teardown
      // that is still under way on the main thread.
      std::_Exit(status);
    }
  });
}

TeardownDeadline::~TeardownDeadline()
{
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  over_.notify_one();
  if (clock_.joinable()) {
    clock_.join();
  }
}
