#include "indi_focuser.h"

#include "indi_mount.h"
#include "platform/device_server.h"
#include "platform/program_inbox.h"
#include "platform/services.h"

namespace {
constexpr int TIMER_MS[2] = {1000, 250};    // fast, slow
constexpr int RELATIVE_STEPS[2] = {1000, 100};

class IndiFocuser : public Focuser {
public:
    bool start(FocusDirection direction, FocusSpeed speed) override
    {
        if (!indi_connected() && !indi_open(false))
            return false;
        DeviceServer& server = *services().device_server;
        const std::string& device = indi_settings().focuser;
        const bool in = direction == FocusDirection::In;
        const int k = speed == FocusSpeed::Fast ? 0 : 1;
        bool sent = server.send_switches(device, "FOCUS_MOTION", {{"FOCUS_INWARD", in}, {"FOCUS_OUTWARD", !in}});
        if (server.state(device, "FOCUS_TIMER") != PropertyState::Missing)
            sent = sent && server.send_numbers(device, "FOCUS_TIMER", {{"FOCUS_TIMER_VALUE", TIMER_MS[k]}});
        else
            sent = sent && server.send_numbers(device, "REL_FOCUS_POSITION", {{"FOCUS_RELATIVE_POSITION", RELATIVE_STEPS[k]}});
        return sent;
    }
    void stop() override
    {
        DeviceServer* server = services().device_server;
        const std::string& device = indi_settings().focuser;
        if (server && server->state(device, "FOCUS_ABORT_MOTION") != PropertyState::Missing)
            server->send_switches(device, "FOCUS_ABORT_MOTION", {{"ABORT", true}});
    }
    std::optional<int> position() const override
    {
        DeviceServer* server = services().device_server;
        if (!server)
            return std::nullopt;
        run_posted_work();
        const auto steps = server->number(indi_settings().focuser, "ABS_FOCUS_POSITION", "FOCUS_ABSOLUTE_POSITION");
        if (!steps)
            return std::nullopt;
        return static_cast<int>(*steps);
    }
};

IndiFocuser indi_focuser;
}

void choose_focuser()
{
    load_indi_settings();
    use_focuser(indi_settings().focuser.empty() ? nullptr : &indi_focuser);
}
