/*
 * Keeps one shared IndiSettings record. load_indi_settings fills it from the side settings file,
 * and save_indi_settings writes it back after reloading that file, setting only its three keys.
 * split_server checks the host:port text before indi_list_devices connects. indi_wait_for is the
 * polling loop the device listing uses to wait on the device server while posted work runs.
 */
#include "indi_settings.h"

#include "platform/clock.h"
#include "platform/device_server.h"
#include "platform/program_inbox.h"
#include "platform/services.h"
#include "platform/side_settings.h"

IndiSettings& indi_settings()
{
    // A function-local static, built on the first call and shared by every caller, so the dialog's
    // edits and later saves see the same record.
    static IndiSettings settings;
    return settings;
}

void load_indi_settings()
{
    IndiSettings& s = indi_settings();
    if (!load_side_settings()) {
        s = IndiSettings{};   // no file yet: the defaults
        return;
    }
    const SideSettings& side = side_settings();
    // A missing indi_server key reads as the struct's own default; mount and focuser read as
    // empty.
    s.server = side.get_string("indi_server", IndiSettings{}.server);
    s.mount = side.get_string("indi_mount", "");
    s.focuser = side.get_string("indi_focuser", "");
}

bool save_indi_settings()
{
    // Its result is ignored, so the three keys are set and saved even when no file could be
    // loaded.
    load_side_settings();
    SideSettings& side = side_settings();
    const IndiSettings& s = indi_settings();
    side.set_string("indi_server", s.server);
    side.set_string("indi_mount", s.mount);
    side.set_string("indi_focuser", s.focuser);
    return save_side_settings();
}

bool split_server(const std::string& text, std::string& host, int& port)
{
    // The last colon splits the text, so "scope.local:7625" gives host "scope.local" and port
    // 7625. With no colon, npos makes substr take the whole text and the port stays 7624.
    const size_t colon = text.rfind(':');
    host = text.substr(0, colon);
    port = 7624;
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        // At most five digits keeps stoi from overflowing. "host:" and "host:+1" are refused here,
        // and the range test below rejects 0 and 65536..99999.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        port = std::stoi(digits);
    }
    return !host.empty() && host.find_first_of(" \t") == std::string::npos && port > 0 && port < 65536;
}

bool indi_wait_for(const std::function<bool()>& done, int64_t ms, bool* gone)
{
    Clock& clock = *services().clock;
    DeviceServer* server = services().device_server;
    bool met = false, went = false;
    // Runs posted work so the server's reports are taken in, then notes whether DONE holds or the
    // server dropped. A missing server counts as gone. It returns true only while neither has
    // happened. It is tried once before waiting, so a condition already met returns at once.
    const auto look = [&] {
        run_posted_work();
        met = done();
        went = !met && (!server || !server->connected());
        return !met && !went;
    };
    if (look())
        clock.wait_until(clock.ticks() + ms, look);
    if (gone)
        *gone = went;
    return met;
}

std::vector<std::string> indi_list_devices(std::string& error)
{
    const IndiSettings& s = indi_settings();
    DeviceServer* server = services().device_server;
    std::string host;
    int port = 0;
    if (!split_server(s.server, host, port)) {
        error = "The INDI server address \"" + s.server + "\" is not host:port";
        return {};
    }
    if (!server) {
        error = "INDI is not available in this program";
        return {};
    }
    if (!server->connected() && !server->connect(host, port, error))
        return {};
    // The server names its devices as soon as it has the client's request.
    // The server names its devices one after another as soon as it has the client's request.
    if (indi_wait_for([&] { return !server->devices().empty(); }, INDI_DEVICE_WAIT_MS))
        indi_wait_for([] { return false; }, 300);
    auto names = server->devices();
    // Only reached after a connection, so a failed connect keeps the error that connect wrote.
    if (names.empty())
        error = "The INDI server at " + s.server + " offers no devices";
    return names;
}
