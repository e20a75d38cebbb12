#include "guide_watch.h"

#include <cstdio>
#include <cstdlib>

#include "camera/info_dialog.h"

namespace {
struct AxisWatch {
    bool pending = false;   // a pulse waits to be judged by the next error
    int32_t error = 0;      // the error it corrected
    int32_t move = 0;       // what it should have taken off
    int wrong = 0;          // pulses in a row after which the error grew
};

int64_t missing_since = -1;   // the first frame without the star; -1 while it is seen
bool warned = false;
AxisWatch axes[2];

AxisWatch& watch_of(GuideAxis axis) { return axes[axis == GuideAxis::RA ? 0 : 1]; }

std::string seconds_text(const char* format, int64_t ms)
{
    char text[80];
    std::snprintf(text, sizeof text, format, static_cast<int>(ms / 1000));
    return text;
}
}

void reset_guide_watch()
{
    missing_since = -1;
    warned = false;
    forget_corrections();
    guide_status.clear();
}

void forget_corrections()
{
    axes[0] = axes[1] = AxisWatch{};
}

MissingStar star_missing(int64_t now_ms)
{
    // Nothing was corrected on this frame: the pulses before the gap are not judged after it.
    forget_corrections();
    if (missing_since < 0)
        missing_since = now_ms;
    const int64_t missing = now_ms - missing_since;
    if (missing >= STAR_MISSING_LIMIT_MS)
        return MissingStar::GiveUp;
    if (missing < STAR_MISSING_WARN_MS)
        return MissingStar::Waiting;
    guide_status = seconds_text("Guide star missing for %d s - no corrections", missing);
    if (warned)
        return MissingStar::Waiting;
    warned = true;
    return MissingStar::Warn;
}

void star_seen(int64_t now_ms)
{
    if (warned)
        guide_status = seconds_text("Guide star back after %d s", now_ms - missing_since);
    missing_since = -1;
    warned = false;
}

bool runaway(GuideAxis axis, int32_t error)
{
    AxisWatch& a = watch_of(axis);
    if (!a.pending)
        return false;
    a.pending = false;
    const int32_t towards_pulse = a.error > 0 ? error - a.error : a.error - error;
    a.wrong = towards_pulse * 2 >= a.move ? a.wrong + 1 : 0;
    return a.wrong >= RUNAWAY_CORRECTIONS && std::abs(error) >= RUNAWAY_MIN_ERROR;
}

void pulse_sent(GuideAxis axis, int32_t error, int32_t move)
{
    AxisWatch& a = watch_of(axis);
    if (move < RUNAWAY_MIN_MOVE) {
        a = AxisWatch{};
        return;
    }
    a.pending = true;
    a.error = error;
    a.move = move;
}

std::string star_lost_text()
{
    return seconds_text("Sorry. Guide star lost.\n\nNo star in the guide frames for %d seconds (clouds, or the star "
                        "has left the guide frame).",
                        STAR_MISSING_LIMIT_MS);
}

std::string runaway_text(GuideAxis axis)
{
    const bool ra = axis == GuideAxis::RA;
    return std::string("The mount moves the guide star the wrong way in ") + (ra ? "RA" : "Dec") +
           ": every correction made the error larger.\n\nChange \"" +
           (ra ? "Swap e/w direction" : "Swap n/s direction") +
           "\" in Set Program Defaults and start guiding again.";
}
