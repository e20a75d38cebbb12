/*
 * Wraps measure_centroid for the program. It chooses the plane's geometry and the precision from
 * the shared flags, shows a message box for each failure, and copies a measured centre into xcent,
 * ycent, xcentdec and ycentdec. search_centre repeats find_centre to step a point onto a star,
 * moving the mouse pointer with it. calc_guideframe places the 128 x 128 focus window around the
 * picked star and sets tracking, which from then on makes measured_plane read every plane as 128 x
 * 128.
 */
#include "star_centroid.h"

#include <cstdio>

#include "commands/messages.h"
#include "files/settings_values.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/focus_window.h"
#include "store/planes.h"

int old_xcent = 0, old_ycent = 0;
short focus_width1 = 64, focus_height1 = 64;
int drawx = 0, drawy = 0;
int most_pop1 = 0;

namespace {
void centre_box(const char* caption, const char* text)
{
    services().boxes->show(caption, text);
}

CentrePrecision measured_precision()
{
    // Tenths only while guiding or self-guiding with ignore_small off; any other measurement
    // rounds to whole pixels.
    return !ignore_small && (guiding || selfguiding) ? CentrePrecision::Tenths : CentrePrecision::WholePixel;
}

// The messages of a measurement around (STARTX, STARTY) of PLANE that found no centre.
void report(const Centroid& c, int startx, int starty, int rad, const PlaneView& plane)
{
    // The longest text is the four fields of OutsidePlane, which fit easily; snprintf would
    // truncate anything longer.
    char text[160];
    switch (c.status) {
    case CentroidStatus::BadRadius:
        std::snprintf(text, sizeof text, "Find centre failed - mask radius %d is not between 0 and %d", rad,
                      MAX_CENTRE_RADIUS);
        centre_box("Skyvane  - Find Centre", text);
        break;
    case CentroidStatus::OutsidePlane:
        std::snprintf(text, sizeof text, "x = %5d\ny = %5d\nwidth = %5d\nheight = %5d", startx, starty, plane.width,
                      plane.height);
        messages(50, text);
        centre_box("Skyvane  - Find Centre", "Find centre failed - outside image area");
        break;
    case CentroidStatus::Overexposed:
        centre_box("SKYVANE  - Find Centre", "Sorry, Guide Area Overexposed, unable to find accurate centre");
        break;
    case CentroidStatus::NothingFound:
        // While self-guiding, a frame with nothing in it passes without a box.
        if (!selfguiding)
            centre_box("SKYVANE  - Find Centre", "Sorry, Nothing found to centre on - exposure continuing");
        break;
    case CentroidStatus::Measured:
        break;
    }
}

CentreOutcome outcome_of(CentroidStatus status)
{
    switch (status) {
    case CentroidStatus::Measured: return CentreOutcome::Measured;
    case CentroidStatus::NothingFound: return CentreOutcome::NothingFound;
    // BadRadius, OutsidePlane and Overexposed all count as Failed.
    default: return CentreOutcome::Failed;
    }
}
}

// Puts the globals back to their starting values: no stored centre, a 64 x 64 half frame and
// background bin 0.
void reset_star_centroid()
{
    old_xcent = old_ycent = 0;
    focus_width1 = focus_height1 = 64;
    drawx = drawy = 0;
    most_pop1 = 0;
}

PlaneView measured_plane(const uint16_t* fredptr)
{
    // This is checked before the image geometry, so after calc_guideframe has set tracking, even
    // an image plane is read as 128 x 128.
    if (fredptr == window_int || guiding || tracking)
        return {fredptr, SUBFRAME_SIDE, SUBFRAME_SIDE};
    return {fredptr, width1, height1};
}

int find_centre(int startx, int starty, const uint16_t* fredptr, int rad, CentreOutcome* outcome)
{
    const PlaneView plane = measured_plane(fredptr);
    const Centroid c = measure_centroid(plane, startx, starty, rad, measured_precision());
    // The bin is -1 only when the window was never read (BadRadius, OutsidePlane). Overexposed and
    // NothingFound still update most_pop1.
    if (c.background_bin >= 0)
        most_pop1 = c.background_bin;
    // report runs for every status and shows nothing for Measured, so its boxes appear before the
    // results are stored.
    report(c, startx, starty, rad, plane);
    if (c.status == CentroidStatus::Measured) {
        xcent = c.x;
        ycent = c.y;
        xcentdec = c.xdec;
        ycentdec = c.ydec;
    }
    const CentreOutcome o = outcome_of(c.status);
    if (outcome)
        *outcome = o;
    return o == CentreOutcome::Failed ? 1 : 0;
}

void search_centre(int x, int y, const uint16_t* fredptr, int rad, CentrePoint& point)
{
    Desktop* desktop = services().desktop;
    for (int pass = 0; pass < 3; ++pass) {
        // The pointer is read before measuring, so it moves by the same step as the point.
        const ScreenPoint pointer = desktop ? desktop->pointer() : ScreenPoint{};
        CentreOutcome outcome;
        find_centre(point.x, point.y, fredptr, cur_rad, &outcome);
        if (outcome != CentreOutcome::Measured)
            continue;   // keep the point rather than take a stale centroid
        // For example, with the point at (40, 50) and the centroid at (42, 49), the point becomes
        // (42, 49) and the pointer moves by (+2, -1).
        const int dx = xcent - point.x;
        const int dy = ycent - point.y;
        point = {xcent, ycent};
        if (desktop)
            desktop->move_pointer({pointer.x + dx, pointer.y + dy});
    }
}

void calc_guideframe()
{
    old_xcent = xcent;
    old_ycent = ycent;
    const int fx = pick_xcent;
    // The frame reads one field, so rows are halved before placing the window.
    const int fy = pick_ycent / 2;
    // The window's left edge stays between 0 and 624 = 752 - 128. For example, fx 30 gives 0, fx
    // 300 gives 236 and fx 700 gives 624.
    focus_x = fx > 64 && fx < 688 ? fx - 64 : fx <= 64 ? 0 : 752 - 128;
    // Field rows run 0 to 289, so the top edge stays between 0 and 162. For example, pick_ycent
    // 400 gives fy 200 and focus_y 136.
    focus_y = fy > 64 && fy < 226 ? fy - 64 : fy <= 64 ? 0 : 290 - 128;
    const int xoffset = focus_x % 2;
    const int yoffset = focus_y % 10;
    // Continuing the examples, (300, 400) maps to x = 300 - 236 + 0 = 64 and y = 200 - 136 - 6 =
    // 58.
    const FocusFramePoint star = focus_frame_point(pick_xcent, pick_ycent);
    xcent = drawx = star.x;
    ycent = drawy = star.y;
    if (Debug_Mode) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "In Debug Mode\nxcent=%5d, ycent = %5d, focus_x = %5d, focus_y = %5d,  xoffset = %5d, yoffset = %5d",
                      xcent, ycent, focus_x, focus_y, xoffset, yoffset);
        messages(50, text);
    }
    // From here on, measured_plane treats every plane as 128 x 128.
    tracking = 1;
}
