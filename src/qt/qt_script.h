// A script driving the real window (`--script` without `--headless`). The same script session as
// the headless runner takes the lines, on the same virtual clock, so every line acts as it does
// there; the lines reach the program through the window's own widgets and events, and `shot`
// takes pictures of it.
#pragma once
#include "headless/script.h"
#include "platform/launch_options.h"

// Runs SCRIPT in the window (the QApplication exists); returns the exit code.
int run_window_script(Script script, const LaunchOptions& options);
