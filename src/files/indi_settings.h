// Where the INDI server is and which of its devices Skyvane uses: the side settings file's keys
// indi_server (host:port), indi_mount and indi_focuser (device names; empty: none). The settings
// record has no room for them.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct IndiSettings {
    std::string server = "localhost:7624";
    std::string mount;
    std::string focuser;
};
IndiSettings& indi_settings();
// From and into "c:\autosave\Skyvane.conf"; a key the file lacks reads as its default.
void load_indi_settings();
bool save_indi_settings();
// "host:port" (without ":port", 7624); false when the text is no such address.
bool split_server(const std::string& server, std::string& host, int& port);

// How long the program waits for the server at most to offer or connect a device.
constexpr int INDI_DEVICE_WAIT_MS = 4000;
// Waits up to MS on the program's clock for DONE, taking the server's reports as they arrive.
// False when the time ran out or the server went away first (GONE tells which).
bool indi_wait_for(const std::function<bool()>& done, int64_t ms, bool* gone = nullptr);
// Connects to the server of the settings when not connected and lists the devices it offers;
// ERROR says why there are none.
std::vector<std::string> indi_list_devices(std::string& error);
