// The virtual clock's wait ends where a loop reading the clock until the deadline ends, so a wait
// moved onto the clock keeps every virtual time the loop gave.
#include <gtest/gtest.h>

#include "script/virtual_clock.h"

namespace {
// Two clocks at one time: one for a hand-written busy wait, one for wait_until.
struct Pair {
    VirtualClock loop{0}, wait{0};
    void start_at_us(int64_t us) { loop.advance_to_us(us); wait.advance_to_us(us); }
};

TEST(VirtualClockWait, EndsWhereTheBusyLoopEnds)
{
    struct Case { int64_t start_us, deadline; };
    const Case cases[] = {
        {0, 0}, {0, 1}, {0, 70}, {999, 1}, {1000, 1}, {1001, 1},    // at, just before and after
        {1234567, 1234}, {1234567, 1235}, {1234567, 1300},           // off the quantum
        {5000, 2},                                                    // deadline passed: one read
        {0, -5}, {7, 60000},
    };
    for (const Case& c : cases) {
        Pair p;
        p.start_at_us(c.start_us);
        while (p.loop.ticks() < c.deadline) {
        }
        p.wait.wait_until(c.deadline);
        EXPECT_EQ(p.wait.now_us(), p.loop.now_us()) << c.start_us << " -> " << c.deadline;
    }
}

TEST(VirtualClockWait, WaitMsAndStepsBetweenReads)
{
    Pair p;
    p.start_at_us(333);
    const int64_t end = p.loop.ticks() + 200;
    while (p.loop.ticks() < end) {
    }
    p.wait.wait_ms(200);
    EXPECT_EQ(p.wait.now_us(), p.loop.now_us());

    // A step runs between every two reads, as the body of the loop did, and may spend time.
    int loop_steps = 0, wait_steps = 0;
    const int64_t deadline = p.loop.now_us() / 1000 + 50;
    while (p.loop.ticks() < deadline) {
        p.loop.spend(3);
        ++loop_steps;
    }
    EXPECT_TRUE(p.wait.wait_until(deadline, [&] { p.wait.spend(3); ++wait_steps; return true; }));
    EXPECT_EQ(wait_steps, loop_steps);
    EXPECT_EQ(p.wait.now_us(), p.loop.now_us());

    // A step that says no ends the wait there.
    int steps = 0;
    const int64_t before = p.wait.now_us();
    EXPECT_FALSE(p.wait.wait_until(p.wait.ticks() + 1000, [&] { return ++steps < 3; }));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(p.wait.now_us(), before + 4 * VirtualClock::QUANTUM_US);   // the deadline's read and three
}
}
