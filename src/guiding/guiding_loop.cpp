#include "guiding_loop.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "commands/commands.h"
#include "commands/messages.h"
#include "commands/stop_poll.h"
#include "guiding/info_dialog.h"
#include "camera/focus_frame.h"
#include "camera/sequence_state.h"
#include "camera/usb_hid.h"
#include "camera/zr_readout.h"
#include "display/window_display.h"
#include "files/settings_values.h"
#include "guide_frame_hooks.h"
#include "guide_record.h"
#include "guide_watch.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "star/box_flux.h"
#include "star/star_centroid.h"
#include "store/flags.h"
#include "store/planes.h"
#include "telescope/indi_mount.h"
#include "telescope/telescope_protocol.h"

int fst = 1;
int x1dec = 0, y1dec = 0;
char lastslewx = 'e', lastslewy = 'n';
int64_t reference_flux = 0;

using guide_ref::x1;
using guide_ref::y1;

void reset_guiding_loop()
{
    fst = 1;
    x1dec = y1dec = 0;
    lastslewx = 'e';
    lastslewy = 'n';
    reference_flux = 0;
    reset_guide_watch();
}

int64_t star_flux(const uint16_t* fredptr)
{
    return box_flux(measured_plane(fredptr), xcent, ycent, FLUX_BOX, most_pop1 * 16);
}

void remember_star_flux(const uint16_t* fredptr)
{
    reference_flux = star_flux(fredptr);
}

AxisPulse axis_pulse(int32_t error, int threshold, char plus, char minus, char& last, int backlash, int rate,
                     int hyst)
{
    AxisPulse p;
    if (std::abs(error) <= threshold)
        return p;
    p.corrected = true;
    p.direction = error > 0 ? plus : minus;
    // After a reversal the pulse first takes up the slack of the gears. Training reads the
    // backlash in whole pixels and may read one more than there is; a compensation beyond the
    // slack would throw the star past the reference and the next correction would reverse again,
    // so one pixel less is added, in thousandths of a pixel and in the error's direction.
    if (p.direction != last) {
        p.compensation = std::max(0, backlash - 1) * 1000;
        error += error > 0 ? p.compensation : -p.compensation;
    }
    last = p.direction;
    // Thousandths of a pixel over pixels per second: milliseconds.
    p.slew_time = std::abs(error / (rate > 0 ? rate : 1)) - hyst * 100;
    return p;
}

namespace {
void send_pulse(const AxisPulse& p)
{
    if (!p.corrected || p.slew_time <= 0)
        return;
    services().desktop->beep();
    slewdir = p.direction;
    slew_time = p.slew_time;
    if (telescope == 'l' || telescope == 'i')
        drive_slew();
    else
        interface_slew();
    services().desktop->beep();
}

// A frame without a usable star, for the record (CODE says why).
void record_dropped(int code)
{
    GuideFrame f;
    f.star = false;
    f.error_code = code;
    guide_record().frame(f);
}

// A pulse as the record keeps it: the letter and the length sent, nothing when none was sent.
SentPulse sent(const AxisPulse& p)
{
    return p.corrected && p.slew_time > 0 ? SentPulse{p.direction, p.slew_time} : SentPulse{};
}

// The error a pulse was sized for, pixels from the reference to the star: the error with the
// backlash added on a reversal; 0 below the axis threshold.
double sized_for(int32_t error, const AxisPulse& p)
{
    if (!p.corrected)
        return 0;
    return -(error + (error > 0 ? p.compensation : -p.compensation)) / 1000.0;
}

// A measured frame for the record: the star's offset from the reference (pixels; the opposite
// sign of the errors dx, dy, which run from the star to the reference) and the pulses sent.
void record_measured(const uint16_t* fredptr, int32_t dx, int32_t dy, const AxisPulse& ra, const AxisPulse& dec)
{
    GuideFrame f;
    f.error = {-dx / 1000.0, -dy / 1000.0};
    f.corrected = {sized_for(dx, ra), sized_for(dy, dec)};
    f.ra = sent(ra);
    f.dec = sent(dec);
    const PlaneView plane = measured_plane(fredptr);
    star_figures(plane, xcent, ycent, FLUX_BOX, most_pop1 * 16, f);
    guide_record().frame(f);
    if (guide_frame_hooks.star_measured)
        guide_frame_hooks.star_measured(plane, xcent, ycent, guide_record().frames_in_run() <= 1);
}

// Guiding cannot go on: the flags of both guiding modes are cleared.
int give_up()
{
    guiding = 0;
    selfguiding = 0;
    tracking = 0;
    return 3;
}

// A frame without the star: nothing is corrected. After a while the guiding window says so with
// a beep; a star gone for good ends guiding with message 50 (and 51 from the loop).
int star_missing_frame()
{
    switch (star_missing(services().clock->ticks())) {
    case MissingStar::Warn:
        guide_record().event(guide_status);
        if (TInfoDialog* info = guiding_info_window())
            info->InfoUpdate();
        services().desktop->beep();
        return 0;
    case MissingStar::GiveUp:
        guide_record().event(star_lost_text());
        messages(50, star_lost_text());
        return give_up();
    default:
        return 0;
    }
}

// Sends the pulse of AXIS and hands it to the watch with the move it should make: its length at
// the trained rate, less the slack it takes up first.
void correct_axis(GuideAxis axis, int32_t error, const AxisPulse& p, int rate)
{
    send_pulse(p);
    const bool sent = p.corrected && p.slew_time > 0;
    pulse_sent(axis, error, sent ? std::max(0, p.slew_time * rate - p.compensation) : 0);
}

// Measures around (X, Y) and, when a star was measured, takes the result with its tenths as the
// reference. False when the measurement failed.
bool take_reference(int x, int y, const uint16_t* fredptr, CentreOutcome& outcome)
{
    find_centre(x, y, fredptr, cur_rad, &outcome);
    if (outcome == CentreOutcome::Failed)
        return false;
    x1 = xcent;
    y1 = ycent;
    x1dec = xcentdec;
    y1dec = ycentdec;
    if (outcome == CentreOutcome::Measured)
        remember_star_flux(fredptr);
    return true;
}

bool ready_to_guide()
{
    if (telescope == 'n' || !got_zr || !picked_star) {
        messages(53);
        return false;
    }
    comm_check(false);
    if (!comfound) {
        messages(54);
        return false;
    }
    return true;
}
}

