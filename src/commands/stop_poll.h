// The stop poll of long operations: drains the message queue and turns any key press or mouse
// button press taken here into a stop request.
#pragma once
#include <functional>

// PLACE 1 while an exposure is under way (the exposure is abandoned and the sequence ends),
// 0 while a frame is processed or between exposures (only the sequence ends).
void clear_messages(int place);

// Applies a stop request as clear_messages does for one press.
void apply_stop_request(int place);

// What a stop asks of the work above the stop poll. The module that owns that work fills the
// hook when it registers; the program clears it at every start; an empty hook does nothing.
struct StopPollHooks {
    // Closes the guiding information window when a stop ends self-guiding.
    std::function<void()> close_guiding_info;
};
extern StopPollHooks stop_poll_hooks;
