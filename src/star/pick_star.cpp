/*
 * Toggles the pick mode, gives its menu state, and homes a click onto the star in the current
 * image. Arming is refused with a message while Fit or Geo is set.
 */
#include "pick_star.h"

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "commands/messages.h"
#include "display/window_display.h"
#include "platform/desktop.h"
#include "platform/services.h"
#include "star_centroid.h"
#include "store/flags.h"
#include "store/planes.h"

void CmPickStar()
{
    if (Fit || Geo) {
        messages(35);
        return;
    }
    pick_star = pick_star ? 0 : 1;
    if (pick_star) {
        // Arming also sets centre_it and takes cur_rad from star_mask.
        centre_it = 1;
        cur_rad = star_mask;
        services().desktop->set_cursor(CursorShape::Arrow);
    }
}

CommandState CePickStar()
{
    return {true, pick_star != 0};
}

bool home_click_on_star(int x, int y, int r)
{
    CentreOutcome outcome;
    find_centre(x, y, image.fred3, r, &outcome);
    if (outcome == CentreOutcome::Failed)
        return false;
    if (outcome == CentreOutcome::NothingFound) {
        xcent = x;
        ycent = y;
    }
    return true;
}

void register_pick_star()
{
    register_command(cmd::CmPickStar, CmPickStar, CommandKind::Free);
    register_enabler(cmd::CmPickStar, CePickStar);
}
