/*
 * Drives an INDI mount and focuser through the program's device server: it connects to the server
 * named in the settings, waits for the devices, and turns guide pulses, manual moves and GoTos
 * into switch and number properties. Each action sends a property, then waits through
 * indi_wait_for, bounded by INDI_ANSWER_WAIT_MS or INDI_DEVICE_WAIT_MS, until the device's report
 * count for that property grows and its state leaves Busy. Every failure goes through indi_fail,
 * which keeps the text, shows it and sets the shared lost flag. Only indi_open or reset_indi_mount
 * clear that flag, so after a failure the next action needs a fresh open.
 */
#include "indi_mount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "commands/messages.h"
#include "focuser.h"
#include "indi_focuser.h"
#include "platform/clock.h"
#include "platform/device_server.h"
#include "platform/program_inbox.h"
#include "platform/services.h"

namespace {
// A reference, not a copy: assignments through it, as in reset_indi_mount, change what every
// caller of indi_settings() sees, including the focuser code's device name.
IndiSettings& settings = indi_settings();
// Text of the last failure, returned by indi_error and cleared by indi_open and reset_indi_mount.
std::string last_error;
// Name given to the last GoTo the mount accepted; indi_pointing hands it back with the position.
std::string goto_target;
// Set by every failure through indi_fail; while it is set, indi_connected and indi_mount_alive
// report false.
bool lost = false;

// Standard INDI telescope property names; the pointing property holds equatorial coordinates of
// date, RA in hours and Dec in degrees.
constexpr const char* NS_GUIDE = "TELESCOPE_TIMED_GUIDE_NS";
constexpr const char* WE_GUIDE = "TELESCOPE_TIMED_GUIDE_WE";
constexpr const char* NS_MOTION = "TELESCOPE_MOTION_NS";
constexpr const char* WE_MOTION = "TELESCOPE_MOTION_WE";
constexpr const char* SLEW_RATE = "TELESCOPE_SLEW_RATE";
constexpr const char* POINTING = "EQUATORIAL_EOD_COORD";

DeviceServer* server() { return services().device_server; }

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// GONE, when given, is set when the server went away during the wait, so callers can tell a lost
// server from a device that did not answer.
bool wait_for(const std::function<bool()>& done, int64_t ms, bool* gone = nullptr)
{
    return indi_wait_for(done, ms, gone);
}


// Checked before each mount action: a mount must be named and the server connected, else the
// failure is shown and the mount counts as lost.
bool mount_ready()
{
    if (settings.mount.empty() || !server() || !server()->connected())
        return indi_fail("The INDI mount is not connected (" + settings.server + ")");
    return true;
}

// Sends PROPERTY and waits until the device has answered it and is no longer busy.
bool send_and_settle(const std::string& device, const std::string& property,
                     const std::function<bool()>& send, int64_t busy_ms)
{
    // The report count before sending; only a later count shows that the device answered this
    // change rather than an earlier one.
    const uint64_t before = server()->reports(device, property);
    if (!send())
        return indi_server_gone();
    bool gone = false;
    // The wait covers the time the device may stay busy on purpose (a guide pulse's length) plus
    // the usual answer time; with busy_ms 0 it is 3000 ms.
    const bool answered = wait_for(
        [&] {
            return server()->reports(device, property) > before &&
                   server()->state(device, property) != PropertyState::Busy;
        },
        busy_ms + INDI_ANSWER_WAIT_MS, &gone);
    if (gone)
        return indi_server_gone();
    if (!answered)
        return indi_no_answer(device, property);
    // A device that answered with Alert refused the value, which fails even though the answer came
    // in time.
    if (server()->state(device, property) == PropertyState::Alert)
        return indi_fail("The INDI device " + quoted(device) + " refused " + property);
    return true;
}

bool is_ns(char letter) { return letter == 'n' || letter == 's'; }

// Both switches of the axis are sent together, with at most one on: ('e', true) gives MOTION_WEST
// off and MOTION_EAST on, and on=false turns both off, which stops that axis.
std::vector<std::pair<std::string, bool>> motion_of(char letter, bool on)
{
    if (is_ns(letter))
        return {{"MOTION_NORTH", on && letter == 'n'}, {"MOTION_SOUTH", on && letter == 's'}};
    return {{"MOTION_WEST", on && letter == 'w'}, {"MOTION_EAST", on && letter == 'e'}};
}

// One of the mount's slew rates for SPEED 0..3, spread over the rates it offers, slowest first.
bool set_slew_rate(int speed)
{
    const auto rates = server()->elements(settings.mount, SLEW_RATE);
    // A mount without slew rates keeps its own rate, and that is not a failure.
    if (rates.empty())
        return true;
    const size_t n = rates.size();
    // Spreads speeds 0..3 evenly over the offered rates after clamping: with 4 rates speed 1 picks
    // index 1, with 10 rates speed 2 picks lround(2*9/3) = 6, and with one rate every speed picks
    // it.
    const size_t chosen = static_cast<size_t>(std::lround(std::clamp(speed, 0, 3) * (n - 1) / 3.0));
    std::vector<std::pair<std::string, bool>> states;
    for (size_t i = 0; i < n; ++i)
        states.push_back({rates[i], i == chosen});
    return server()->send_switches(settings.mount, SLEW_RATE, states);
}

// Motion at the guide rate for MS: for a mount without timed guiding.
bool motion_pulse(char letter, int ms)
{
    const char* property = is_ns(letter) ? NS_MOTION : WE_MOTION;
    // Speed 0 selects the slowest offered rate before the motion starts.
    if (!set_slew_rate(0) || !server()->send_switches(settings.mount, property, motion_of(letter, true)))
        return indi_server_gone();
    bool gone = false;
    // A predicate that is never true makes this a plain wait of MS that still notices the server
    // going away.
    wait_for([] { return false; }, ms, &gone);
    if (gone)
        return indi_server_gone();
    // The stop is then sent and waited for like any other change, with no extra busy time.
    return send_and_settle(settings.mount, property,
                           [&] { return server()->send_switches(settings.mount, property, motion_of(letter, false)); },
                           0);
}

// Waits until DEVICE is offered with PROPERTY; connects it to its hardware when it is not.
bool open_device(const std::string& device, const std::string& property)
{
    const auto offered = [&] { return server()->state(device, "CONNECTION") != PropertyState::Missing; };
    bool gone = false;
    if (!wait_for(offered, INDI_DEVICE_WAIT_MS, &gone)) {
        if (gone)
            return indi_server_gone();
        // On a time-out the message lists the devices the server does offer, so a misspelt name
        // can be spotted.
        std::string names;
        for (const auto& name : server()->devices())
            names += (names.empty() ? "" : ", ") + quoted(name);
        return indi_fail("The INDI server at " + settings.server + " has no device " + quoted(device) +
                    (names.empty() ? "" : " (it offers " + names + ")"));
    }
    // switch_on can be unknown as well as false; anything but a confirmed CONNECT asks the server
    // to connect the device.
    if (server()->switch_on(device, "CONNECTION", "CONNECT") != true)
        server()->connect_device(device);
    // Being connected is not enough: the device must also have defined PROPERTY, which drivers may
    // do only after connecting.
    const auto ready = [&] {
        return server()->switch_on(device, "CONNECTION", "CONNECT") == true &&
               server()->state(device, property) != PropertyState::Missing;
    };
    if (!wait_for(ready, INDI_DEVICE_WAIT_MS, &gone))
        return gone ? indi_server_gone()
                    : indi_fail("The INDI device " + quoted(device) + " did not connect (no " + property + ")");
    return true;
}

bool connect_server()
{
    std::string host, error;
    int port = 0;
    // The address is checked before the server object, so a malformed setting is reported even
    // when INDI is unavailable.
    if (!split_server(settings.server, host, port))
        return indi_fail("The INDI server address " + quoted(settings.server) + " is not host:port");
    if (!server())
        return indi_fail("INDI is not available in this program");
    // An existing connection is kept as it is, without comparing it with the address in the
    // settings.
    if (server()->connected())
        return true;
    if (!server()->connect(host, port, error))
        return indi_fail(error);
    return true;
}
}

