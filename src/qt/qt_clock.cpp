/*
 * Measures time on the steady clock from the moment the clock is built: ticks in milliseconds and
 * now_us in microseconds, both starting near zero. spend lets non-input events run between sleeps
 * of at most a millisecond until a span has passed. wait sleeps towards an absolute tick deadline
 * and, given a step, calls it between one-millisecond slices, stopping early when it returns
 * false. local_time and utc_ms read the system's wall clock instead.
 */
#include "qt_clock.h"

#include <QCoreApplication>
#include <algorithm>
#include <thread>

QtClock::QtClock() : start_(std::chrono::steady_clock::now()) {}

int64_t QtClock::ticks()
{
    // Integer division truncates, so 1999 microseconds reads as 1 tick.
    return now_us() / 1000;
}

int64_t QtClock::now_us() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
}

void QtClock::spend(int64_t ms)
{
    // The deadline is in microseconds: spend(5) at now_us 12000 sets 17000.
    const int64_t deadline = now_us() + ms * 1000;
    for (;;) {
        // Repaints go on while time is spent; input waits for the next drain of the queue, so a
        // key or click is never taken outside the stop poll.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const int64_t left = deadline - now_us();
        if (left <= 0)
            break;
        // Sleeping at most a millisecond keeps events flowing at least once per millisecond, and
        // the last sleep ends on the deadline instead of overshooting it.
        std::this_thread::sleep_for(std::chrono::microseconds(std::min<int64_t>(left, 1000)));
    }
}

bool QtClock::wait(int64_t deadline, const WaitStep& step)
{
    // The tick deadline turned into a steady-clock instant, for sleeping up to it directly.
    const auto end = start_ + std::chrono::milliseconds(deadline);
    while (ticks() < deadline) {
        // A step that returns false cuts the wait short and makes it return false; a deadline
        // already reached returns true without calling step.
        if (step && !step())
            return false;
        const auto slice_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        // With no step, one sleep runs to the deadline; with one, the slice ends at whichever
        // comes first.
        std::this_thread::sleep_until(step ? std::min(slice_end, end) : end);
    }
    return true;
}

std::tm QtClock::local_time() const
{
    const std::time_t now = std::time(nullptr);
    std::tm result{};
    // localtime_r fills the caller's struct rather than a shared static one.
    localtime_r(&now, &result);
    return result;
}

int64_t QtClock::utc_ms() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
