// The simulated sky following a mount on an INDI server (the simulator key sky.follow_indi = 1):
// the star field moves on the sensor by the change of the mount's reported RA and Dec since it
// was first heard, at the plate scale of sky.focal_length_mm and sky.pixel_size_um. With a focuser
// on the server named, the focus follows its reported position: the simulated mount's focus when
// it was first heard, moved by the steps the focuser has gone since. The clouds and the star field
// itself stay the simulated mount's.
#pragma once
#include <memory>
#include <optional>
#include <utility>

#include "sim/sky_motion.h"

class DeviceServer;
class MountModel;
class SimConfig;

class IndiFollowingSky : public SkyMotion {
public:
    IndiFollowingSky(std::shared_ptr<MountModel> base, const SimConfig& config, const DeviceServer* server);

    SkyOffset offset_at(int64_t t_us) override;
    double focus_position(int64_t t_us) override;
    double transparency(int64_t t_us) override;
    SkyPointing pointing_at(int64_t t_us) override;

    // Arc seconds of sky on one full-frame pixel.
    double arcsec_per_pixel() const { return arcsec_per_pixel_; }

private:
    std::shared_ptr<MountModel> base_;
    const DeviceServer* server_;
    double arcsec_per_pixel_;
    std::optional<SkyPointing> origin_;
    SkyOffset last_;
    // The focuser's reported position and the simulated focus when it was first heard.
    std::optional<std::pair<double, double>> focus_origin_;
};
