/*
 * Measures a focus frame's star, first following the picked star when nothing is followed yet and
 * its centre falls inside the frame.
 */
#include "focus_frame_star.h"

#include "focus_measure.h"
#include "store/flags.h"
#include "store/focus_window.h"

StarSize measure_focus_frame(const uint16_t* frame)
{
    FocusStar& star = focus_star();
    if (!star.following() && picked_star) {
        const FocusFramePoint p = focus_frame_point(pick_xcent, pick_ycent);
        if (p.inside())
            star.follow_at(p.x, p.y);
    }
    return star.measure(frame);
}