// Returns false, so callers can fail and return in one statement.
bool indi_fail(const std::string& text)
{
    last_error = text;
    lost = true;
    messages(50, text);
    return false;
}

bool indi_server_gone()
{
    return indi_fail("The INDI server at " + settings.server + " stopped answering");
}

bool indi_no_answer(const std::string& device, const std::string& property)
{
    // The message gives whole seconds: 3000 ms shows as 3 s.
    return indi_fail("The INDI device " + quoted(device) + " did not answer " + property + " within " +
                     std::to_string(INDI_ANSWER_WAIT_MS / 1000) + " s");
}

bool indi_open(bool need_mount)
{
    // Each open starts from a clean state, so last_error holds only a failure of this attempt.
    lost = false;
    last_error.clear();
    if (!connect_server())
        return false;
    if (need_mount && settings.mount.empty())
        return indi_fail("No INDI mount is named in Set Program Defaults");
    // The mount is opened before the focuser; the mount counts as ready once it has its pointing
    // property, the focuser once it has FOCUS_MOTION. With NEED_MOUNT false and no mount named,
    // only the server and any focuser are opened.
    if (!settings.mount.empty() && !open_device(settings.mount, POINTING))
        return false;
    if (!settings.focuser.empty() && !open_device(settings.focuser, "FOCUS_MOTION"))
        return false;
    return true;
}

