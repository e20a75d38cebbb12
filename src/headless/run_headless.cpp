/*
 * Runs the program without a window, driven by a script. It reads and parses the script, sets up a
 * virtual clock, a file system and paths, and installs the headless services and devices into the
 * global Services table. It then runs the session's main loop between start_program and
 * end_program. Any setup failure prints to stderr and returns 2; otherwise the session's exit code
 * is returned.
 */
#include "run_headless.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/application.h"
#include "app/help_commands.h"
#include "headless_file_services.h"
#include "headless_ui.h"
#include "platform/paths.h"
#include "platform/posix/install_paths.h"
#include "platform/posix/posix_file_system.h"
#include "platform/services.h"
#include "windows/modeless_window.h"
#include "script/script.h"
#include "script/script_session.h"
#include "script/virtual_clock.h"
#include "devices/devices.h"

int run_headless(const LaunchOptions& options)
{
    std::string text;
    if (!read_script_file(options.script, text)) {
        std::fprintf(stderr, "skyvane: cannot read the script %s\n", options.script.c_str());
        return 2;
    }
    std::string error;
    auto script = parse_script(text, error);
    if (!script) {
        std::fprintf(stderr, "skyvane: %s: %s\n", options.script.c_str(), error.c_str());
        return 2;
    }
    std::time_t start = std::time(nullptr);
    // Without --clock, the virtual clock starts at the current wall time.
    if (!options.clock.empty() && !VirtualClock::parse_start(options.clock, start)) {
        std::fprintf(stderr, "skyvane: --clock needs \"YYYY-MM-DD HH:MM:SS\"\n");
        return 2;
    }

    VirtualClock clock(start);
    if (options.realtime)
        clock.set_realtime();
    PosixFileSystem files;
    Paths paths(options.root.empty() ? Paths::default_root() : options.root, files);
    ScriptSession session(std::move(*script), clock, std::cout);
    HeadlessUi ui(session);
    HeadlessClipboard clipboard;
    HeadlessPrinter printer;
    Services& s = services();
    // The global table is reset before the run and again after it, and also on a device failure,
    // so no pointer to these local objects outlives this function.
    s = Services{};
    ui.install(s, clock, files, paths, clipboard, printer);
    help_index_file = help_folder(options.help_dir) + "/index.html";
    DeviceSet devices;
    if (!install_devices(options, clock, s, devices, error)) {
        std::fprintf(stderr, "skyvane: %s\n", error.c_str());
        s = Services{};
        return 2;
    }

    start_program();
    ui.frame().invalidate();   // the frame is shown: its first paint
    session.run_main_loop();
    end_program();
    collect_closed_windows();
    s = Services{};
    return session.exit_code();
}
