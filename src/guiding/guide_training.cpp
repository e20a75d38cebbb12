#include "guide_training.h"

#include <cstdio>
#include <optional>

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "commands/messages.h"
#include "commands/stop_poll.h"
#include "guiding/info_dialog.h"
#include "camera/usb_hid.h"
#include "camera/zr_readout.h"
#include "display/window_display.h"
#include "files/settings_file.h"
#include "files/settings_values.h"
#include "guide_record.h"
#include "guiding_loop.h"
#include "training_steps.h"
#include "platform/desktop.h"
#include "platform/event_pump.h"
#include "platform/main_frame.h"
#include "platform/services.h"
#include "star/star_centroid.h"
#include "store/flags.h"
#include "store/planes.h"
#include "telescope/indi_mount.h"
#include "telescope/telescope_protocol.h"

int fst_run = 1;

void reset_guide_training()
{
    fst_run = 1;
}

void GuideTelescope()
{
    ZR_camera_guide();
    clear_messages(1);
    if (!end_loop)
        image_prepare();
    if (training) {
        if (services().frame)
            services().frame->invalidate();
    } else if (TInfoDialog* info = guiding_info_window()) {
        info->InfoUpdate();
    }
}

namespace {
// A stop request (or the end of the program) arrived while training.
bool stopped()
{
    return end_loop || !guiding || services().pump->quitting();
}

// Where the star is after a pulse: measured around where it was, then around that result (the
// program-wide centroid follows each measurement). Nothing when it could not be measured.
std::optional<StarPosition> star_after_pulse(StarPosition before)
{
    CentreOutcome outcome;
    find_centre(before.x, before.y, window_int, cur_rad, &outcome);
    if (outcome != CentreOutcome::Measured)
        return std::nullopt;
    find_centre(xcent, ycent, window_int, cur_rad, &outcome);
    if (outcome != CentreOutcome::Measured)
        return std::nullopt;
    return StarPosition{xcent, ycent};
}

// One step: the pulse, a guide frame, and the star measured in it. Nothing when the star could
// not be measured or a stop arrived.
std::optional<StarPosition> training_step(const TrainingPulse& pulse, StarPosition before)
{
    slewdir = pulse.letter;
    slew_time = pulse.ms;
    drive_slew();
    if (mount_lost())
        return std::nullopt;
    // The gears of the axis are now engaged this way: the backlash of the next correction counts
    // from here.
    (pulse.letter == dir::n || pulse.letter == dir::s ? lastslewy : lastslewx) = pulse.letter;
    send_command(cmd::GuideTelescope);
    if (stopped())
        return std::nullopt;
    const std::optional<StarPosition> after = star_after_pulse(before);
    if (!after || stopped())
        return std::nullopt;
    return after;
}

bool run_training(uint16_t* fredptr)
{
    if (telescope == 'n' || !got_zr || !picked_star) {
        messages(53);
        return false;
    }
    comm_check(true);
    if (!comfound) {
        messages(54);
        return false;
    }
    if (telescope == 'b' && fst_run) {
        // The box's relays are exercised once per program run before the first training.
        fst_run = 0;
        for (char letter : {dir::n, dir::s, dir::e, dir::w}) {
            slewdir = letter;
            slew_time = 1;
            drive_slew();
        }
    }
    // The pick recorded full-frame coordinates; a binned image is measured at half of them.
    int startx = xcent, starty = ycent;
    if (pick_star_small) {
        startx /= 2;
        starty /= 2;
    }
    CentreOutcome outcome;
    find_centre(startx, starty, fredptr, cur_rad, &outcome);
    if (outcome == CentreOutcome::Failed)
        return false;
    calc_guideframe();
    guiding = 1;
    training = 1;
    continuous = 0;
    cur_rad = star_mask;

    const int T = slewdefault;
    TrainingRecord record;
    record[0] = {xcent, ycent};
    guide_record().begin_run(GuideRunKind::Training, range_exposure(exp_range, exp_value));
    // The same positions with their tenths, for the graph, the log and the readable summary.
    double x = xcent, y = ycent;
    int step = 0;
    for (const TrainingPulse& pulse : training_pulses(T, hystx, hysty, {dir::n, dir::s, dir::e, dir::w})) {
        const std::optional<StarPosition> after = training_step(pulse, record[step]);
        if (!after)
            return false;
        record[++step] = *after;
        const double after_x = xcent + xcentdec / 10.0, after_y = ycent + ycentdec / 10.0;
        guide_record().training_move({step, pulse.letter, pulse.ms, x, y, after_x, after_y});
        x = after_x;
        y = after_y;
    }
    const TrainingResults r = training_results(record, T);
    guide_record().training_done(training_summary(guide_record().moves(), T), r);
    char text[128];
    std::snprintf(text, sizeof text, "slewx = %5d, slewy = %5d\nbacklashx = %5d, backlashy = %5d", r.slewx, r.slewy,
                  r.backlashx, r.backlashy);
    messages(50, text);
    slewx = clamp_rate(r.slewx);
    slewy = clamp_rate(r.slewy);
    backlashx = clamp_backlash(r.backlashx);
    backlashy = clamp_backlash(r.backlashy);
    if (SaveINIFile(INI_FILE) != 0)
        messages(24);
    return true;
}
}

void do_CmTrainGuide(uint16_t* fredptr)
{
    {
        LongOperation busy;
        WaitCursor wait(*services().desktop);
        run_training(fredptr);
        guide_record().end_run();
    }
    const bool showed_guide_frames = training;
    training = 0;
    guiding = 0;
    tracking = 0;
    if (picked_star) {
        pick_star_small = pick_small;
        xcent = pick_xcent;
        ycent = pick_ycent;
    }
    // The window showed the guide frames; it shows the picture again, which they left alone.
    if (showed_guide_frames)
        image_prepare();
}

void CmTrainGuide()
{
    image.point_at(image_int);
    do_CmTrainGuide(image.fred3);
    picked_star = 0;
    end_loop = 0;
}
