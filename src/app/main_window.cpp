/*
 * Turns mouse events in the main window into the action of whichever picking mode is on. Each
 * click is mapped from window pixels to an image sample through the current view and checked
 * against the image border. It then goes to row plotting, merging, star homing, focus window
 * placement, star picking or photometry, in that order of priority. The mode flags (photometry,
 * row_plot, merging, pick_star, focus_frame, centre_it) are globals set by commands elsewhere; a
 * right click is a left click with centre_it set. Painting draws the image, then the photometry
 * masks, then the marks.
 */
#include "main_window.h"

#include <cstdio>

#include "analysis/analysis_views.h"
#include "analysis/merge_images.h"
#include "analysis/photometry.h"
#include "commands/messages.h"
#include "display/view_mapping.h"
#include "display/window_display.h"
#include "platform/desktop.h"
#include "platform/main_frame.h"
#include "platform/services.h"
#include "star/pick_star.h"
#include "store/flags.h"
#include "store/geometry.h"


namespace {
std::string position_text(const char* prefix, int x, int y)
{
    char text[160];
    std::snprintf(text, sizeof text, "%sx position = %5d\ny position = %5d", prefix, x, y);
    return text;
}

// Homes the point onto the star three times, taking the pointer along; false when a search
// finds nothing.
bool home_on_star(int& x, int& y, int r, const View& view)
{
    // Three passes let each search start from the previous centre. A pass whose point lies within
    // r of the right or bottom edge is skipped and leaves the point unchanged.
    for (int pass = 0; pass < 3; ++pass) {
        if (x < width1 - r && y < height1 - r) {
            if (!home_click_on_star(x, y, r)) {
                picked_star = 0;
                return false;
            }
            picked_star = 1;
            const WindowPoint from = image_to_window({x, y}, view);
            const WindowPoint to = image_to_window({xcent, ycent}, view);
            const ScreenPoint p = services().desktop->pointer();
            // The pointer is shifted by the window-space distance from the clicked point to the
            // found centre, so it ends up over the star.
            services().desktop->move_pointer({p.x + to.x - from.x, p.y + to.y - from.y});
            x = xcent;
            y = ycent;
        }
    }
    return true;
}

void place_focus_frame(int x, int y)
{
    // Binned clicks are doubled to full-resolution columns, and rows are halved. For example,
    // binned x=100, y=50 gives X=200 and Y=50, so focus_x=136, and focus_y=1 because 50<65.
    const int k = binned ? 2 : 1;
    const int X = k * x;
    const int Y = (k * y) / 2;
    // The clamps meet the unclamped formula at their edges (X=67 gives 3, X=686 gives 622),
    // keeping the window origin within 3..622 and 1..162; in between, the click becomes the window
    // centre.
    focus_x = X < 67 ? 3 : X > 686 ? 622 : X - 64;
    focus_y = Y < 65 ? 1 : Y > 226 ? 162 : Y - 64;
    focus_frame = 0;
    if (services().frame)
        services().frame->invalidate();   // the focus window is no longer shown
    // The message turns the origin back into the centre in full-frame coordinates, undoing the row
    // halving.
    messages(50, position_text("", focus_x + 64, (focus_y + 64) * 2));
}

void finish_pick()
{
    // Picks made on a binned image are doubled to full-resolution coordinates and flagged as
    // small.
    if (binned) {
        pick_small = 1;
        pick_star_small = 1;
        xcent *= 2;
        ycent *= 2;
    } else {
        pick_small = 0;
        pick_star_small = 0;
    }
    pick_xcent = xcent;
    pick_ycent = ycent;
    focus_frame = 0;
    messages(50, position_text("", xcent, ycent));
    // The repaint draws the cross; the view stays where the user scrolled it to pick.
    if (services().frame)
        services().frame->invalidate();
}
}

void main_window_paint(Painter& painter)
{
    const View view = paint_image(painter);
    if (photometry)
        paint_photometry_masks(painter, view);
    paint_marks(painter, view);
}

void EvLButtonUp(int x, int y)
{
    // Clicks do nothing unless some picking mode is on.
    if (!photometry && !row_plot && !merging && !pick_star && !focus_frame)
        return;
    // The point is the image sample under the pointer, whatever the view and its scrolling.
    const View view = current_view();
    const ImagePoint p = window_to_image({x, y}, view);
    x = p.x;
    y = p.y;
    // Star picking needs 3 samples of extra margin beyond cur_rad. For example, r=5 requires 8 <=
    // x <= width2-8, and the same for y.
    const int m = pick_star ? 3 : 0;
    const int r = cur_rad;
    const bool inside = r + m <= x && x <= width2 - r - m && r + m <= y && y <= height2 - r - m;
    // Focus window placement accepts any point, because place_focus_frame clamps it.
    if (!inside && !focus_frame) {
        messages(50, position_text("Sorry, outside Image area - try again\n\n", x, y));
        return;
    }
    if (row_plot) {
        row_plot_click(y);
        return;
    }
    // Merging takes the click only when no photometry, pick or focus mode competes for it.
    if (merging && !photometry && !pick_star && !focus_frame) {
        merge_click(x, y);
        return;
    }
    // Homing, when asked for, happens before focus placement, picking and photometry; a failed
    // search ends the click with no action.
    if (centre_it && !home_on_star(x, y, r, view))
        return;
    if (focus_frame) {
        place_focus_frame(x, y);
        return;
    }
    centre_it = 0;
    if (pick_star) {
        finish_pick();
        return;
    }
    if (photometry)
        photometry_click(x, y);
}

void EvRButtonUp(int x, int y)
{
    if (!photometry)
        return;
    centre_it = 1;
    EvLButtonUp(x, y);
}

void EvMouseMove(int x, int y)
{
    if (!photometry)
        return;
    const ImagePoint p = window_to_image({x, y}, current_view());
    // The test is strict, so samples 0 and 1 and the last row and column never reach
    // photometry_move.
    if (1 < p.x && p.x < width2 && 1 < p.y && p.y < height2)
        photometry_move(p.x, p.y);
}

void EvSize()
{
    // The scroller is adjusted before the repaint so the repaint uses the new scroll limits.
    AdjustScroller();
    if (services().frame)
        services().frame->invalidate();
}
