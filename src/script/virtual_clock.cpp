/*
 * Keeps program time for headless runs: a virtual count of microseconds that moves on reads,
 * spends and waits, and that can be switched to follow steady real time from where it stands. The
 * calendar time is the start time plus the elapsed seconds.
 */
#include "virtual_clock.h"

#include <cstdio>
#include <string>
#include <thread>

std::tm VirtualClock::local_time() const
{
    // Only whole elapsed seconds are added to the start time.
    const std::time_t t = start_ + static_cast<std::time_t>(now_us() / 1000000);
    std::tm out {};
    localtime_r(&t, &out);
    return out;
}

int64_t VirtualClock::real_us() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - origin_).count();
}

void VirtualClock::set_realtime()
{
    // The origin is set back by the virtual time reached, so real_us continues from now_ without a
    // jump.
    origin_ = std::chrono::steady_clock::now() - std::chrono::microseconds(now_);
    realtime_ = true;
}

int64_t VirtualClock::ticks()
{
    if (realtime_)
        return real_us() / 1000;
    // Each virtual read moves time on by a quantum, 250 µs, so four reads make one millisecond and
    // a loop polling ticks() reaches any deadline.
    now_ += QUANTUM_US;
    return now_ / 1000;
}

int64_t VirtualClock::now_us() const
{
    return realtime_ ? real_us() : now_;
}

void VirtualClock::spend(int64_t ms)
{
    if (ms <= 0)
        return;
    if (realtime_)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    else
        now_ += ms * 1000;
}

void VirtualClock::advance_to_us(int64_t us)
{
    if (realtime_)
        std::this_thread::sleep_until(origin_ + std::chrono::microseconds(us));
    else if (us > now_)
        now_ = us;
}

bool VirtualClock::wait(int64_t deadline, const WaitStep& step)
{
    if (realtime_) {
        // Sleeps to the deadline; with a step, in slices of at most a millisecond between steps.
        const auto end = origin_ + std::chrono::milliseconds(deadline);
        while (ticks() < deadline) {
            if (step && !step())
                return false;
            const auto slice_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
            // With a step the sleep is cut to slices of at most a millisecond; without one it
            // sleeps to the deadline at once.
            std::this_thread::sleep_until(step ? std::min(slice_end, end) : end);
        }
        return true;
    }
    if (step) {
        while (ticks() < deadline)
            if (!step())
                return false;
        return true;
    }
    // The reads a loop would make: at least one, and as many as bring the time to the deadline.
    const int64_t short_by = deadline * 1000 - now_;
    // From now_ = 0 to a 10 ms deadline, 10000 µs short gives 40 reads, ending at exactly 10000;
    // already at or past the deadline, one read is still counted.
    const int64_t reads = short_by <= 0 ? 1 : (short_by + QUANTUM_US - 1) / QUANTUM_US;
    now_ += reads * QUANTUM_US;
    return true;
}

bool VirtualClock::parse_start(const std::string& text, std::time_t& out)
{
    std::tm tm {};
    char tail = 0;
    // The trailing %c makes any text after the seconds produce 7 fields, which is rejected.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &tail) != 6)
        return false;
    if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
        tm.tm_min > 59 || tm.tm_sec > 60)
        return false;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // A value of -1 lets mktime decide whether daylight saving time applies.
    tm.tm_isdst = -1;
    out = std::mktime(&tm);
    return out != static_cast<std::time_t>(-1);
}