void indi_close()
{
    if (server())
        server()->disconnect();
}

bool indi_connected()
{
    if (!server())
        return false;
    // Pending server news is taken first, so a disconnection already posted is seen here.
    run_posted_work();
    return server()->connected() && !lost;
}

bool indi_guide_pulse(char letter, int ms)
{
    if (!mount_ready())
        return false;
    const bool ns = is_ns(letter);
    const char* property = ns ? NS_GUIDE : WE_GUIDE;
    // Without the timed-guide property on that axis, the pulse becomes a motion at the slowest
    // rate for the same time.
    if (server()->state(settings.mount, property) == PropertyState::Missing)
        return motion_pulse(letter, ms);
    const double length = ms;
    // Both elements of the axis are sent, the opposite one at 0: 'e' with 500 ms gives
    // TIMED_GUIDE_W 0 and TIMED_GUIDE_E 500.
    const std::vector<std::pair<std::string, double>> values =
        ns ? std::vector<std::pair<std::string, double>>{{"TIMED_GUIDE_N", letter == 'n' ? length : 0},
                                                        {"TIMED_GUIDE_S", letter == 's' ? length : 0}}
           : std::vector<std::pair<std::string, double>>{{"TIMED_GUIDE_W", letter == 'w' ? length : 0},
                                                        {"TIMED_GUIDE_E", letter == 'e' ? length : 0}};
    // The mount stays busy for the pulse, so the wait allows MS on top of the answer time and
    // returns once the pulse is reported done.
    return send_and_settle(settings.mount, property,
                           [&] { return server()->send_numbers(settings.mount, property, values); }, ms);
}

bool indi_start_move(char letter, int speed)
{
    if (!mount_ready())
        return false;
    // The move starts without waiting for an answer and runs until indi_stop_move.
    if (!set_slew_rate(speed) ||
        !server()->send_switches(settings.mount, is_ns(letter) ? NS_MOTION : WE_MOTION, motion_of(letter, true)))
        return indi_server_gone();
    return true;
}

void indi_stop_move()
{
    if (!server() || !server()->connected() || settings.mount.empty())
        return;
    // Both axes are switched off, since the caller does not say which one moves; send results are
    // not checked.
    server()->send_switches(settings.mount, NS_MOTION, motion_of('n', false));
    server()->send_switches(settings.mount, WE_MOTION, motion_of('w', false));
}

