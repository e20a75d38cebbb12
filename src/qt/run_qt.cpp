/*
 * Starts the windowed program. It creates the QApplication and reads and parses any script. With a
 * script it hands over to run_window_script; otherwise it installs the backend and devices and
 * runs Qt's event loop between start_program and end_program. Every startup failure here prints to
 * stderr and returns 2.
 */
#include "run_qt.h"

#include <QApplication>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/application.h"
#include "app/help_commands.h"
#include "main_frame_window.h"
#include "platform/posix/install_paths.h"
#include "platform/services.h"
#include "program_icon.h"
#include "qt_backend.h"
#include "qt_script.h"
#include "devices/devices.h"

int run_qt(int argc, char** argv, const LaunchOptions& options)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Skyvane");
    // Closing the last window does not by itself end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    present_on_desktop();

    std::optional<Script> script;
    if (!options.script.empty()) {
        std::string text, error;
        if (!read_script_file(options.script, text)) {
            std::fprintf(stderr, "skyvane: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
        script = parse_script(text, error);
        if (!script) {
            std::fprintf(stderr, "skyvane: %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
    }

    // Set before either path, so a scripted run uses the same help index.
    help_index_file = help_folder(options.help_dir) + "/index.html";
    if (script)
        return run_window_script(std::move(*script), options);

    QtBackend backend(options.root.empty() ? Paths::default_root() : options.root);
    backend.install();
    DeviceSet devices;
    std::string error;
    if (!install_devices(options, backend.clock, services(), devices, error)) {
        std::fprintf(stderr, "skyvane: %s\n", error.c_str());
        return 2;
    }
    start_program();
    backend.frame->update_command_states();
    backend.frame->show();
    const int code = QApplication::exec();
    end_program();
    return code;
}
