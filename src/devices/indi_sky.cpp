#include "indi_sky.h"

#include <cmath>

#include "platform/device_server.h"
#include "platform/program_inbox.h"
#include "platform/side_settings.h"
#include "sim/mount_model.h"
#include "sim/sim_config.h"

IndiFollowingSky::IndiFollowingSky(std::shared_ptr<MountModel> base, const SimConfig& config,
                                   const DeviceServer* server)
    : base_(std::move(base)), server_(server),
      arcsec_per_pixel_(206.264806 * config.get("sky.pixel_size_um", 8.6) / config.get("sky.focal_length_mm", 1000))
{
}

// The offset reads the pointing the program's thread has taken from the server; a field row is
// two full-frame rows, and east and north move the star towards +x and +y, as on the simulated
// mount.
SkyOffset IndiFollowingSky::offset_at(int64_t)
{
    const std::string mount = side_settings().get_string("indi_mount", "");
    if (!server_ || mount.empty())
        return last_;
    run_posted_work();   // the camera integrates on the program's thread: the latest reports
    const auto ra = server_->number(mount, "EQUATORIAL_EOD_COORD", "RA");
    const auto dec = server_->number(mount, "EQUATORIAL_EOD_COORD", "DEC");
    if (!ra || !dec)
        return last_;
    if (!origin_)
        origin_ = SkyPointing{*ra, *dec};
    double hours = *ra - origin_->ra_hours;
    hours -= 24 * std::round(hours / 24);
    const double east_arcsec = hours * 15 * 3600 * std::cos(*dec * M_PI / 180);
    const double north_arcsec = (*dec - origin_->dec_degrees) * 3600;
    last_ = {east_arcsec / arcsec_per_pixel_, north_arcsec / arcsec_per_pixel_ / 2};
    return last_;
}

double IndiFollowingSky::focus_position(int64_t t_us)
{
    const std::string focuser = side_settings().get_string("indi_focuser", "");
    if (!server_ || focuser.empty())
        return base_->focus_position(t_us);
    run_posted_work();
    const auto steps = server_->number(focuser, "ABS_FOCUS_POSITION", "FOCUS_ABSOLUTE_POSITION");
    if (!steps)
        return focus_origin_ ? focus_origin_->second : base_->focus_position(t_us);
    if (!focus_origin_)
        focus_origin_ = std::make_pair(*steps, base_->focus_position(t_us));
    return focus_origin_->second + (*steps - focus_origin_->first);
}
double IndiFollowingSky::transparency(int64_t t_us) { return base_->transparency(t_us); }
SkyPointing IndiFollowingSky::pointing_at(int64_t t_us) { return base_->pointing_at(t_us); }