bool indi_goto(double ra_hours, double dec_degrees, const std::string& target)
{
    if (!mount_ready())
        return false;
    std::vector<std::pair<std::string, bool>> action;
    // Where the mount offers ON_COORD_SET, only TRACK is switched on, so the mount tracks once it
    // arrives; a mount without it gets no action set.
    for (const auto& name : server()->elements(settings.mount, "ON_COORD_SET"))
        action.push_back({name, name == "TRACK"});
    if (!action.empty() && !server()->send_switches(settings.mount, "ON_COORD_SET", action))
        return indi_server_gone();
    // Posted news is taken before the report count is read, so an update that arrived earlier is
    // not mistaken for the answer to these coordinates.
    run_posted_work();
    const uint64_t before = server()->reports(settings.mount, POINTING);
    if (!server()->send_numbers(settings.mount, POINTING, {{"RA", ra_hours}, {"DEC", dec_degrees}}))
        return indi_server_gone();
    // The answer: the mount slews (busy), refuses (alert) or is there already. The pointing it
    // reports on its own while tracking (idle or ok, elsewhere) is no answer.
    const auto answered = [&] {
        if (server()->reports(settings.mount, POINTING) == before)
            return false;
        if (server()->state(settings.mount, POINTING) != PropertyState::Ok &&
            server()->state(settings.mount, POINTING) != PropertyState::Idle)
            return true;
        const auto ra = server()->number(settings.mount, POINTING, "RA");
        const auto dec = server()->number(settings.mount, POINTING, "DEC");
        // RA wraps at 24 h: a target of 0.0003 h against a reported 23.9995 h gives 23.9992, and
        // min(23.9992, 0.0008) is under 0.001 h, so it counts as there. Dec must be within 0.01
        // degree.
        const double hours_apart = ra ? std::fmod(std::abs(*ra - ra_hours), 24.0) : 24;
        return ra && dec && std::min(hours_apart, 24 - hours_apart) < 0.001 && std::abs(*dec - dec_degrees) < 0.01;
    };
    bool gone = false;
    if (!wait_for(answered, INDI_ANSWER_WAIT_MS, &gone))
        return gone ? indi_server_gone() : indi_no_answer(settings.mount, POINTING);
    // A slew that started (Busy) or a position already reached counts as success; only Alert is a
    // refusal.
    if (server()->state(settings.mount, POINTING) == PropertyState::Alert)
        return indi_fail("The INDI device " + quoted(settings.mount) + " refused " + POINTING);
    // The name is kept only after the mount accepted the GoTo.
    goto_target = target;
    return true;
}

std::optional<IndiPointing> indi_pointing()
{
    if (!server() || settings.mount.empty())
        return std::nullopt;
    // Takes the server's news first so the numbers are current; returns nothing unless both RA and
    // Dec are reported.
    run_posted_work();
    const auto ra = server()->number(settings.mount, POINTING, "RA");
    const auto dec = server()->number(settings.mount, POINTING, "DEC");
    if (!ra || !dec)
        return std::nullopt;
    return IndiPointing{*ra, *dec, goto_target};
}

std::string indi_pointing_text()
{
    const auto at = indi_pointing();
    if (!at)
        return "";
    // Counts tenths of an RA minute, wrapped at 24 h: 5.5916 h gives 3355, shown as 05h 35.5m. Dec
    // -5.39 degrees gives 323 arcminutes, shown as -05 23'.
    const int ra_minutes = static_cast<int>(std::lround(at->ra_hours * 600)) % (24 * 600);
    const int dec_minutes = static_cast<int>(std::lround(std::abs(at->dec_degrees) * 60));
    char text[96];
    std::snprintf(text, sizeof text, "RA %02dh %02d.%dm Dec %c%02d %02d'", ra_minutes / 600, ra_minutes / 10 % 60,
                  ra_minutes % 10, at->dec_degrees < 0 ? '-' : '+', dec_minutes / 60, dec_minutes % 60);
    // The target line comes first, separated by CR LF for the multi-line box.
    return at->target.empty() ? text : at->target + "\r\n" + text;
}

std::optional<std::pair<double, double>> indi_guide_rate()
{
    if (!server() || settings.mount.empty())
        return std::nullopt;
    // Reads both elements of GUIDE_RATE and returns them as (west-east, north-south); a mount
    // missing either gives nothing.
    const auto we = server()->number(settings.mount, "GUIDE_RATE", "GUIDE_RATE_WE");
    const auto ns = server()->number(settings.mount, "GUIDE_RATE", "GUIDE_RATE_NS");
    if (!we || !ns)
        return std::nullopt;
    return std::make_pair(*we, *ns);
}

bool indi_mount_alive()
{
    // Once the mount is lost this returns false without a new message, so a server that went away
    // is announced only once.
    if (lost)
        return false;
    if (!server())
        return indi_fail("INDI is not available in this program");
    run_posted_work();
    // A disconnected server becomes a failure here: the message is shown and the mount marked
    // lost.
    return server()->connected() || indi_server_gone();
}

const std::string& indi_error() { return last_error; }

bool mount_lost() { return lost; }

void reset_indi_mount()
{
    settings = IndiSettings{};   // the settings' start-up values
    // Any focuser move still stepping is ended before the LX200 port's focuser takes over again.
    end_indi_focuser_move();
    use_focuser(nullptr);
    last_error.clear();
    goto_target.clear();
    lost = false;
}
