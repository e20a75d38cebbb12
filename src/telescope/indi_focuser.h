// The focuser on an INDI server behind the Focuser seam: in or out by a timed move when the
// device has FOCUS_TIMER, else by a relative move (two sizes for the two speeds); stop aborts
// where the device can; the position is ABS_FOCUS_POSITION.
#pragma once
#include "focuser.h"

// Puts the INDI focuser in use when the settings name one (with any mount interface), else the
// LX200 port's again.
void choose_focuser();
