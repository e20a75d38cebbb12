/*
 * Builds the simulator configuration, the mount's sky motion and the device server link, then the
 * camera and the serial ports, keeping each in DEVICES.owned. Only an unreadable --sim-config
 * fails; without one the default configuration is used.
 */
#include "devices.h"

#include <cstdio>

#include "sim/sim_config.h"
#include "platform/services.h"
#include "sim/sky_motion.h"

bool install_devices(const LaunchOptions& options, Clock& clock, Services& services, DeviceSet& devices,
                     std::string& error)
{
    auto config = std::make_shared<SimConfig>();
    if (!options.sim_config.empty() && !config->load(*services.files, options.sim_config, error))
        return false;
    for (const std::string& note : config->notes())
        std::fprintf(stderr, "skyvane: %s\n", note.c_str());
    devices.owned.push_back(config);
    std::shared_ptr<SkyMotion> sky = make_sky_motion(*config, options, clock);
    devices.owned.push_back(sky);
    install_device_server(services, devices);
    // Must run after install_device_server, because it hands services.device_server to the
    // following sky. The camera gets this sky, while the serial ports keep the mount itself.
    std::shared_ptr<SkyMotion> seen = follow_indi_mount(sky, *config, services);
    devices.owned.push_back(seen);
    install_camera(options, *config, clock, seen, services, devices);
    install_serial(options, *config, clock, sky, services, devices);
    return true;
}
