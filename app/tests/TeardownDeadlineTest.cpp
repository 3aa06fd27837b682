// SPDX-License-Identifier: MIT
// The teardown deadline in a child process each: a teardown that hangs is
// ended with the event loop's status, one that finishes is left alone.

#include "TeardownDeadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using std::chrono::milliseconds;

TEST(TeardownDeadlineDeathTest, ATeardownPastTheLimitEndsWithTheLoopsStatus)
{
  EXPECT_EXIT(
      {
        TeardownDeadline teardown;
        teardown.Start(7, milliseconds(100));
        // A teardown that never ends, as Qt's when its event threads wait on each other.
        for (;;) {
          std::this_thread::sleep_for(std::chrono::hours(1));
        }
      },
      testing::ExitedWithCode(7), "");
}

TEST(TeardownDeadlineDeathTest, ATeardownWithinTheLimitEndsAsItWould)
{
  // The deadline is far off: the process must end by its own exit(0), as
  // soon as the deadline is destroyed, not by the deadline.
  EXPECT_EXIT(
      {
        {
          TeardownDeadline teardown;
          teardown.Start(7, std::chrono::minutes(10));
        }
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
