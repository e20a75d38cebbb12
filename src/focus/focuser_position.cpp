/*
 * Keeps the focuser's position. A focuser that reports one is read directly; otherwise steps are
 * counted as motion time multiplied by the rate of the speed used. move_focuser makes one move of
 * given steps and waits on the clock until it arrives, is stopped or times out. start_focuser_run
 * and stop_focuser_run time a button move. Both paths end in count, which adds the move to the
 * counted position and makes that position unknown when the rate is 0.
 */
#include "focuser_position.h"

#include <cmath>

#include "focus_settings.h"
#include "platform/clock.h"
#include "platform/services.h"

namespace {
// Steps since the last reset, larger towards In; known stays false from a move at rate 0 until
// reset_focuser_position.
double counted = 0;
bool known = true;
// The button move under way, with the tick it started at, so its time can be counted when it
// stops.
struct Run {
    bool on = false;
    FocusDirection direction = FocusDirection::In;
    FocusSpeed speed = FocusSpeed::Slow;
    int64_t since_ms = 0;
};
Run run;

double sign_of(FocusDirection d)
{
    return d == FocusDirection::In ? 1.0 : -1.0;
}

void count(FocusDirection direction, FocusSpeed speed, int64_t ms)
{
    const FocusSettings s = focus_settings();
    const double rate = speed == FocusSpeed::Slow ? s.slow_steps_per_second : s.fast_steps_per_second;
    // Only the fast rate can be 0, since focus_settings keeps the slow rate positive.
    if (rate <= 0)
        known = false;
    // E.g. Out at 10 steps/s for 2500 ms: -1 x 10 x 2.5 = -25 steps.
    counted += sign_of(direction) * rate * double(ms) / 1000.0;
}
}

std::optional<double> focuser_position()
{
    // A reported position always wins over the counted one.
    if (const auto reported = active_focuser().position())
        return double(*reported);
    if (!known)
        return std::nullopt;
    return counted;
}

double focuser_in_sign()
{
    Focuser& focuser = active_focuser();
    // Counted positions grow with In, so +1 when nothing is reported.
    return focuser.position() ? focuser.position_in_sign() : 1.0;
}

void reset_focuser_position()
{
    counted = 0;
    known = true;
    run = {};
}

MoveResult move_focuser(FocusDirection direction, double steps, const MoveGoesOn& goes_on)
{
    Focuser& focuser = active_focuser();
    Clock& clock = *services().clock;
    if (steps <= 0)
        return MoveResult::Done;
    const auto from = focuser.position();
    // Where the focuser reports its position and makes a move of given steps, one such move;
    // otherwise a run at the slow speed.
    const int whole_steps = int(std::lround(steps));
    // move_exactly is tried only with a reported position; an empty answer falls back to a slow
    // run.
    const std::optional<bool> exact = from ? focuser.move_exactly(direction, whole_steps) : std::nullopt;
    if (exact ? !*exact : !focuser.start(direction, FocusSpeed::Slow))
        return MoveResult::Unreachable;
    const int64_t start = clock.ticks();
    bool finished;
    if (from) {
        // A focuser that reports its position moves until it has gone the steps.
        const double way = sign_of(direction) * focuser.position_in_sign();
        // E.g. from 1000, In, position_in_sign -1: way -1, target 960; arrived once the position
        // is at or below 960.
        const double target = *from + way * (exact ? whole_steps : steps);
        const auto arrived = [&] {
            const auto now = focuser.position();
            return now && way * (double(*now) - target) >= 0;
        };
        // A stuck focuser gives up after three times the time the steps should take.
        const double expected_ms = steps / focus_settings().slow_steps_per_second * 1000.0;
        // Waits while the focuser has not arrived and goes_on holds; e.g. 40 steps at 10 steps/s
        // expect 4000 ms, giving up after 17000 ms.
        clock.wait_until(start + 5000 + std::llround(3 * expected_ms), [&] { return !arrived() && goes_on(); });
        // Judged by arrival, so a timeout and a stop both give Stopped.
        finished = arrived();
    } else {
        const int64_t ms = std::llround(steps / focus_settings().slow_steps_per_second * 1000.0);
        finished = clock.wait_until(start + ms, goes_on);
    }
    // The time is counted for reporting focusers too, so the counted position keeps up.
    focuser.stop();
    count(direction, FocusSpeed::Slow, clock.ticks() - start);
    return finished ? MoveResult::Done : MoveResult::Stopped;
}

bool start_focuser_run(FocusDirection direction, FocusSpeed speed)
{
    // A new run first stops and counts the old one.
    if (run.on)
        stop_focuser_run();
    if (!active_focuser().start(direction, speed))
        return false;
    run = {true, direction, speed, services().clock->ticks()};
    return true;
}

void stop_focuser_run()
{
    if (!run.on)
        return;
    active_focuser().stop();
    count(run.direction, run.speed, services().clock->ticks() - run.since_ms);
    run.on = false;
}

bool focuser_running()
{
    return run.on;
}
