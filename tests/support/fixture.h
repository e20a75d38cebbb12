// A fresh program on the headless services for each test: a temporary data root, the virtual
// clock, and a script session whose transcript the test can read.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "headless/headless_file_services.h"
#include "headless/headless_services.h"
#include "headless/headless_ui.h"
#include "script/script_session.h"
#include "script/virtual_clock.h"
#include "platform/paths.h"
#include "platform/posix/posix_file_system.h"
#include "platform/services.h"
#include "devices/devices.h"

class ProgramTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SCRIPT lines through the script session (after the program started).
    void run_script(const std::string& script);
    std::string transcript() const { return out_.str(); }
    std::string native(const std::string& name) const { return paths_->native(name); }
    const std::string& root() const { return root_; }

    std::string root_;
    std::ostringstream out_;
    std::unique_ptr<VirtualClock> clock_;
    PosixFileSystem files_;
    std::unique_ptr<Paths> paths_;
    std::unique_ptr<ScriptSession> session_;
    std::unique_ptr<HeadlessUi> ui_;
    HeadlessFrame* frame_ = nullptr;   // the session's main frame
    HeadlessClipboard clipboard_;
    HeadlessPrinter printer_;
    LaunchOptions options_;      // what install_devices sees
    // Simulator keys ("key = value" lines) for the program SetUp starts, when not empty.
    std::string sim_config_;
    DeviceSet devices_;
    // Called by run_script once the session's services are in place, before its lines run: a
    // test may wrap them to watch what the program does.
    std::function<void(Services&)> on_session_;
};