int guide_telescope(const uint16_t* fredptr)
{
    // A server of the mount that went away ends guiding, pulse or no pulse.
    if (telescope == 'i' && !indi_mount_alive())
        return give_up();
    CentreOutcome outcome;
    find_centre(x1, y1, fredptr, cur_rad, &outcome);
    if (outcome == CentreOutcome::Failed) {
        record_dropped(DROP_MEASUREMENT_FAILED);
        return give_up();
    }
    // No star in this frame (a cloud, a gust): the last pulse must not repeat, so nothing is
    // corrected and the reference stays for the next frame.
    if (outcome == CentreOutcome::NothingFound) {
        record_dropped(DROP_NO_STAR);
        return star_missing_frame();
    }
    // Only noise in the window (find_centre measures noise as readily as a star): likewise.
    if (reference_flux > 0 && star_flux(fredptr) * 10 < reference_flux * 3) {
        record_dropped(DROP_TOO_FAINT);
        return star_missing_frame();
    }
    const std::string status_before = guide_status;
    star_seen(services().clock->ticks());
    if (guide_status != status_before)
        guide_record().event(guide_status);
    const int32_t dx = (x1 - xcent) * 1000 + (x1dec - xcentdec) * 100;
    const int32_t dy = (y1 - ycent) * 1000 + (y1dec - ycentdec) * 100;
    x3 = static_cast<int16_t>(dx);
    y3 = static_cast<int16_t>(dy);
    for (GuideAxis axis : {GuideAxis::RA, GuideAxis::Dec})
        if (runaway(axis, axis == GuideAxis::RA ? dx : dy)) {
            record_measured(fredptr, dx, dy, {}, {});
            guide_record().event(runaway_text(axis));
            messages(50, runaway_text(axis));
            return give_up();
        }
    const AxisPulse ra = axis_pulse(dx, ignore_small ? 1000 : 20, dir::e, dir::w, lastslewx, backlashx, slewx, hystx);
    correct_axis(GuideAxis::RA, dx, ra, slewx);
    // A mount that stopped answering (its message is shown) ends guiding.
    if (mount_lost())
        return give_up();
    if (Losmandy_pause)
        services().clock->wait_ms(70);
    const AxisPulse dec = axis_pulse(dy, ignore_small ? 1000 : 30, dir::n, dir::s, lastslewy, backlashy, slewy, hysty);
    correct_axis(GuideAxis::Dec, dy, dec, slewy);
    record_measured(fredptr, dx, dy, ra, dec);
    if (mount_lost())
        return give_up();
    return 0;
}

void CmStartGuide()
{
    if (!ready_to_guide())
        return;
    LongOperation busy;
    WaitCursor wait(*services().desktop);
    if (telescope == 'b')
        interface_CR();
    guiding = 1;
    training = 0;
    continuous = 1;
    continuous_delay = 0;
    cur_rad = star_mask;
    calc_guideframe();
    end_loop = 0;
    x1 = xcent;
    y1 = ycent;
    x1dec = y1dec = 0;
    reference_flux = 0;
    reset_guide_watch();
    guide_record().begin_run(GuideRunKind::Guiding, range_exposure(exp_range, exp_value));
    std::unique_ptr<TInfoDialog> info;
    while (continuous) {
        clear_messages(1);
        if (services().pump->quitting()) {
            continuous = 0;
            end_loop = 1;
        }
        if (!continuous)
            break;
        ZR_camera_guide();
        if (fst) {
            CentreOutcome outcome;
            if (!take_reference(xcent, ycent, window_int, outcome)) {
                continuous = 0;
                end_loop = 1;
            } else if (outcome == CentreOutcome::Measured) {
                take_reference(xcent, ycent, window_int, outcome);
                fst = 0;
                info_caption = "Guiding Info";
                info = std::make_unique<TInfoDialog>();
                info->Create();
                info->InfoCaption();
            } else if (star_missing_frame() != 0) {
                continuous = 0;
                end_loop = 1;
            }
            // Nothing found in the first frame: the next frame is taken as the first again, until
            // the star has been missing too long.
        }
        clear_messages(1);
        if (!end_loop) {
            image_prepare();
            got_guide_image = 1;
            if (!fst && guide_telescope(window_int) != 0)
                continuous = 0;
            if (info && info->is_open())
                info->InfoUpdate();
        }
    }
    guide_record().end_run();
    messages(51);
    info.reset();
    fst = 1;
    end_loop = 0;
    guiding = 0;
    tracking = 0;
    got_guide_image = 0;
    CmFocusFrameReset();
    xcent = old_xcent;
    ycent = old_ycent;
}
