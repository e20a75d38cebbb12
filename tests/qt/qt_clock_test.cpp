// The real clock's wait: a deadline already reached returns at once, and a step that says no ends
// the wait before any sleep. (How little of a core a wait takes is measured by bench/clock_bench.)
#include <gtest/gtest.h>

#include "qt/qt_clock.h"

TEST(QtClockWait, ReturnsAtOnceWhenTheDeadlineHasPassedOrTheStepSaysNo)
{
    QtClock clock;
    int steps = 0;
    auto count = [&] { ++steps; return false; };
    EXPECT_TRUE(clock.wait_until(clock.ticks() - 1, count));
    EXPECT_EQ(steps, 0);
    const int64_t start = clock.ticks();
    EXPECT_FALSE(clock.wait_until(start + 60000, count));
    EXPECT_EQ(steps, 1);
    EXPECT_LT(clock.ticks(), start + 60000);
}
