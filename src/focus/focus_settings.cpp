/*
 * Builds the focuser and autofocus settings from the side settings, starting from the defaults in
 * FocusSettings.
 */
#include "focus_settings.h"

#include <algorithm>

#include "platform/side_settings.h"

FocusSettings focus_settings()
{
    const SideSettings& side = side_settings();
    FocusSettings s;
    // A zero or negative value keeps the default: autofocus.step = -5 gives 40.
    const auto positive = [&](const char* key, double fallback) {
        const double v = side.get_double(key, fallback);
        return v > 0 ? v : fallback;
    };
    s.slow_steps_per_second = positive("focuser.slow_steps_per_second", s.slow_steps_per_second);
    // The fast rate may be 0 (unknown), so only negatives are raised, to 0.
    s.fast_steps_per_second = std::max(0.0, side.get_double("focuser.fast_steps_per_second", s.fast_steps_per_second));
    s.step = positive("autofocus.step", s.step);
    s.overshoot = positive("autofocus.overshoot", s.overshoot);
    s.points_past = side.get_int("autofocus.points_past", s.points_past, 2, 20);
    s.max_frames = side.get_int("autofocus.max_frames", s.max_frames, MIN_FRAMES, 500);
    return s;
}
