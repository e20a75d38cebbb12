// Autofocus (command 952): focus frames across focus in equal steps of the focuser, the focus
// curve fitted, and the focuser brought to the curve's minimum, always approaching it moving in
// so the focuser's backlash is taken up the same way as for every frame of the curve.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "focus_curve.h"

enum class AutofocusEnd {
    Focused,
    Stopped,   // a key or a click: the focuser stays where it is
    NoFocuser,
    NoCamera,
    NoStar,     // no star in the first frame
    StarLost,   // the focuser goes back to where it started
    BadCurve,   // no minimum in the range, or a poor fit: back to the start
};

struct AutofocusResult {
    AutofocusEnd end = AutofocusEnd::NoFocuser;
    std::string message;         // what the run ended with, as shown to the user
    int64_t t_ms = 0;            // when it ended, on the program's clock
    std::string time_text;       // the local time it ended, "HH:MM:SS"
    double start_position = 0;   // counted focuser positions
    double best_position = 0;
    double end_position = 0;
    double hfr_before = 0, hfr_after = 0, fwhm_after = 0;
    int frames = 0;
    CurveFit fit;
    std::vector<FocusPoint> curve;   // the points the fit used or left out, in the order taken
};

// What the focus window shows while autofocus runs.
struct AutofocusProgress {
    bool running = false;
    std::string phase;
    std::vector<FocusPoint> curve;
};
const AutofocusProgress& autofocus_progress();

// Runs autofocus and returns how it ended (the command shows the message and keeps the result).
// SHOW brings the focus window up to date after each frame.
AutofocusResult run_autofocus(const std::function<void()>& show);
// The result of the last run that reached its end, with its time; ended() is false before one.
const AutofocusResult* last_autofocus();
void reset_autofocus();
const char* autofocus_end_name(AutofocusEnd end);
