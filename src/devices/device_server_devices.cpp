/*
 * Makes the INDI server link, publishes it as services.device_server, and keeps it alive in
 * DEVICES.
 */
#include <memory>

#include "devices.h"
#include "indi/indi_server_link.h"
#include "platform/services.h"

void install_device_server(Services& services, DeviceSet& devices)
{
    auto link = std::make_shared<IndiServerLink>();
    services.device_server = link.get();
    devices.owned.push_back(link);
}
