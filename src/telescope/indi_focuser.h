// The focuser on an INDI server behind the Focuser seam. A move in or out runs until stop(), for
// any driver: on every beat of the program (FOCUS_BEAT_MS of real time) the next short step goes
// out once the device has answered the one before, a relative move (REL_FOCUS_POSITION) of the
// speed's steps, or, for a device without one, a timed move (FOCUS_TIMER). So at most one step is
// under way when the move stops; stop aborts it where the device can (FOCUS_ABORT_MOTION). A step
// the device does not answer in time ends the move with a message naming device and property.
// The position is ABS_FOCUS_POSITION. A move of given steps (autofocus's) is one relative move of
// them all.
#pragma once
#include "focuser.h"

constexpr int FOCUS_BEAT_MS = 100;
// One step of a beat at the fast and the slow speed: 1000 and 100 steps a second.
constexpr int FOCUS_STEPS_PER_BEAT[2] = {100, 10};
// A timed step: the whole beat at the fast speed, a quarter of it at the slow one.
constexpr int FOCUS_TIMER_PER_BEAT_MS[2] = {FOCUS_BEAT_MS, FOCUS_BEAT_MS / 4};

// Ends a move of the INDI focuser still running (the program's reset).
void end_indi_focuser_move();
// Puts the INDI focuser in use when the settings name one (with any mount interface), else the
// LX200 port's again.
void choose_focuser();
