// The focuser's and autofocus's settings, from the side settings file "c:\autosave\Skyvane.conf"
// (the settings record has no room for them).
#pragma once

constexpr int MIN_FRAMES = 7;   // the fewest frames autofocus may be limited to

struct FocusSettings {
    // Focuser steps per second at the slow speed. Without it the program counts positions in
    // tenths of a second at the slow speed (the default 10).
    double slow_steps_per_second = 10;
    // The same at the fast speed; 0 (unknown): a fast move makes the counted position unknown.
    double fast_steps_per_second = 0;
    double step = 40;         // autofocus: steps between two frames of the curve
    double overshoot = 100;   // autofocus: steps past a target before approaching it (> backlash)
    int points_past = 3;      // autofocus: frames past the smallest star before the curve is done
    int max_frames = 40;      // autofocus: frames of the curve at most
};

// The settings in effect, read from the side settings.
FocusSettings focus_settings();
