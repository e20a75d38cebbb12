/*
 * Turns the command line into LaunchOptions in one left-to-right pass and supplies the usage text.
 * Each recognised flag either sets a switch or takes the next argument as its value. Parsing stops
 * at the first unknown flag, missing value or malformed seed, leaving ERROR set and OPTIONS partly
 * filled.
 */
#include "launch_options.h"

#include <cstdlib>
#include <cstring>

const char* launch_usage()
{
    return "usage: skyvane [--headless] [--script FILE] [--clock \"YYYY-MM-DD HH:MM:SS\"] [--seed N]\n"
           "               [--root DIR] [--help-dir DIR] [--camera sim|usb:VVVV:PPPP]\n"
           "               [--com1 PATH] [--com2 PATH] [--sim-config FILE] [--sim-log FILE]\n"
           "               [--realtime]\n";
}

bool parse_launch_options(int argc, char** argv, LaunchOptions& options, std::string& error)
{
    // Starts at 1 to skip the program name; a repeated option overwrites the earlier value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the following argument by advancing i, so the loop never treats a value as a
        // flag; a flag in last position fails.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                error = "missing value after " + arg;
                return false;
            }
            target = argv[++i];
            return true;
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--script") {
            if (!value(options.script)) return false;
        } else if (arg == "--realtime") {
            options.realtime = true;
        } else if (arg == "--clock") {
            if (!value(options.clock)) return false;
        } else if (arg == "--seed") {
            std::string text;
            if (!value(text)) return false;
            char* end = nullptr;
            // strtoull leaves END at the first non-digit, so "12x" fails below.
            options.seed = std::strtoull(text.c_str(), &end, 10);
            // An empty text is refused explicitly, because END then already sits on the
            // terminator.
            if (text.empty() || *end) {
                error = "--seed needs a number";
                return false;
            }
        } else if (arg == "--root") {
            if (!value(options.root)) return false;
        } else if (arg == "--help-dir") {
            if (!value(options.help_dir)) return false;
        } else if (arg == "--camera") {
            if (!value(options.camera)) return false;
        } else if (arg == "--com1") {
            if (!value(options.com1)) return false;
        } else if (arg == "--com2") {
            if (!value(options.com2)) return false;
        } else if (arg == "--sim-config") {
            if (!value(options.sim_config)) return false;
        } else if (arg == "--sim-log") {
            if (!value(options.sim_log)) return false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}
