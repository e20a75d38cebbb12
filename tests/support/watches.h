// Looks into long operations from outside, through the services they use: a test's callback
// runs at every stop poll (PollWatch, around the event pump) or at every read of the program's
// clock (ClockWatch: the camera's and the guider's waits read it all the time). Install them
// through ProgramTest::on_session_.
#pragma once
#include <functional>
#include <utility>

#include "platform/clock.h"
#include "platform/event_pump.h"

class PollWatch : public EventPump {
public:
    PollWatch(EventPump& pump, std::function<void()> on_poll) : pump_(pump), on_poll_(std::move(on_poll)) {}
    void drain(const std::function<void(PressKind)>& on_press) override
    {
        on_poll_();
        pump_.drain(on_press);
    }
    bool quitting() const override { return pump_.quitting(); }

private:
    EventPump& pump_;
    std::function<void()> on_poll_;
};

class ClockWatch : public Clock {
public:
    ClockWatch(Clock& clock, std::function<void()> on_read) : clock_(clock), on_read_(std::move(on_read)) {}
    int64_t ticks() override
    {
        on_read_();
        return clock_.ticks();
    }
    int64_t now_us() const override { return clock_.now_us(); }
    void spend(int64_t ms) override { clock_.spend(ms); }
    std::tm local_time() const override { return clock_.local_time(); }
    int64_t utc_ms() const override { return clock_.utc_ms(); }

protected:
    // A wait reads the clock as a busy loop would, so the callback sees every read.
    bool wait(int64_t deadline, const WaitStep& step) override
    {
        while (ticks() < deadline)
            if (step && !step())
                return false;
        return true;
    }

private:
    Clock& clock_;
    std::function<void()> on_read_;
};
