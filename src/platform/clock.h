// The program's one clock: milliseconds for every wait and the local calendar time for stamps.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>

class Clock {
public:
    // What a wait does between two reads of the clock (keeps a device busy, polls for a stop);
    // false ends the wait early.
    using WaitStep = std::function<bool()>;

    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start. Program code reads time only here; the virtual
    // clock advances by a small quantum on every read so that busy loops end.
    virtual int64_t ticks() = 0;
    // Microseconds since the same start, without advancing (devices and logs use it).
    virtual int64_t now_us() const = 0;
    // Lets MS milliseconds pass: a device spending time, or a wait that gives the CPU back.
    virtual void spend(int64_t ms) = 0;
    // Local wall-clock calendar time at this moment.
    virtual std::tm local_time() const = 0;
    // Universal time at this moment in milliseconds since 1970, by the computer's time zone.
    virtual int64_t utc_ms() const = 0;

    // Returns once ticks() has reached DEADLINE, reading the clock at least once. Every wait of
    // the program goes through here: the real clock sleeps instead of spinning a core.
    void wait_until(int64_t deadline) { wait(deadline, {}); }
    // The same, running STEP between two reads; false when STEP ended the wait.
    bool wait_until(int64_t deadline, const WaitStep& step) { return wait(deadline, step); }
    void wait_ms(int64_t ms) { wait_until(ticks() + ms); }

protected:
    // The wait itself: `while (ticks() < deadline) if (step && !step()) return false;` in effect.
    virtual bool wait(int64_t deadline, const WaitStep& step) = 0;
};
