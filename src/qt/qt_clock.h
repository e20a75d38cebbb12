// The real clock: a steady millisecond count for waits and the system's local calendar time.
#pragma once
#include <chrono>

#include "platform/clock.h"

class QtClock : public Clock {
public:
    QtClock();
    int64_t ticks() override;
    int64_t now_us() const override;
    // Lets MS milliseconds pass while the window stays alive: pending events are processed
    // between sleeps of at most one millisecond.
    void spend(int64_t ms) override;
    std::tm local_time() const override;
    int64_t utc_ms() const override;

protected:
    // Sleeps to the deadline; with a step, in slices of at most a millisecond between steps.
    // Events are not processed, as a spinning wait would not.
    bool wait(int64_t deadline, const WaitStep& step) override;

private:
    std::chrono::steady_clock::time_point start_;
};
