// The focuser's position as the program knows it: reported by a focuser that reports one, else
// counted from the time the focuser moved at the slow speed (and at the fast speed when its rate
// is set). Moves by a number of steps, in the direction given, until done or stopped.
#pragma once
#include <functional>
#include <optional>

#include "telescope/focuser.h"

// In steps. Empty when unknown (after an uncounted fast move).
std::optional<double> focuser_position();
// Which way In moves that position: +1 to larger numbers (a counted position always), -1 to
// smaller ones (a focuser that reports its position so, as INDI focusers do).
double focuser_in_sign();
// Counting starts again from 0 here (the program's start, or the user's choice).
void reset_focuser_position();

// Whether a move goes on: false ends it at once (a key or a click).
using MoveGoesOn = std::function<bool()>;

enum class MoveResult { Done, Stopped, Unreachable };

// Moves STEPS (> 0) in DIRECTION at the slow speed.
MoveResult move_focuser(FocusDirection direction, double steps, const MoveGoesOn& goes_on);
// Starts and stops a move of the Focus Assistant's buttons, counting its time.
bool start_focuser_run(FocusDirection direction, FocusSpeed speed);
void stop_focuser_run();
bool focuser_running();
