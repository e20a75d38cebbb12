/*
 * Turns each key or mouse press found while draining the event queue into a stop. It clears the
 * work and guiding flags, resets the focus centre to 312, 65, and beeps.
 */
#include "stop_poll.h"

#include "platform/desktop.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "store/flags.h"

StopPollHooks stop_poll_hooks;

void apply_stop_request(int place)
{
    // Place 1 marks the exposure abandoned and ends the loop; any other place only clears
    // no_images.
    if (place == 1) {
        no_images = 1;
        end_loop = 1;
    } else {
        no_images = 0;
    }
    cont_work = 0;
    // Tested before guiding is cleared, so continuous drops only when guiding was on.
    if (guiding)
        continuous = 0;
    guiding = 0;
    tracking = 0;
    endticks = ticks;
    services().desktop->beep();
    focus_x = 312;
    focus_y = 65;
    // Runs before selfguiding is cleared, and only when self-guiding was on and a hook is
    // installed.
    if (selfguiding && stop_poll_hooks.close_guiding_info)
        stop_poll_hooks.close_guiding_info();
    selfguiding = 0;
    selfguiding_darkframe = 0;
    switch_frame = 0;
    focus_stretch_only = 0;
}

void clear_messages(int place)
{
    services().pump->drain([place](PressKind) { apply_stop_request(place); });
}
