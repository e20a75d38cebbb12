// The program on the headless services for a fuzz target: a data root of its own (removed when
// the fuzzer exits), the virtual clock, the simulated devices. A target restarts the program and
// runs script lines on a fresh session as it needs; messages and other transcript lines are
// collected and dropped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "headless/headless_file_services.h"
#include "headless/headless_ui.h"
#include "script/script_session.h"
#include "script/virtual_clock.h"
#include "platform/launch_options.h"
#include "platform/paths.h"
#include "platform/posix/posix_file_system.h"
#include "devices/devices.h"

class FuzzProgram {
public:
    // Sets up the services and installs the devices OPTIONS name (its root is always a fresh
    // folder); aborts when the devices cannot be installed.
    explicit FuzzProgram(LaunchOptions options = {});
    // A program on the simulated devices, started, after the script SETUP (for a target's
    // static: it lives as long as the fuzzer).
    static FuzzProgram* started(const std::string& setup = "");
    ~FuzzProgram();
    FuzzProgram(const FuzzProgram&) = delete;
    FuzzProgram& operator=(const FuzzProgram&) = delete;

    // Replaces the devices by those OPTIONS name; false (devices unchanged) with a message in
    // ERROR when the options cannot be used.
    bool install(LaunchOptions options, std::string& error);
    // Starts the program afresh: every module's start-up values, settings loaded, test image.
    void restart();
    // Runs the script LINES on a fresh session (aborts when they do not parse: a target's own
    // scripts must).
    void run(const std::string& lines);
    // The native path of a program name ("c:\\in\\file").
    std::string native(const std::string& name) const { return paths_->native(name); }
    // Writes DATA as the file of program name NAME (its folder is created).
    void write_file(const std::string& name, const uint8_t* data, size_t size);
    void remove_file(const std::string& name);
    const std::string& root() const { return root_; }
    std::string transcript() const { return out_.str(); }
    DeviceSet& devices() { return devices_; }
    VirtualClock& clock() { return *clock_; }

private:
    void open_session(const std::string& lines);

    std::string root_;
    std::ostringstream out_;
    std::unique_ptr<VirtualClock> clock_;
    PosixFileSystem files_;
    std::unique_ptr<Paths> paths_;
    std::unique_ptr<ScriptSession> session_;
    std::unique_ptr<HeadlessUi> ui_;
    HeadlessClipboard clipboard_;
    HeadlessPrinter printer_;
    DeviceSet devices_;
};

// Stops the fuzzer with a report when a property of the program does not hold.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition))                                                                       \
            fuzz_check_failed(#condition, __FILE__, __LINE__);                                  \
    } while (0)
[[noreturn]] void fuzz_check_failed(const char* condition, const char* file, int line);
