/*
 * Runs a script against the real window on a virtual clock. It builds the Qt backend and a script
 * session, then swaps the global services for scripted wrappers that report to the session, before
 * the program starts. The wrappers are locals of this function, so the services are reset once the
 * program has ended and the closed windows are collected.
 */
#include "qt_script.h"

#include <QApplication>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "app/application.h"
#include "script/script_session.h"
#include "script/virtual_clock.h"
#include "main_frame_window.h"
#include "platform/services.h"
#include "windows/modeless_window.h"
#include "qt_backend.h"
#include "qt_script_services.h"
#include "qt_script_surface.h"
#include "devices/devices.h"

int run_window_script(Script script, const LaunchOptions& options)
{
    std::time_t start = std::time(nullptr);
    // Without --clock the clock starts at the current time; a malformed value stops with exit code
    // 2 before any window is built.
    if (!options.clock.empty() && !VirtualClock::parse_start(options.clock, start)) {
        std::fprintf(stderr, "skyvane: --clock needs \"YYYY-MM-DD HH:MM:SS\"\n");
        return 2;
    }
    QtBackend backend(options.root.empty() ? Paths::default_root() : options.root);
    backend.install();
    VirtualClock clock(start);
    if (options.realtime)
        clock.set_realtime();
    ScriptSession session(std::move(script), clock, std::cout);
    ScriptedDialogHost dialogs(session, backend.frame.get());
    ScriptedDesktop desktop(session, backend.desktop);
    QtScriptSurface surface(*backend.frame, dialogs, desktop);
    session.use_surface(&surface);
    ScriptedBoxes boxes(session);
    ScriptedFileDialogs file_dialogs(session);
    ScriptedPump pump(session);
    ScriptedFrame frame(session, *backend.frame);

    Services& s = services();
    // The scripted printer wraps the backend's printer, so it is made before s.printer is replaced
    // by it.
    ScriptedPrinter printer(*s.printer);
    s.clock = &clock;
    s.pump = &pump;
    s.boxes = &boxes;
    s.file_dialogs = &file_dialogs;
    s.desktop = &desktop;
    s.dialogs = &dialogs;
    s.frame = &frame;
    s.printer = &printer;

    // The code stays 2 when the devices cannot be installed.
    int code = 2;
    DeviceSet devices;
    std::string error;
    if (install_devices(options, clock, s, devices, error)) {
        start_program();
        backend.frame->update_command_states();
        backend.frame->show();
        session.run_main_loop();
        end_program();
        collect_closed_windows();
        code = session.exit_code();
    } else {
        std::fprintf(stderr, "skyvane: %s\n", error.c_str());
    }
    // The services pointed at locals of this function, so they are cleared before it returns.
    s = Services{};
    return code;
}
