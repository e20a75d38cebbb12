#include "indi_focuser.h"

#include <memory>

#include "indi_mount.h"
#include "platform/clock.h"
#include "platform/device_server.h"
#include "platform/program_beat.h"
#include "platform/program_inbox.h"
#include "platform/services.h"

namespace {
constexpr const char* RELATIVE = "REL_FOCUS_POSITION";
constexpr const char* TIMER = "FOCUS_TIMER";
constexpr const char* ABORT = "FOCUS_ABORT_MOTION";

const std::string& device()
{
    return indi_settings().focuser;
}

class IndiFocuser : public Focuser {
public:
    bool start(FocusDirection direction, FocusSpeed speed) override
    {
        if (!ready())
            return false;
        speed_ = speed == FocusSpeed::Fast ? 0 : 1;
        property_ = has(RELATIVE) ? RELATIVE : TIMER;
        if (!has(property_))
            return indi_fail("The INDI device \"" + device() + "\" has neither " + RELATIVE + " nor " + TIMER);
        if (!send_direction(direction) || !send_step())
            return indi_server_gone();
        beat_ = std::make_unique<ProgramBeat>(FOCUS_BEAT_MS, [this] { on_beat(); });
        return true;
    }

    // A relative move of all the steps at once, where the device has one.
    std::optional<bool> move_exactly(FocusDirection direction, int steps) override
    {
        if (!ready())
            return false;
        if (!has(RELATIVE))
            return std::nullopt;
        DeviceServer& server = *services().device_server;
        if (!send_direction(direction) ||
            !server.send_numbers(device(), RELATIVE, {{"FOCUS_RELATIVE_POSITION", double(steps)}}))
            return indi_server_gone();
        return true;
    }

    void stop() override
    {
        end_move();
        DeviceServer* server = services().device_server;
        if (server && server->connected() && server->state(device(), ABORT) != PropertyState::Missing)
            server->send_switches(device(), ABORT, {{"ABORT", true}});
    }

    std::optional<int> position() const override
    {
        DeviceServer* server = services().device_server;
        if (!server)
            return std::nullopt;
        run_posted_work();
        const auto steps = server->number(device(), "ABS_FOCUS_POSITION", "FOCUS_ABSOLUTE_POSITION");
        if (!steps)
            return std::nullopt;
        return static_cast<int>(*steps);
    }

    // An INDI focuser moving inward counts its absolute position down.
    int position_in_sign() const override { return -1; }

    // No step follows; the one under way goes on.
    void end_move() { beat_.reset(); }

private:
    // No move of the last start goes on; the device connected, its move properties defined (right
    // after connecting it may still be defining them).
    bool ready()
    {
        end_move();
        if (!indi_connected() && !indi_open(false))
            return false;
        indi_wait_for([&] { return has(RELATIVE) || has(TIMER); }, INDI_ANSWER_WAIT_MS);
        return true;
    }

    static bool has(const char* property)
    {
        return services().device_server->state(device(), property) != PropertyState::Missing;
    }

    static bool send_direction(FocusDirection direction)
    {
        const bool in = direction == FocusDirection::In;
        return services().device_server->send_switches(device(), "FOCUS_MOTION",
                                                       {{"FOCUS_INWARD", in}, {"FOCUS_OUTWARD", !in}});
    }

    int step_ms() const { return property_ == TIMER ? FOCUS_TIMER_PER_BEAT_MS[speed_] : 0; }

    bool send_step()
    {
        DeviceServer& server = *services().device_server;
        answered_before_ = server.reports(device(), property_);
        sent_ms_ = services().clock->ticks();
        if (property_ == TIMER)
            return server.send_numbers(device(), TIMER, {{"FOCUS_TIMER_VALUE", FOCUS_TIMER_PER_BEAT_MS[speed_]}});
        return server.send_numbers(device(), RELATIVE, {{"FOCUS_RELATIVE_POSITION", FOCUS_STEPS_PER_BEAT[speed_]}});
    }

    // The next step once the device has answered the last; the move ends (before any message
    // shows) when the server went, the device did not answer in time or it refused a step (the
    // end of its travel).
    void on_beat()
    {
        DeviceServer& server = *services().device_server;
        if (!server.connected()) {
            end_move();
            indi_server_gone();
            return;
        }
        const PropertyState state = server.state(device(), property_);
        if (server.reports(device(), property_) == answered_before_ || state == PropertyState::Busy) {
            if (services().clock->ticks() - sent_ms_ > step_ms() + INDI_ANSWER_WAIT_MS) {
                end_move();
                indi_no_answer(device(), property_);
            }
            return;
        }
        if (state == PropertyState::Alert) {
            end_move();
            return;
        }
        if (!send_step()) {
            end_move();
            indi_server_gone();
        }
    }

    std::unique_ptr<ProgramBeat> beat_;
    const char* property_ = RELATIVE;
    int speed_ = 0;
    uint64_t answered_before_ = 0;
    int64_t sent_ms_ = 0;
};

IndiFocuser indi_focuser;
}

void end_indi_focuser_move()
{
    indi_focuser.end_move();
}

void choose_focuser()
{
    load_indi_settings();
    use_focuser(indi_settings().focuser.empty() ? nullptr : &indi_focuser);
}
